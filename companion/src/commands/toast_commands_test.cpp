#include "companion/src/commands/toast_commands.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

Toast notice(std::optional<std::string> image, std::optional<std::string> href = std::nullopt) {
    return Toast{.title = "Title", .body = "Body", .image = image, .href = href, .sound = true};
}

Toast texts(std::string title, std::string body, bool sound = false) {
    return Toast{.title = std::move(title),
                 .body = std::move(body),
                 .image = std::nullopt,
                 .href = std::nullopt,
                 .sound = sound};
}

TEST(CleanToast, KeepsPicturesOnlyForHttpsOrTheSiteAsTheirSerialisation) {
    const struct {
        std::optional<std::string> image;
        std::optional<std::string> kept;
    } cases[] = {
        {"HTTPS://CDN.Example/a b.png", "https://cdn.example/a%20b.png"},
        {"https://cdn.example/pic.png", "https://cdn.example/pic.png"},
        {"https://tindleway.test/avatars/1.png", "https://tindleway.test/avatars/1.png"},
        {"http://cdn.example/pic.png", std::nullopt},
        {"data:image/png;base64,AAAA", std::nullopt},
        {"not a url", std::nullopt},
        {"/relative.png", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto cleaned = clean_toast(notice(c.image));
        ASSERT_TRUE(cleaned) << c.image.value_or("(none)");
        EXPECT_EQ(cleaned->image, c.kept) << c.image.value_or("(none)");
    }
}

// The plain-http address of the site itself is same-site only when the site is http.
TEST(CleanToast, APlainHttpPictureOfAnotherHostIsDropped) {
    EXPECT_FALSE(clean_toast(notice("http://elsewhere.test/p.png"))->image);
}

TEST(CleanToast, KeepsOnlySitePathsAsLinksUnchanged) {
    const struct {
        std::optional<std::string> href;
        std::optional<std::string> kept;
    } cases[] = {
        {"/app/friends?tab=1#top", "/app/friends?tab=1#top"},
        {"//elsewhere.test/x", std::nullopt},
        {"/" + std::string(512, 'a'), std::nullopt},
        {"https://tindleway.test/x", std::nullopt},
        {"/a\\b", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto cleaned = clean_toast(notice(std::nullopt, c.href));
        ASSERT_TRUE(cleaned);
        EXPECT_EQ(cleaned->href, c.kept) << c.href.value_or("(none)");
    }
}

TEST(CleanToast, CleansAndCutsTheTextsAndRefusesAnEmptyTitle) {
    const auto cut = clean_toast(texts(std::string(100, 't'), std::string(250, 'b')));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->title, std::string(90, 't'));
    EXPECT_EQ(cut->body, std::string(200, 'b'));
    EXPECT_FALSE(cut->sound);

    const auto joined = clean_toast(texts("two\nwords", "a\tb", true));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->title, "twowords");
    EXPECT_EQ(joined->body, "ab");
    EXPECT_TRUE(joined->sound);

    EXPECT_EQ(clean_toast(texts("\t\n\r", "x")).error(), "no title");
    EXPECT_EQ(clean_toast(texts("", "x")).error(), "no title");
    EXPECT_EQ(clean_toast(texts("   ", ""))->title, "   ");
}

} // namespace
} // namespace tindleway
