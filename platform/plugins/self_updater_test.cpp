/*
 * Takes the updater through its stages: reading settings, checking a manifest, downloading and
 * verifying. A key, a package and its signature are loaded from the test data folders, so the
 * signature checks run on real minisign files. Network cases talk to a TestFileServer local to the
 * test, while the dl.test addresses only fill in settings or an Update and are not requested.
 * Expected error texts are compared in full in many cases, so a change of wording in the updater
 * or its parsers shows up here.
 */
#include "platform/crypto/base64.h"
#include "platform/plugins/self_updater.h"
#include "platform/plugins/test_file_server.h"

namespace platform::plugins {
namespace {

// Binary mode and raw iterators keep every byte, which matters because the package is compared
// with a signature. A file that cannot be opened gives an empty string.
std::string read_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::string base64_of(const std::string& text) {
    return crypto::base64(std::vector<std::uint8_t>(text.begin(), text.end()));
}

// These four are initialised in the order they stand, which package and signature need because
// they build their paths from package_folder. The helpers below use them as defaults.
const std::string key_file = read_text(std::string(UPDATE_KEY_FOLDER) + "/update.pub");
const std::string package_folder = std::string(UPDATE_KEY_FOLDER) + "/../update-package/";
const std::string package = read_text(package_folder + "record-arguments.run");
const std::string signature = base64_of(read_text(package_folder + "record-arguments.run.minisig"));

nlohmann::ordered_json settings_for(const std::string& endpoint) {
    // Braces around a single string make a JSON array of one, while the doubled braces at
    // "windows" make an object with one member.
    return {{"endpoints", {endpoint}},
            {"pubkey", base64_of(key_file)},
            {"windows", {{"installMode", "passive"}}}};
}

// The manifest has one platform entry, so check can find an update only where update_platform_keys
// includes that key.
std::string manifest(const std::string& version, const std::string& url,
                     const std::string& signature_text = signature) {
    return nlohmann::ordered_json{
        {"version", version},
        {"platforms", {{"linux-x86_64-run", {{"url", url}, {"signature", signature_text}}}}}}
        .dump();
}

TEST(UpdaterBuild, ReadsTheDescriptionsSettings) {
    const auto updater = Updater::build(settings_for("https://dl.test/latest.json"), "0.1.1");
    ASSERT_TRUE(updater) << updater.error();
    EXPECT_EQ(updater->settings().endpoints,
              std::vector<std::string>{"https://dl.test/latest.json"});
    EXPECT_EQ(crypto::minisign_key_id_text(updater->settings().key.id), "851AACF8B5FAE7B2");
    auto without_mode = settings_for("https://dl.test/latest.json");
    // Without "windows" the settings must still be accepted, as passive is the default.
    without_mode.erase("windows");
    EXPECT_TRUE(Updater::build(without_mode, "0.1.1"));
}

TEST(UpdaterBuild, RefusesBadSettingsWithAnError) {
    // Replaces one member of otherwise valid settings, so the expected error can come only from
    // that member.
    const auto changed = [](const char* member, nlohmann::ordered_json value) {
        auto settings = settings_for("https://dl.test/latest.json");
        settings[member] = std::move(value);
        return settings;
    };
    struct Case {
        nlohmann::ordered_json settings;
        const char* version;
        const char* error;
    };
    // The rows follow the order in which Updater::build checks: settings type, endpoints, key,
    // install mode, version. The last row has valid settings and fails on "0.1", which has two
    // numbers where three are needed.
    const Case cases[] = {
        {nlohmann::ordered_json::array(), "0.1.1", "the updater settings are not an object"},
        {changed("endpoints", nlohmann::ordered_json::array()), "0.1.1",
         "the updater needs \"endpoints\", a list of manifest addresses"},
        {changed("endpoints", {"ftp://dl.test/latest.json"}), "0.1.1",
         "the updater endpoint \"ftp://dl.test/latest.json\" is not an http or https address"},
        {changed("pubkey", 5), "0.1.1",
         "the updater needs \"pubkey\", the base64 of a public-key file"},
        {changed("pubkey", "not base64!"), "0.1.1", "the updater's public key is not base64"},
        {changed("pubkey", base64_of("untrusted comment: x\n")), "0.1.1",
         "the updater's public key cannot be read: a public key begins with an \"untrusted "
         "comment: \" line"},
        {changed("windows", {{"installMode", "quiet"}}), "0.1.1",
         "the updater's install mode \"quiet\" is not supported; only \"passive\" is"},
        {settings_for("https://dl.test/latest.json"), "0.1",
         "the running program's version: \"0.1\" is not a semantic version: it needs three "
         "numbers"},
    };
    for (const auto& c : cases) {
        const auto updater = Updater::build(c.settings, c.version);
        ASSERT_FALSE(updater) << c.settings.dump();
        EXPECT_EQ(updater.error(), c.error);
    }
}

TEST(UpdaterCheck, FindsOnlyANewerVersion) {
    TestFileServer server;
    // One updater serves all the cases, since check is const and asks the server anew each time.
    // Only the served manifest changes.
    const auto updater = Updater::build(settings_for(server.url("latest.json")), "0.1.1").value();
    struct Case {
        std::string manifest;
        int status;
        const char* version; // nullptr: no update
    };
    // The running version is 0.1.1. The empty rows cover a 204, an equal version, an older one, a
    // pre-release of the same version and a difference in build metadata only. The two hits show
    // that a pre-release of a later version counts as newer, that a leading "v" is dropped and
    // that 201 is accepted like 200.
    const Case cases[] = {
        {"", 204, nullptr},
        {manifest("0.1.1", server.url("p")), 0, nullptr},
        {manifest("v0.1.0", server.url("p")), 0, nullptr},
        {manifest("0.1.1-rc.1", server.url("p")), 0, nullptr},
        {manifest("0.1.2-beta.1", server.url("p")), 0, "0.1.2-beta.1"},
        {manifest("v0.2.0", server.url("p")), 201, "0.2.0"},
        {manifest("0.1.1+build.2", server.url("p")), 0, nullptr},
    };
    for (const auto& c : cases) {
        server.serve("latest.json", c.manifest, c.status);
        const auto found = updater.check();
        // Two layers are told apart here: the outer value says that the check worked, the inner
        // one whether it found an update.
        ASSERT_TRUE(found) << c.manifest << "\n" << found.error();
        if (c.version == nullptr) {
            EXPECT_FALSE(*found) << c.manifest;
            continue;
        }
        ASSERT_TRUE(*found) << c.manifest;
        EXPECT_EQ((*found)->version, c.version);
        EXPECT_EQ((*found)->url, server.url("p"));
        EXPECT_EQ((*found)->signature, signature);
    }
    EXPECT_TRUE(server.requests().starts_with("/latest.json\tapplication/json\n"));
}

TEST(UpdaterCheck, FailsOnABadAnswer) {
    TestFileServer server;
    const auto updater = Updater::build(settings_for(server.url("latest.json")), "0.1.1").value();
    // The manifest itself is valid and newer, so only the status can cause the failure.
    server.serve("latest.json", manifest("0.2.0", server.url("p")), 500);
    auto found = updater.check();
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error(),
              "the update manifest at " + server.url("latest.json") + " answered status 500");
    // Readable JSON with a newer version, but without an entry for this or another platform: that
    // is an error and not "no update".
    server.serve("latest.json", "{\"version\":\"0.2.0\",\"platforms\":{}}", 200);
    EXPECT_FALSE(updater.check());
    // 1024 * 1024 + 1 is 1,048,577 bytes, one more than the manifest limit allows.
    server.serve("latest.json", std::string(1024 * 1024 + 1, ' '), 200);
    EXPECT_FALSE(updater.check());
}

TEST(UpdaterCheck, TriesTheNextEndpointWhenOneFails) {
    TestFileServer server;
    auto settings = settings_for(server.url("missing.json"));
    // The unserved address stays first and has to fail for this one to be asked; a reply of "no
    // update" from it would end the search.
    settings["endpoints"].push_back(server.url("latest.json"));
    server.serve("latest.json", manifest("0.2.0", server.url("p")));
    const auto found = Updater::build(settings, "0.1.1").value().check();
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->version, "0.2.0");
}

// Builds an Update by hand, without a manifest, so the download and verify tests depend on the key
// in the settings and not on check.
Update update_at(const std::string& url, const std::string& signature_text = signature) {
    const auto updater = Updater::build(settings_for("https://dl.test/latest.json"), "0.1.1");
    return Update{"0.2.0", url, signature_text, updater->settings()};
}

TEST(UpdateDownload, FetchesAndVerifiesThePackage) {
    TestFileServer server;
    server.serve("p", package);
    const auto bytes = download_update(update_at(server.url("p")));
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), package);
    EXPECT_EQ(server.requests(), "/p\tapplication/octet-stream\n");
    // The download has already verified these bytes; this repeats the check through the function
    // that takes a finished buffer.
    EXPECT_TRUE(verify_update(update_at(server.url("p")), *bytes));
}

TEST(UpdateDownload, RefusesATamperedOrMissingPackage) {
    TestFileServer server;
    auto tampered = package;
    // Only the last byte changes and the length stays the same, so the refusal has to come from
    // the signature and not from the size.
    tampered.back() = ' ';
    server.serve("tampered", tampered);
    // Here the bytes match the signature, which shows that a bad status is refused on its own.
    server.serve("error", package, 500);
    auto bytes = download_update(update_at(server.url("tampered")));
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error(),
              "the update package failed verification: the signature does not match the data");
    bytes = download_update(update_at(server.url("error")));
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error(),
              "the update package at " + server.url("error") + " answered status 500");
    // Nothing was served under this name, and the download must fail for that as well.
    EXPECT_FALSE(download_update(update_at(server.url("missing"))));
}

TEST(UpdateVerify, RefusesASignatureThatCannotBeRead) {
    // The genuine package is used, so both failures below come from the signature text. "***"
    // already fails as base64, while the second text decodes well and then has two lines instead
    // of four.
    const std::vector<std::uint8_t> bytes(package.begin(), package.end());
    auto result = verify_update(update_at("https://dl.test/p", "***"), bytes);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "the update's signature is not base64");
    result = verify_update(update_at("https://dl.test/p", base64_of("two\nlines\n")), bytes);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "the update's signature cannot be read: a signature has four lines");
}

} // namespace
} // namespace platform::plugins
