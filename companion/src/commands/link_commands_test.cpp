/*
 * Tests which links are accepted, in what spelling they are handed on, and the exact text of each
 * refusal. `external_link` is called directly, since it decides without opening anything. The
 * command handlers are called only with arguments they refuse, so running these tests starts no
 * program on the machine.
 */
#include "companion/src/commands/command_table.h"
#include "companion/src/commands/link_commands.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

using platform::webview::Answer;
using platform::webview::Invoke;

TEST(ExternalLink, HandsOverTheSerialisationOfWebAndMailLinks) {
    struct Case {
        std::string_view url;
        std::string_view opened;
    };
    // The accepted forms show what parsing changes: the scheme and host become lower case, a space
    // in the path becomes %20, the default port 443 goes, an empty path becomes "/", and outer
    // spaces are trimmed. The last case gives its length, 20 + 2 = 22, because the literal would
    // otherwise end at the zero byte.
    const Case cases[] = {
        {"HTTPS://Example.COM/a b", "https://example.com/a%20b"},
        {"https://example.com", "https://example.com/"},
        {"http://elsewhere.test/page?q=1#top", "http://elsewhere.test/page?q=1#top"},
        {"https://example.com:443/x", "https://example.com/x"},
        {"mailto:someone@elsewhere.test", "mailto:someone@elsewhere.test"},
        {"  https://example.com/  ", "https://example.com/"},
        {std::string_view("https://example.com/\0x", 22), "https://example.com/%00x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(external_link(c.url), std::string(c.opened)) << c.url;
    }
}

TEST(ExternalLink, RefusesWhatIsNoLinkOrNoWebLink) {
    struct Case {
        // Owns its text, unlike the struct above: `long_path + "b"` is a temporary that a view
        // would outlive.
        std::string url;
        std::string_view error;
    };
    // The prefix has 20 characters, so this link has exactly 2048 and is still accepted below; one
    // more "b" makes 2049, which is refused.
    const std::string long_path = "https://example.com/" + std::string(2048 - 20, 'a');
    // "not a link" is for text that doesn't parse as an absolute URL. "not a web link" is for text
    // that parses but has another scheme or is too long.
    const Case cases[] = {
        {"/help", "not a link"},
        {"", "not a link"},
        {"example.com/help", "not a link"},
        {"https://exa mple.com/", "not a link"},
        {"https://[::1/", "not a link"},
        {std::string("https://exa\0mple.com/", 21), "not a link"},
        {"ftp://x", "not a web link"},
        {"file:///etc/passwd", "not a web link"},
        {"data:text/html,<p>hi</p>", "not a web link"},
        {"javascript:alert(1)", "not a web link"},
        {"steam://run/570", "not a web link"},
        {"tindleway://open?path=/", "not a web link"},
        {long_path + "b", "not a web link"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(external_link(c.url), std::unexpected(std::string(c.error))) << c.url;
    }
    EXPECT_EQ(external_link(long_path), long_path);
}

// Calls the handler directly and returns its own result, so the responder can ignore what it gets.
// The application handle is null, which suits only handlers that don't use it.
Answer call(Command::Handler command, std::string name, nlohmann::json arguments) {
    Invoke invoke{.command = std::move(name),
                  .arguments = std::move(arguments),
                  .caller = {},
                  .responder = platform::webview::Responder([](Answer) {})};
    return command(platform::webview::App(nullptr), CommandArgs(invoke));
}

TEST(LinkCommands, RefuseBeforeOpeningAnything) {
    struct Case {
        Command::Handler command;
        std::string name;
        nlohmann::json arguments;
        std::string_view error;
    };
    // The `play` cases show that launcher links are matched strictly: a leading space, an
    // upper-case scheme or a trailing newline is enough for refusal, whereas `external_link` trims
    // and lowers such text.
    const Case cases[] = {
        {open_external_command, "open_external", {{"url", "/help"}}, "not a link"},
        {open_external_command, "open_external", {{"url", "ftp://x"}}, "not a web link"},
        {open_external_command, "open_external", nlohmann::json::object(),
         "invalid args `url` for command `open_external`: command open_external missing "
         "required key url"},
        {play_command, "play", {{"url", " steam://run/1"}}, "not a launcher link we open"},
        {play_command, "play", {{"url", "STEAM://run/1"}}, "not a launcher link we open"},
        {play_command, "play", {{"url", "https://tindleway.test/"}}, "not a launcher link we open"},
        {play_command, "play", {{"url", "steam://run/1\n"}}, "not a launcher link we open"},
        {play_command, "play", {{"url", std::string(401, 'a')}}, "not a launcher link we open"},
        {play_command,
         "play",
         {{"url", nullptr}},
         "invalid args `url` for command `play`: invalid type: null, expected a string"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(c.command, c.name, c.arguments), std::unexpected(std::string(c.error)))
            << c.arguments.dump();
    }
}

} // namespace
} // namespace tindleway
