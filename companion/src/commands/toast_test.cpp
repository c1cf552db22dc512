#include "companion/src/commands/command_args.h"
#include "companion/src/commands/toast.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

using nlohmann::json;

TEST(ReadToast, ReadsTheObjectFormIgnoringOtherMembers) {
    auto toast = read_toast(json::parse(
        R"({"title":"Hi","body":"","image":null,"href":"/x?y=1","sound":true,"extra":5})"));
    ASSERT_TRUE(toast) << toast.error();
    EXPECT_EQ(
        *toast,
        (Toast{.title = "Hi", .body = "", .image = std::nullopt, .href = "/x?y=1", .sound = true}));

    auto without_optionals = read_toast(json::parse(R"({"title":"a","body":"b","sound":false})"));
    ASSERT_TRUE(without_optionals) << without_optionals.error();
    EXPECT_FALSE(without_optionals->image);
    EXPECT_FALSE(without_optionals->href);
}

TEST(ReadToast, ReadsTheFiveElementArrayForm) {
    auto toast = read_toast(json::parse(R"(["t","b","https://img.test/a.png",null,false])"));
    ASSERT_TRUE(toast) << toast.error();
    EXPECT_EQ(*toast, (Toast{.title = "t",
                             .body = "b",
                             .image = "https://img.test/a.png",
                             .href = std::nullopt,
                             .sound = false}));
}

TEST(ReadToast, NamesTheRecordInItsErrors) {
    struct Case {
        const char* input;
        const char* error;
    };
    const Case cases[] = {
        {R"("toast")", "invalid type: string \"toast\", expected struct Toast"},
        {R"(null)", "invalid type: null, expected struct Toast"},
        {R"(["t","b",null,null])", "invalid length 4, expected struct Toast with 5 elements"},
        {R"(["t","b",null,null,true,1])", "invalid length 6, expected fewer elements in array"},
        {R"({"body":"b","sound":true})", "missing member `title` of struct Toast"},
        {R"({"title":"t","body":"b"})", "missing member `sound` of struct Toast"},
        {R"({"title":1,"body":"b","sound":true})",
         "invalid type: integer `1`, expected a string in member `title` of struct Toast"},
        {R"({"title":"t","body":"b","href":7,"sound":true})",
         "invalid type: integer `7`, expected a string or null in member `href` of struct Toast"},
        {R"({"title":"t","body":"b","sound":"true"})",
         "invalid type: string \"true\", expected a boolean in member `sound` of struct Toast"},
        {R"([null,"b",null,null,true])",
         "invalid type: null, expected a string in member `title` of struct Toast"},
    };
    for (const Case& c : cases) {
        auto toast = read_toast(json::parse(c.input));
        ASSERT_FALSE(toast) << c.input;
        EXPECT_EQ(toast.error(), c.error) << c.input;
    }
}

TEST(WriteToast, WritesMembersInOrderWithNullForAbsent) {
    Toast toast{.title = "T", .body = "B", .image = std::nullopt, .href = "/p", .sound = true};
    EXPECT_EQ(write_toast(toast).dump(),
              R"({"title":"T","body":"B","image":null,"href":"/p","sound":true})");
}

TEST(WriteToast, ReadsBackWhatItWrote) {
    Toast toast{
        .title = "T", .body = "", .image = "https://a.test/i.png", .href = {}, .sound = false};
    auto back = read_toast(json::parse(write_toast(toast).dump()));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, toast);
}

// The framework's argument reader reads a `Toast` through the program's own reader.
TEST(ToastArgument, IsReadThroughTheArgumentReader) {
    platform::webview::Invoke invoke{
        .command = "toast",
        .arguments =
            json::parse(R"({"toast":["t","b",null,"/p",true],"bad":{"title":"t","body":"b"}})"),
        .caller = {},
        .responder = platform::webview::Responder([](platform::webview::Answer) {})};
    CommandArgs args(invoke);
    auto toast = args.get<Toast>("toast");
    ASSERT_TRUE(toast) << toast.error();
    EXPECT_EQ(toast->href, "/p");
    EXPECT_TRUE(toast->sound);
    EXPECT_EQ(args.get<Toast>("bad").error(),
              "invalid args `bad` for command `toast`: missing member `sound` of struct Toast");
    EXPECT_EQ(args.get<Toast>("none").error(),
              "invalid args `none` for command `toast`: command toast missing required key none");
}

} // namespace
} // namespace tindleway
