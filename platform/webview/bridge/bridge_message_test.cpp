/*
 * Checks how relay messages are read and answers written, using literal JSON texts. Many cases
 * state only the inner call and let `envelope` wrap it, so they pass through both parsing passes.
 * Depth and size cases are derived from the bounds in the header and follow when those change.
 */
#include "platform/webview/bridge/bridge_message.h"

#include <gtest/gtest.h>

namespace platform::webview {
namespace {

std::string envelope(const nlohmann::json& call) {
    return nlohmann::json{
        {"document", "d0c"}, {"url", "app://localhost/index.html"}, {"call", call}}
        .dump();
}

TEST(BridgeMessage, ReadsAWellFormedCall) {
    auto message =
        parse_bridge_message(envelope(R"({"id":7,"cmd":"app_info","args":{"x":[1,2]}})"));
    EXPECT_EQ(message.id, 7u);
    EXPECT_EQ(message.document, "d0c");
    EXPECT_EQ(message.page_url, "app://localhost/index.html");
    ASSERT_TRUE(message.call);
    EXPECT_EQ(message.call->command, "app_info");
    EXPECT_EQ(message.call->arguments, nlohmann::json::parse(R"({"x":[1,2]})"));
}

TEST(BridgeMessage, MissingArgumentsAreAnEmptyObjectAndOtherShapesPassThrough) {
    auto bare = parse_bridge_message(envelope(R"({"id":1,"cmd":"toast_take"})"));
    ASSERT_TRUE(bare.call);
    EXPECT_EQ(bare.call->arguments, nlohmann::json::object());
    // The command's own reading refuses arguments that are not an object, with its own text.
    auto array = parse_bridge_message(envelope(R"({"id":1,"cmd":"toast","args":[1]})"));
    ASSERT_TRUE(array.call);
    EXPECT_TRUE(array.call->arguments.is_array());
}

TEST(BridgeMessage, RefusesWhatItCannotRead) {
    struct Case {
        std::string text;
        bool id_known;
    };
    // The cases with id 2 fail at the command name, after the number was read. The `call` that is
    // an object has an id as well, but it is not text and so is not looked into.
    const Case cases[] = {
        {"", false},
        {"not json", false},
        {"[]", false},
        {R"({"url":"x"})", false},
        {R"({"url":"x","call":{"id":1}})", false},
        {envelope("{"), false},
        {envelope("42"), false},
        {envelope(R"({"cmd":"app_info"})"), false},
        {envelope(R"({"id":-1,"cmd":"app_info"})"), false},
        {envelope(R"({"id":"1","cmd":"app_info"})"), false},
        {envelope(R"({"id":2})"), true},
        {envelope(R"({"id":2,"cmd":""})"), true},
        {envelope(R"({"id":2,"cmd":5})"), true},
        {std::string("\xff\xfe\x00\x01", 4), false},
    };
    for (const Case& c : cases) {
        auto message = parse_bridge_message(c.text);
        EXPECT_FALSE(message.call) << c.text;
        EXPECT_EQ(message.id.has_value(), c.id_known) << c.text;
        // EXPECT_FALSE does not end the test, and `error()` may be called only when there is no
        // value.
        if (!message.call) {
            EXPECT_TRUE(message.call.error().starts_with("malformed bridge message")) << c.text;
        }
    }
}

TEST(BridgeMessage, LoneSurrogatesBecomeReplacementCharacters) {
    struct Case {
        std::string call;
        std::string command;
    };
    // In the third case the first high surrogate is lone and the next two escapes form U+10000.
    // The last case puts a lone surrogate into a key and another behind an escaped quote; its
    // arguments are compared after the loop.
    const Case cases[] = {
        {R"({"id":1,"cmd":"a\ud800"})", "a\uFFFD"},
        {R"({"id":1,"cmd":"a\udc00b"})", "a\uFFFDb"},
        {R"({"id":1,"cmd":"\ud800\ud800\udc00"})", "\uFFFD\U00010000"},
        {R"({"id":1,"cmd":"\ud83d\ude00"})", "\U0001F600"},
        // An escaped backslash followed by "ud800" is text, not an escape.
        {R"({"id":1,"cmd":"\\ud800\udfff"})", "\\ud800\uFFFD"},
        {R"({"id":1,"cmd":"x","args":{"\ud800":"\"\udbff"}})", "x"},
    };
    for (const Case& c : cases) {
        auto message = parse_bridge_message(envelope(c.call));
        ASSERT_TRUE(message.call) << c.call;
        EXPECT_EQ(message.id, 1u);
        EXPECT_EQ(message.call->command, c.command) << c.call;
    }
    // Were the escaped quote taken for the end of the string, the escape behind it would be left
    // as it is and the parse would fail again.
    auto args = parse_bridge_message(envelope(cases[5].call)).call->arguments;
    EXPECT_EQ(args, nlohmann::json::parse("{\"\uFFFD\":\"\\\"\uFFFD\"}"));
    // The same holds when the relay had to escape a lone surrogate of the envelope itself.
    auto raw = parse_bridge_message(
        R"({"document":"d","url":"u","call":"{\"id\":2,\"cmd\":\"b\ud800\"}"})");
    // The retry already happened on the envelope, so the inner text holds U+FFFD itself and parses
    // at the first attempt.
    ASSERT_TRUE(raw.call);
    EXPECT_EQ(raw.call->command, "b\uFFFD");
}

TEST(BridgeMessage, RefusesHugeMessagesUnread) {
    // One byte over the limit. Spaces alone are no JSON either, so the expected text shows that
    // the size is judged before any parsing.
    std::string huge(max_bridge_message_bytes + 1, ' ');
    auto message = parse_bridge_message(huge);
    ASSERT_FALSE(message.call);
    EXPECT_EQ(message.call.error(), "malformed bridge message: too large");
}

// The call object with its arguments `levels` arrays deep, under a key no command reads.
std::string nested_call(std::size_t levels) {
    return R"({"id":9,"cmd":"app_info","args":{"ignored":)" + std::string(levels, '[') +
           std::string(levels, ']') + "}}";
}

TEST(BridgeMessage, RefusesNestingBeyondTheBoundWithTheCallsNumber) {
    // The call object and "args" are two levels: arrays below them make up the rest.
    const std::size_t at_the_bound = std::size_t(max_bridge_message_depth) - 2;
    // With a bound of 256 this is 254 arrays; the innermost opens at depth 255, the last that is
    // accepted.
    auto deepest = parse_bridge_message(envelope(nested_call(at_the_bound)));
    ASSERT_TRUE(deepest.call) << deepest.call.error();
    // Copying and comparing a JSON value recurse once per level, so this tries both at the deepest
    // nesting a call can have.
    nlohmann::json copy = deepest.call->arguments;
    EXPECT_EQ(copy, deepest.call->arguments);

    // The first count, 255 arrays, is the smallest that is refused. A million arrays make two
    // million brackets, still below the byte limit, so it is the depth that refuses them.
    for (std::size_t levels : {at_the_bound + 1, std::size_t(100'000), std::size_t(1'000'000)}) {
        auto message = parse_bridge_message(envelope(nested_call(levels)));
        EXPECT_EQ(message.id, 9u) << levels;
        EXPECT_EQ(message.call,
                  std::unexpected(std::string("malformed bridge message: nested too deeply")))
            << levels;
    }
    // Objects nest like arrays, and a deep envelope is refused as unreadable.
    std::string objects;
    // Each round opens one more object as the value of the last, and the closing braces below must
    // match the count.
    for (int i = 0; i < 100'000; ++i) {
        objects += R"({"a":)";
    }
    objects += "1" + std::string(100'000, '}');
    auto deep_objects =
        parse_bridge_message(envelope(R"({"id":3,"cmd":"x","args":)" + objects + "}"));
    EXPECT_EQ(deep_objects.id, 3u);
    EXPECT_FALSE(deep_objects.call);
    auto deep_envelope = parse_bridge_message(R"({"call":"{}","x":)" + objects + "}");
    EXPECT_FALSE(deep_envelope.id);
    EXPECT_FALSE(deep_envelope.call);
}

TEST(BridgeAnswer, CarriesTheValueOrTheErrorText) {
    // The members stay in the order given, "b" before "a", because `Json` is the ordered kind; a
    // plain `nlohmann::json` would sort them.
    EXPECT_EQ(bridge_answer(3, Json{{"b", 1}, {"a", 2}}),
              R"({"id":3,"ok":true,"value":{"b":1,"a":2}})");
    EXPECT_EQ(bridge_answer(4, std::unexpected(std::string("Command x not found"))),
              R"({"id":4,"ok":false,"error":"Command x not found"})");
    EXPECT_EQ(bridge_answer(std::nullopt, std::unexpected(std::string("bad"))),
              R"({"id":null,"ok":false,"error":"bad"})");
}

TEST(BridgeAnswer, InvalidTextInAnAnswerIsReplacedNotThrown) {
    // The byte 0xFF does not occur in UTF-8, so a strict `dump` would throw here.
    auto text = bridge_answer(1, Json(std::string("a\xff")));
    EXPECT_NE(text.find("\"ok\":true"), std::string::npos);
}

} // namespace
} // namespace platform::webview
