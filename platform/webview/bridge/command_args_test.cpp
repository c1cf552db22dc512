/*
 * Checks the typed reading of page arguments and the exact wording of each refusal. The tests
 * build an `Invoke` with `call` and keep it in a local variable, because `CommandArgs` holds only
 * a reference to it. Expected texts are spelled out in full, so a change of wording in the readers
 * or in `get` shows up here.
 */
#include "platform/webview/bridge/command_args.h"

#include <gtest/gtest.h>

namespace platform::webview {
namespace {

using nlohmann::json;

// The caller stays empty and the responder drops its answer, since reading arguments uses neither.
Invoke call(std::string command, json arguments) {
    return Invoke{.command = std::move(command),
                  .arguments = std::move(arguments),
                  .caller = {},
                  .responder = Responder([](Answer) {})};
}

TEST(CommandArgs, MissingKeyAndNonObjectArgumentsNameTheKey) {
    const char* missing = "invalid args `url` for command `open_external`: command open_external "
                          "missing required key url";
    // Two of these are objects without the key, as `URL` differs from `url` in case; the others
    // are no objects. All give the same text.
    for (const char* arguments : {"{}", "null", "[]", "\"url\"", R"({"URL":"x"})"}) {
        auto invoke = call("open_external", json::parse(arguments));
        auto url = CommandArgs(invoke).get<std::string>("url");
        ASSERT_FALSE(url) << arguments;
        EXPECT_EQ(url.error(), missing) << arguments;
    }
}

TEST(CommandArgs, ReadsEachTypeAndIgnoresOtherMembers) {
    // 4294967295 is the largest value an unsigned 32-bit integer holds, and `o` is present but
    // null.
    auto invoke = call("cmd", json::parse(R"({"s":"text","b":true,"n":-2.5,"i":7,"u":4294967295,
        "z":0,"o":null,"extra":{"x":1}})"));
    CommandArgs args(invoke);
    EXPECT_EQ(args.get<std::string>("s"), "text");
    EXPECT_EQ(args.get<bool>("b"), true);
    EXPECT_EQ(args.get<double>("n"), -2.5);
    // An integer is accepted where a double is wanted.
    EXPECT_EQ(args.get<double>("i"), 7.0);
    EXPECT_EQ(args.get<std::uint32_t>("u"), 4294967295u);
    EXPECT_EQ(args.get<std::uint32_t>("z"), 0u);
    EXPECT_EQ(args.get<std::uint64_t>("u"), 4294967295u);
    // -2.5 is floating point, so it fails on its type before its sign matters.
    EXPECT_FALSE(args.get<std::uint64_t>("n"));
    EXPECT_EQ(args.get<std::optional<std::string>>("s"), "text");
    EXPECT_EQ(args.get<std::optional<std::string>>("o"), std::nullopt);
    EXPECT_EQ(args.get<std::optional<std::string>>("missing"), std::nullopt);
}

TEST(CommandArgs, OptionalTextStillNeedsAnObject) {
    auto invoke = call("open_chat_window", json::parse("[]"));
    // In an object a missing `c` would read as absent. With an array `member` fails first, and the
    // optional branch of `get` is not reached.
    auto c = CommandArgs(invoke).get<std::optional<std::string>>("c");
    ASSERT_FALSE(c);
    EXPECT_EQ(c.error(), "invalid args `c` for command `open_chat_window`: command "
                         "open_chat_window missing required key c");
}

// The failure text of reading one argument, or a marker when it was read.
template <class T>
std::string error_of(const char* command, const char* arguments, const char* key) {
    auto invoke = call(command, json::parse(arguments));
    auto value = CommandArgs(invoke).get<T>(key);
    return value ? "<read>" : value.error();
}

TEST(CommandArgs, WrongTypesAreExplained) {
    // Nothing is coerced: 1 and "true" are no booleans, and "10" further down is no number.
    EXPECT_EQ(error_of<bool>("win_pin", R"({"on":1})", "on"),
              "invalid args `on` for command `win_pin`: invalid type: integer `1`, expected a "
              "boolean");
    EXPECT_EQ(error_of<bool>("set_autostart", R"({"on":"true"})", "on"),
              "invalid args `on` for command `set_autostart`: invalid type: string \"true\", "
              "expected a boolean");
    // A null under the key is a wrong type for a required argument, not a missing key.
    EXPECT_EQ(error_of<std::string>("open_external", R"({"url":null})", "url"),
              "invalid args `url` for command `open_external`: invalid type: null, expected a "
              "string");
    EXPECT_EQ(error_of<std::string>("play", R"({"url":["x"]})", "url"),
              "invalid args `url` for command `play`: invalid type: array, expected a string");
    // The words " or null" are added by `get` for an optional argument; the reader's own text is
    // "a string".
    EXPECT_EQ(error_of<std::optional<std::string>>("open_chat_window", R"({"c":5})", "c"),
              "invalid args `c` for command `open_chat_window`: invalid type: integer `5`, "
              "expected a string or null");
    EXPECT_EQ(error_of<double>("toast_size", R"({"height":"10"})", "height"),
              "invalid args `height` for command `toast_size`: invalid type: string \"10\", "
              "expected a number");
}

TEST(CommandArgs, ExplainsTextThatIsNotUtf8WithoutFailing) {
    // The value is built in code because the parser would refuse this byte in JSON text. The
    // explanation quotes it as U+FFFD.
    auto invoke = call("win_pin", json{{"on", "\xff"}});
    auto on = CommandArgs(invoke).get<bool>("on");
    ASSERT_FALSE(on);
    EXPECT_EQ(on.error(), "invalid args `on` for command `win_pin`: invalid type: string "
                          "\"\ufffd\", expected a boolean");
}

TEST(CommandArgs, UnsignedIntegersOutsideTheRangeAreRefused) {
    struct Case {
        const char* arguments;
        const char* why;
    };
    // An integer out of range is an invalid value, anything else an invalid type. 4294967296 is
    // one above the 32-bit maximum. 18446744073709551616 is 2^64, which fits no integer type of
    // the parser, so it is stored as a double and reported as floating point.
    const Case cases[] = {
        {R"({"app":-1})", "invalid value: integer `-1`"},
        {R"({"app":4294967296})", "invalid value: integer `4294967296`"},
        {R"({"app":18446744073709551616})",
         "invalid type: floating point `1.8446744073709552e+19`"},
        {R"({"app":1.5})", "invalid type: floating point `1.5`"},
        {R"({"app":1.0})", "invalid type: floating point `1.0`"},
        {R"({"app":true})", "invalid type: boolean `true`"},
        {R"({"app":"730"})", "invalid type: string \"730\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of<std::uint32_t>("steam_game_installed", c.arguments, "app"),
                  std::string("invalid args `app` for command `steam_game_installed`: ") + c.why +
                      ", expected an unsigned 32-bit integer")
            << c.arguments;
    }
}

TEST(CommandArgs, IntegersBuiltInCodeReadLikeParsedOnes) {
    // The literal 730 is an `int` and is stored as a signed number, while the parser would store
    // an unsigned one. This takes the signed branch of the range check with a value that passes.
    auto invoke = call("steam_game_installed", json{{"app", 730}, {"neg", -1}});
    CommandArgs args(invoke);
    EXPECT_EQ(args.get<std::uint32_t>("app"), 730u);
    EXPECT_FALSE(args.get<std::uint32_t>("neg"));
}

} // namespace
} // namespace platform::webview
