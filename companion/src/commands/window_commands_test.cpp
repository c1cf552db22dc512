#include "companion/src/build_settings.h"
#include "companion/src/commands/window_commands.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

TEST(AppInfo, AnswersVersionSiteAndTheWaitingPathOnce) {
    AppState state;
    state.pending_path.replace("/app/chat?c=42");

    const auto first = app_info(state);
    EXPECT_EQ(first.dump(), R"({"version":"0.1.1","site":")" + std::string(build::site) +
                                R"(","start":"/app/chat?c=42"})");
    EXPECT_EQ(app_info(state)["start"], nullptr);
    EXPECT_EQ(state.pending_path.take(), std::nullopt);
}

TEST(AppInfo, SiteIsTheBuildSettingAsSetWithoutTrailingSlash) {
    AppState state;
    const auto answer = app_info(state);
    ASSERT_TRUE(answer["site"].is_string());
    const auto site = answer["site"].get<std::string>();
    EXPECT_EQ(site, build::site);
    EXPECT_FALSE(site.ends_with('/'));
    EXPECT_EQ(answer["start"], nullptr);
}

} // namespace
} // namespace tindleway
