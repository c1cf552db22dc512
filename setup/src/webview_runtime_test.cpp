#include "setup/src/webview_runtime.h"

#include <gtest/gtest.h>
#include <regex>

namespace tindleway::setup {
namespace {

TEST(WebviewRuntimeVersion, IsTheInstalledEnginesVersion) {
    const auto version = webview_runtime_version();
    ASSERT_TRUE(version);
    EXPECT_TRUE(std::regex_match(*version, std::regex(R"(\d+\.\d+\.\d+)"))) << *version;
}

TEST(WebviewRuntimeVersion, IsMissingWithoutTheLibraryOrItsVersion) {
    EXPECT_EQ(webview_runtime_version("libwebkit2gtk-0.0.so.0"), std::nullopt);
    // A library that loads but tells no engine version.
    EXPECT_EQ(webview_runtime_version("libz.so.1"), std::nullopt);
}

} // namespace
} // namespace tindleway::setup
