#include "platform/crypto/base64.h"
#include "platform/crypto/sha256.h"
#include "setup/src/generated_setup_context.h"
#include "setup/src/setup_pages.h"

#include <gtest/gtest.h>

namespace tindleway::setup {
namespace {

using platform::webview::AppDescription;
using platform::webview::LocalContext;

const AppDescription& description() {
    static const AppDescription built = generated_setup_context(setup_pages());
    return built;
}

TEST(SetupContext, IsTheSetupProgramsOwnApplication) {
    const auto& config = description().config;
    EXPECT_EQ(config.product_name, "Tindleway Setup");
    EXPECT_EQ(config.identifier, "com.tindleway.setup");
    EXPECT_EQ(config.version, "");
    EXPECT_TRUE(config.global_page_api);
    EXPECT_TRUE(config.plugin_settings.empty());
    EXPECT_EQ(config.page_folder, "../ui");
    EXPECT_EQ(config.bundle_icons,
              (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/icon.ico"}));
    const auto& package = description().package;
    EXPECT_EQ(package.name, "Tindleway Setup");
    EXPECT_EQ(package.version, (platform::text::SemanticVersion{0, 1, 1}));
    EXPECT_EQ(package.authors, "");
    EXPECT_EQ(package.description, "");
    ASSERT_TRUE(description().default_window_icon);
    EXPECT_GT(description().default_window_icon->width, 0u);
}

TEST(SetupContext, AdmitsNothingFromOutsideTheProgram) {
    const std::map<std::string, std::string> policy = {
        {"connect-src", "ipc: http://ipc.localhost"},
        {"default-src", "'self'"},
        {"font-src", "'self'"},
        {"img-src", "'self'"},
        {"script-src", "'self'"},
        {"style-src", "'self' 'unsafe-inline'"},
    };
    EXPECT_EQ(description().config.security_policy, policy);
}

TEST(SetupContext, LetsTheSetupWindowsPagesCloseMinimizeAndDragItOnly) {
    const auto& table = description().access_table;
    EXPECT_FALSE(table.has_app_manifest);
    EXPECT_FALSE(description().permission_manifests.contains("__app-acl__"));
    EXPECT_TRUE(table.denied.empty());
    std::vector<std::string> keys;
    for (const auto& [key, rules] : table.rules) {
        keys.push_back(key);
        ASSERT_EQ(rules.size(), 1u) << key;
        EXPECT_TRUE(std::holds_alternative<LocalContext>(rules[0].context)) << key;
        ASSERT_EQ(rules[0].windows.size(), 1u) << key;
        EXPECT_EQ(rules[0].windows[0].text(), "setup");
        EXPECT_FALSE(rules[0].windows[0].matches("setup2"));
        EXPECT_TRUE(rules[0].webviews.empty()) << key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"plugin:window|close", "plugin:window|minimize",
                                              "plugin:window|start_dragging"}));
}

TEST(SetupContext, CarriesTheSixPageFilesAndTheScriptsHash) {
    const auto& pages = description().pages;
    std::vector<std::string_view> paths;
    for (const auto& page : pages.pages) {
        paths.push_back(page.path);
    }
    std::ranges::sort(paths);
    EXPECT_EQ(paths, (std::vector<std::string_view>{"/figtree.woff2", "/index.html", "/setup.css",
                                                    "/setup.js", "/splash.jpg", "/wordmark.png"}));
    const auto* script = pages.find("/setup.js");
    ASSERT_NE(script, nullptr);
    const std::string text = platform::webview::decompress(*script);
    const auto digest = platform::crypto::sha256(text);
    ASSERT_EQ(pages.script_hashes.size(), 1u);
    EXPECT_EQ(pages.script_hashes[0], "'sha256-" + platform::crypto::base64(digest) + "'");
    ASSERT_EQ(pages.inline_script_hashes.size(), 1u);
    EXPECT_EQ(pages.inline_script_hashes[0].page, "/index.html");
    EXPECT_TRUE(pages.inline_script_hashes[0].hashes.empty());
    // The same pictures as the start page's, not copies that could drift apart.
    EXPECT_EQ(pages.find("/wordmark.png")->mime_type, "image/png");
    EXPECT_EQ(pages.find("/splash.jpg")->mime_type, "image/jpeg");
}

} // namespace
} // namespace tindleway::setup
