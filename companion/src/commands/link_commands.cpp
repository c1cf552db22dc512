/*
 * Opens links for a page, either with the system's default handler or in the main window. A link
 * is checked before it is handed to the system, and a refusal or a failure to open becomes the
 * command's error text. Success is answered with null.
 */
#include "companion/src/commands/link_commands.h"

#include "companion/src/rules/launcher_link.h"
#include "companion/src/rules/link_rules.h"
#include "companion/src/windows/main_navigation.h"
#include "platform/system/default_handler.h"
#include "platform/url/url.h"

namespace tindleway {

using platform::webview::Answer;

std::expected<std::string, std::string> external_link(std::string_view url) {
    const auto parsed = platform::url::parse(url);
    if (!parsed) {
        return std::unexpected(std::string("not a link"));
    }
    if (!is_external_openable(*parsed)) {
        return std::unexpected(std::string("not a web link"));
    }
    // Returns the parser's spelling, not the caller's, so what is opened is the form that was
    // checked.
    return std::string(parsed->href());
}

Answer open_external_command(const platform::webview::App&, const CommandArgs& args) {
    const auto url = args.get<std::string>("url");
    if (!url) {
        return std::unexpected(url.error());
    }
    const auto link = external_link(*url);
    if (!link) {
        return std::unexpected(link.error());
    }
    if (auto opened = platform::system::open_with_default_handler(*link); !opened) {
        return std::unexpected(opened.error());
    }
    return nullptr;
}

Answer play_command(const platform::webview::App&, const CommandArgs& args) {
    const auto url = args.get<std::string>("url");
    if (!url) {
        return std::unexpected(url.error());
    }
    // Checks the raw text, because that same text is opened below without being parsed or trimmed.
    if (!is_launcher_link(*url)) {
        return std::unexpected(std::string("not a launcher link we open"));
    }
    if (auto opened = platform::system::open_with_default_handler(*url); !opened) {
        return std::unexpected(opened.error());
    }
    return nullptr;
}

Answer open_in_main_command(const platform::webview::App& app, const CommandArgs& args) {
    const auto path = args.get<std::string>("path");
    if (!path) {
        return std::unexpected(path.error());
    }
    open_path_in_main(app, *path);
    // Says only that the path was passed on; no result of the navigation is reported to the page.
    return nullptr;
}

} // namespace tindleway
