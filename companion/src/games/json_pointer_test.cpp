/*
 * Tests the pointer lookup and the JSON helpers text_member, is_true_member and parse_json. The
 * lookup tests go through look_up, which parses a text and returns owned strings, so that whole
 * lists can be compared. Expected lists follow the order of the pointers, with nullopt where
 * nothing or no string is found.
 */
#include "companion/src/games/json_pointer.h"
#include "companion/src/games/json_reading.h"

#include <gtest/gtest.h>

namespace tindleway::games {
namespace {

TEST(PointerTokens, SplitsAndUnescapesEachToken) {
    using Tokens = std::vector<std::string>;
    EXPECT_EQ(pointer_tokens(""), Tokens{});
    // The "/" starts one empty token, while the empty pointer above has none and means the whole
    // document.
    EXPECT_EQ(pointer_tokens("/"), Tokens{""});
    EXPECT_EQ(pointer_tokens("/a//b/"), (Tokens{"a", "", "b", ""}));
    EXPECT_EQ(pointer_tokens("/a~1b/m~0n"), (Tokens{"a/b", "m~n"}));
    // Replacing "~0" before "~1" would give "/" instead.
    EXPECT_EQ(pointer_tokens("/~01"), Tokens{"~1"});
    // In "~~1" the first "~" stays and "~1" becomes "/"; "~2" and a "~" at the end are no escapes
    // and stay too.
    EXPECT_EQ(pointer_tokens("/~~1/~2/~"), (Tokens{"~/", "~2", "~"}));
    EXPECT_EQ(pointer_tokens("a/b"), std::nullopt);
}

class StringsAtPointers : public ::testing::Test {
protected:
    std::vector<std::optional<std::string>> look_up(std::string_view json,
                                                    std::vector<std::string> pointers) {
        const auto root = parse_json(parser, json);
        EXPECT_TRUE(root) << json;
        std::vector<std::optional<std::string>> strings;
        for (const auto& found : strings_at_pointers(*root, pointers)) {
            // Copied, because the next look_up in the same test reuses the parser, which ends the
            // life of these views.
            strings.push_back(found ? std::optional<std::string>(*found) : std::nullopt);
        }
        return strings;
    }

    simdjson::dom::parser parser;
};

TEST_F(StringsAtPointers, FollowsRfc6901) {
    const std::string_view document = R"({
        "foo": ["bar", "baz"], "": "empty", "a/b": "slash", "c%d": "percent", "e^f": "caret",
        "g|h": "bar", "i\\j": "backslash", "k\"l": "quote", " ": "space", "m~n": "tilde",
        "n": {"deep": {"title": "found"}, "number": 1, "list": [{"t": "first"}, {"t": "second"}]}
    })";
    // Among the misses, "" finds the document itself, which is no string, and "/foo/0/x" tries to
    // enter a string.
    const auto found = look_up(
        document, {"/foo/0",      "/foo/1",   "/",       "/a~1b",    "/c%d",    "/e^f",
                   "/g|h",        "/i\\j",    "/k\"l",   "/ ",       "/m~0n",   "/n/deep/title",
                   "/n/list/1/t", "/foo/01",  "/foo/+1", "/foo/-",   "/foo/2",  "/n/number",
                   "/n/deep",     "/missing", "",        "/foo/0/x", "no-slash"});
    const std::vector<std::optional<std::string>> expected{
        "bar",        "baz",        "empty",      "slash",      "percent",    "caret",
        "bar",        "backslash",  "quote",      "space",      "tilde",      "found",
        "second",     std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(found, expected);
}

TEST_F(StringsAtPointers, TheLaterOfTwoEqualNamesCounts) {
    // The second "a" replaces the first whole; the two are not merged, so "t" is gone.
    EXPECT_EQ(look_up(R"({"a": {"t": "one"}, "a": {"u": "two"}})", {"/a/t", "/a/u"}),
              (std::vector<std::optional<std::string>>{std::nullopt, "two"}));
    // The later value hides "one" although it is no string.
    EXPECT_EQ(look_up(R"({"t": "one", "t": 2})", {"/t"}),
              (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST_F(StringsAtPointers, AnswersEveryPointerOfASharedPath) {
    // Equal pointers are both answered, and "y~1z" names the member "y/z", whereas the last
    // pointer looks for a member "y".
    EXPECT_EQ(
        look_up(R"({"items": {"x": {"item": {"title": "X"}}, "y/z": {"item": {"title": "Y"}}}})",
                {"/items/x/item/title", "/items/x/item/title", "/items/y~1z/item/title",
                 "/items/y/z/item/title"}),
        (std::vector<std::optional<std::string>>{"X", "X", "Y", std::nullopt}));
}

TEST_F(StringsAtPointers, APointerDeeperThanAnyDocumentFindsNothing) {
    std::string deep_pointer;
    // Far more tokens than the depth simdjson allows, so this pointer is left out of the tree,
    // whose walk and destruction recurse once per level. The pointer beside it is still answered.
    for (int i = 0; i < 200'000; ++i) {
        deep_pointer += "/a";
    }
    EXPECT_EQ(look_up(R"({"a": {"a": "x"}})", {deep_pointer, "/a/a"}),
              (std::vector<std::optional<std::string>>{std::nullopt, "x"}));
}

TEST(JsonMembers, ReadsTopLevelTextAndTrueOnly) {
    simdjson::dom::parser parser;
    const auto object = parse_json(parser, R"({"s": "text", "n": 5, "t": true, "f": false,
        "ts": "true", "one": 1, "twice": "first", "twice": "second", "nested": {"s": "x"}})");
    ASSERT_TRUE(object);
    EXPECT_EQ(text_member(*object, "s"), "text");
    EXPECT_EQ(text_member(*object, "n"), "");
    EXPECT_EQ(text_member(*object, "missing"), "");
    EXPECT_EQ(text_member(*object, "twice"), "second");
    EXPECT_EQ(text_member(*object, "S"), "");
    EXPECT_TRUE(is_true_member(*object, "t"));
    // Neither the text "true" nor the number 1 passes for true, and a missing member counts as
    // false.
    for (std::string_view name : {"f", "ts", "one", "missing", "s"}) {
        EXPECT_FALSE(is_true_member(*object, name)) << name;
    }

    simdjson::dom::parser array_parser;
    const auto array = parse_json(array_parser, R"(["s", {"s": "x"}])");
    ASSERT_TRUE(array);
    // An array has no members of its own, even if an element inside has one of that name.
    EXPECT_EQ(text_member(*array, "s"), "");
}

TEST(ParseJson, RefusesWhatIsNoSingleJsonText) {
    simdjson::dom::parser parser;
    // Brackets that match but nest deeper than the parser allows.
    std::string deep(100'000, '[');
    deep += std::string(100'000, ']');
    for (std::string_view text :
         {std::string_view(""), std::string_view("  "), std::string_view("{\"a\":1} x"),
          std::string_view("{\"a\":}"), std::string_view("{\"a\":\"caf\xE9\"}"),
          std::string_view("{\"a\":\"x"), std::string_view(deep)}) {
        EXPECT_FALSE(parse_json(parser, text)) << text.substr(0, 40);
    }
    EXPECT_TRUE(parse_json(parser, " {\"a\": [1, 2.5, null, true]} \n"));
    EXPECT_TRUE(parse_json(parser, "\"just a string\""));
}

} // namespace
} // namespace tindleway::games
