/*
 * Builds one application description from a small made-up page table and checks its parts:
 * identity, page policy, plugin settings, pages, icon and permissions. The tests in the fixture
 * share that description and only read it, so they can run in any order. Values that come from the
 * build settings are compared with those settings, except the version, which is written out. A
 * separate test decodes the program icon at several sizes.
 */
#include "companion/src/build_settings.h"
#include "companion/src/startup/generated_context.h"
#include "companion/src/startup/program_icon.h"
#include "platform/crypto/base64.h"
#include "platform/webview/window/window_icon.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

using platform::webview::AppDescription;

// Has static storage so that the views in the page table stay valid for the whole suite. Its
// address is what a later test compares; the bytes are not decompressed here.
constexpr std::uint8_t page_bytes[] = {0x0b, 0x01, 0x80, 'x', 0x03};

// Builds the description once for the suite instead of once per test, and releases it after the
// last one.
class GeneratedContext : public testing::Test {
protected:
    static void SetUpTestSuite() {
        description.emplace(generated_context({
            .pages = {{"/index.html", "text/html", page_bytes}},
            .script_hashes = {"'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"},
            .inline_script_hashes = {{"/index.html", {}}},
        }));
    }
    static void TearDownTestSuite() { description.reset(); }

    // Optional because it is filled in SetUpTestSuite(), not during static initialisation, when a
    // failed build would stop the process before any test ran.
    static inline std::optional<AppDescription> description;
};

TEST_F(GeneratedContext, IdentifiesTheProgram) {
    const auto& config = description->config;
    EXPECT_EQ(config.product_name, "Tindleway");
    // Written out here and again as {0, 1, 1} below, so both must change together with the build's
    // version.
    EXPECT_EQ(config.version, "0.1.1");
    EXPECT_EQ(config.identifier, "com.tindleway.app");
    EXPECT_EQ(config.page_folder, "../shell");
    EXPECT_EQ(config.bundle_icons,
              (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                        "icons/128x128@2x.png", "icons/icon.ico"}));
    EXPECT_TRUE(config.global_page_api);

    const auto& package = description->package;
    EXPECT_EQ(package.name, "Tindleway");
    EXPECT_EQ(package.version, (platform::text::SemanticVersion{0, 1, 1}));
    EXPECT_EQ(package.authors, "");
    EXPECT_EQ(package.description, "Tindleway for Windows");
    EXPECT_EQ(package.package_name, "tindleway");
}

TEST_F(GeneratedContext, HasTheFivePolicyDirectives) {
    // The maps are compared whole, so an extra directive fails the test just as a missing or
    // changed one does.
    const std::map<std::string, std::string> expected = {
        {"default-src", "'self'"},
        {"script-src", "'self'"},
        {"style-src", "'self' 'unsafe-inline'"},
        {"img-src", "'self' data: https: http://localhost:3000"},
        {"connect-src",
         "ipc: http://ipc.localhost " + std::string(build::site) + " http://localhost:3000"},
    };
    EXPECT_EQ(description->config.security_policy, expected);
    EXPECT_FALSE(build::site.ends_with('/')) << "the site origin carries no trailing slash";
}

TEST_F(GeneratedContext, ConfiguresTheSchemeAndTheUpdater) {
    const auto& plugins = description->config.plugin_settings;
    ASSERT_EQ(plugins.size(), 2u);
    EXPECT_EQ(plugins.at("deep-link").dump(), R"({"desktop":{"schemes":["tindleway"]}})");
    // The braces make an array of one text, and dump() adds the quotes and any escapes the address
    // needs.
    const nlohmann::ordered_json endpoints = {std::string(build::update_endpoint)};
    // Compares the exact text, so the order in which the keys were inserted matters as well as
    // their values.
    EXPECT_EQ(plugins.at("updater").dump(),
              R"({"endpoints":)" + endpoints.dump() + R"(,"pubkey":")" +
                  std::string(build::update_pubkey) + R"(","windows":{"installMode":"passive"}})");
    EXPECT_TRUE(build::update_endpoint.starts_with("https://"));
    EXPECT_TRUE(build::update_endpoint.ends_with("/app/latest.json"));
}

// The setting is base64 around a whole key file of two lines, a comment and the key, and the key
// line is base64 again. Hence the two decoding steps.
TEST_F(GeneratedContext, UpdateKeyIsAMinisignPublicKeyFile) {
    const std::string key = description->config.plugin_settings.at("updater").at("pubkey");
    ASSERT_EQ(key.size(), 152u);
    const auto file = platform::crypto::decode_base64(key);
    ASSERT_TRUE(file.has_value());
    const std::string text(file->begin(), file->end());
    const auto line_break = text.find('\n');
    ASSERT_NE(line_break, std::string::npos);
    EXPECT_TRUE(text.starts_with("untrusted comment: "));
    EXPECT_TRUE(text.ends_with("\n"));
    // Takes the text after the first line break and leaves out the final one. With the break at 10
    // in a text of 20 characters, it takes 8 characters from position 11, up to position 18.
    const auto key_line = text.substr(line_break + 1, text.size() - line_break - 2);
    const auto key_bytes = platform::crypto::decode_base64(key_line);
    ASSERT_TRUE(key_bytes.has_value()) << key_line;
    // Signature algorithm "Ed", an 8-byte key id, a 32-byte Ed25519 key.
    ASSERT_EQ(key_bytes->size(), 42u);
    EXPECT_EQ((*key_bytes)[0], 'E');
    EXPECT_EQ((*key_bytes)[1], 'd');
}

TEST_F(GeneratedContext, TakesThePagesOverUnchanged) {
    const auto& pages = description->pages;
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_EQ(pages.pages[0].path, "/index.html");
    // Compares addresses, not contents: the compressed bytes must still be viewed in place rather
    // than copied.
    EXPECT_EQ(pages.pages[0].brotli.data(), page_bytes);
    EXPECT_EQ(pages.script_hashes, std::vector<std::string_view>{
                                       "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"});
    ASSERT_EQ(pages.inline_script_hashes.size(), 1u);
    EXPECT_EQ(pages.inline_script_hashes[0].page, "/index.html");
}

TEST_F(GeneratedContext, DefaultWindowIconIsTheProgramIconAtTheLargeIconSize) {
    const auto size = platform::webview::large_icon_size();
    ASSERT_TRUE(description->default_window_icon.has_value());
    EXPECT_EQ(description->default_window_icon->width, size.width);
    EXPECT_EQ(description->default_window_icon->height, size.height);
    // Matching dimensions alone would let another picture of that size pass, so the pixels are
    // compared with a fresh decode too.
    EXPECT_EQ(description->default_window_icon, platform::image::decode_ico(program_icon(), size));
}

TEST_F(GeneratedContext, CarriesTheProgramsPermissionTables) {
    EXPECT_TRUE(description->permission_manifests.contains("__app-acl__"));
    EXPECT_TRUE(description->access_table.has_app_manifest);
    // Pins the size of the access table, so adding or removing a rule fails here until the count
    // is updated.
    EXPECT_EQ(description->access_table.rules.size(), 31u);
    EXPECT_TRUE(description->page_scripts.empty());
}

TEST(ProgramIcon, HoldsSixSquarePicturesThatDecode) {
    for (std::uint32_t size : {16u, 24u, 32u, 48u, 64u, 256u}) {
        const auto image = platform::image::decode_ico(program_icon(), {size, size});
        ASSERT_TRUE(image.has_value()) << size;
        // Corners are rounded off, the middle is drawn.
        EXPECT_LT(image->rgba[3], 128) << size;
        // Each pixel takes four bytes with alpha last, and the middle one lies at row size / 2,
        // column size / 2. For size 16 that is pixel 8 * 16 + 8 = 136, whose alpha is byte 547.
        EXPECT_EQ(image->rgba[(size / 2 * size + size / 2) * 4 + 3], 255) << size;
    }
}

} // namespace
} // namespace tindleway
