/*
 * Finds, fetches, verifies and launches a newer package of the running program. Updater::build
 * validates the JSON settings once, and check then asks the endpoints and compares the manifest's
 * version with the running one. The Update it returns carries its own copy of the settings, so
 * download_update, verify_update and install_update work without the Updater. Problems travel back
 * as error text, and having no update is a successful, empty result. install_update comes last
 * because it ends the process when it succeeds.
 */
#include "platform/plugins/self_updater.h"

#include "platform/crypto/base64.h"
#include "platform/plugins/http_get.h"
#include "platform/plugins/package_install.h"
#include "platform/plugins/update_manifest.h"
#include "platform/system/program_path.h"
#include "platform/url/url.h"

namespace platform::plugins {
namespace {

// As a std::size_t it keeps the byte limits in that type: 512 * mebibyte is 536,870,912.
constexpr std::size_t mebibyte = 1024 * 1024;

const HttpLimits manifest_limits{.max_body_bytes = 1 * mebibyte,
                                 .connect_timeout = std::chrono::seconds(10),
                                 .low_speed_time = std::chrono::seconds(15),
                                 .low_speed_bytes = 1,
                                 .total_timeout = std::chrono::seconds(60)};

// A trickle below 1 KiB/s counts as stalled; an hour is the most a package may take.
const HttpLimits package_limits{.max_body_bytes = 512 * mebibyte,
                                .connect_timeout = std::chrono::seconds(10),
                                .low_speed_time = std::chrono::seconds(15),
                                .low_speed_bytes = 1024,
                                .total_timeout = std::chrono::seconds(3600)};

// One bad entry refuses the whole list, so a mistyped fallback address shows up at build time and
// not on the day the first endpoint fails. The list that comes back holds the parser's href form
// of each address and is never empty, which Updater::check relies on.
std::expected<std::vector<std::string>, std::string>
read_endpoints(const nlohmann::ordered_json& settings) {
    const auto found = settings.find("endpoints");
    // The order matters: find's result may be read only after the end check, and empty says
    // something about a list only once the value is known to be an array.
    if (found == settings.end() || !found->is_array() || found->empty())
        return std::unexpected("the updater needs \"endpoints\", a list of manifest addresses");
    std::vector<std::string> endpoints;
    for (const auto& endpoint : *found) {
        if (!endpoint.is_string())
            return std::unexpected("an updater endpoint is not a string");
        const auto parsed = url::parse(endpoint.get<std::string>());
        if (!parsed || (parsed->scheme() != "https" && parsed->scheme() != "http"))
            return std::unexpected("the updater endpoint \"" + endpoint.get<std::string>() +
                                   "\" is not an http or https address");
        endpoints.emplace_back(parsed->href());
    }
    return endpoints;
}

// The setting is wrapped twice: base64 on the outside, and inside it the text of a minisign key
// file. The two layers fail with different messages, which tells a damaged setting from a wrong
// file.
std::expected<crypto::MinisignPublicKey, std::string>
read_key(const nlohmann::ordered_json& settings) {
    const auto found = settings.find("pubkey");
    if (found == settings.end() || !found->is_string())
        return std::unexpected("the updater needs \"pubkey\", the base64 of a public-key file");
    const auto file = crypto::decode_base64(found->get<std::string>());
    if (!file)
        return std::unexpected("the updater's public key is not base64");
    auto key = crypto::parse_minisign_public_key(
        std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
    if (!key)
        return std::unexpected("the updater's public key cannot be read: " + key.error());
    return *key;
}

// Missing "windows" settings and a missing "installMode" both mean passive. The member is read
// under that name without a look at the platform, so a wrong mode is refused wherever this runs.
std::expected<InstallMode, std::string> read_install_mode(const nlohmann::ordered_json& settings) {
    const auto windows = settings.find("windows");
    if (windows == settings.end())
        return InstallMode::passive;
    if (!windows->is_object())
        return std::unexpected("the updater's \"windows\" settings are not an object");
    const auto mode = windows->find("installMode");
    // A JSON value of another type simply compares unequal, so a number here ends in the error
    // below. dump writes a string with its quotes, which is why the message adds none around the
    // mode.
    if (mode == windows->end() || *mode == "passive")
        return InstallMode::passive;
    return std::unexpected("the updater's install mode " + mode->dump() +
                           " is not supported; only \"passive\" is");
}

} // namespace

std::expected<Updater, std::string> Updater::build(const nlohmann::ordered_json& settings,
                                                   std::string_view current_version) {
    if (!settings.is_object())
        return std::unexpected("the updater settings are not an object");
    auto endpoints = read_endpoints(settings);
    if (!endpoints)
        return std::unexpected(endpoints.error());
    auto key = read_key(settings);
    if (!key)
        return std::unexpected(key.error());
    const auto mode = read_install_mode(settings);
    if (!mode)
        return std::unexpected(mode.error());
    // Parsed here so that a malformed version of the running program fails at startup of the
    // updater, and check always has something to compare with.
    auto current = text::parse_release_version(current_version);
    if (!current)
        return std::unexpected("the running program's version: " + current.error());
    return Updater(UpdaterSettings{std::move(*endpoints), *key, *mode}, std::move(*current));
}

// The first endpoint that gives a usable reply ends the search, even when the reply is that there
// is no update. With two endpoints where the first fails and the second answers 204, the result is
// empty and the first error is dropped. When all fail, the last error is returned.
std::expected<std::optional<Update>, std::string> Updater::check() const {
    // A default-constructed result already means success without an update, so the loop has to run
    // at least once for the answer to mean anything.
    std::expected<std::optional<Update>, std::string> result;
    for (const auto& endpoint : settings_.endpoints) {
        result = check_at(endpoint);
        if (result)
            break;
    }
    return result;
}

std::expected<std::optional<Update>, std::string>
Updater::check_at(const std::string& endpoint) const {
    const auto response = http_get(endpoint, "application/json", manifest_limits);
    if (!response)
        return std::unexpected(response.error());
    // Tested before the range below, because 204 lies within 200-299 but comes without a manifest
    // to parse.
    if (response->status == 204)
        return std::nullopt;
    if (response->status < 200 || response->status > 299)
        return std::unexpected("the update manifest at " + endpoint + " answered status " +
                               std::to_string(response->status));
    const std::string_view text(reinterpret_cast<const char*>(response->body.data()),
                                response->body.size());
    auto entry = parse_update_manifest(text, update_platform_keys());
    if (!entry)
        return std::unexpected(entry.error());
    // Equal precedence is no update either. Against a running 0.1.1, 0.1.1-rc.1 ranks lower and
    // 0.1.1+build.2 ranks equal, so neither is offered, while 0.1.2-beta.1 is.
    if (text::compare_precedence(entry->version, current_) <= 0)
        return std::nullopt;
    return Update{std::move(entry->version_text), std::move(entry->url),
                  std::move(entry->signature), settings_};
}

namespace {

// Shared by download_update and verify_update, so both report a bad signature text in the same
// words.
std::expected<crypto::MinisignSignature, std::string> read_signature(const Update& update) {
    const auto file = crypto::decode_base64(update.signature);
    if (!file)
        return std::unexpected("the update's signature is not base64");
    auto signature = crypto::parse_minisign_signature(
        std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
    if (!signature)
        return std::unexpected("the update's signature cannot be read: " + signature.error());
    return *signature;
}

std::string verification_error(const std::string& reason) {
    return "the update package failed verification: " + reason;
}

} // namespace

// The signature is read before the request, so an unreadable one fails without any download. The
// bytes are handed out only after the status and the signature have both been accepted.
std::expected<std::vector<std::uint8_t>, std::string> download_update(const Update& update) {
    const auto signature = read_signature(update);
    if (!signature)
        return std::unexpected(signature.error());
    // A prehashed signature's digest is computed while the package arrives, so the check is
    // done when the download is.
    crypto::MinisignPrehash prehash;
    BodyObserver observe;
    // For a signature that is not prehashed, observe stays empty and the check runs over the
    // complete body afterwards.
    if (signature->prehashed)
        observe = [&](std::span<const std::uint8_t> piece) { prehash.update(piece); };
    auto response = http_get(update.url, "application/octet-stream", package_limits, observe);
    if (!response)
        return std::unexpected(response.error());
    // Comes before the signature check, so that a server's error page is reported by its status
    // and not as a signature mismatch.
    if (response->status < 200 || response->status > 299)
        return std::unexpected("the update package at " + update.url + " answered status " +
                               std::to_string(response->status));
    // Only the chosen branch is evaluated, so finish is called only when the observer was feeding
    // the digest.
    const auto verified =
        signature->prehashed
            ? crypto::verify_minisign_digest(update.settings.key, *signature, prehash.finish())
            : crypto::verify_minisign(update.settings.key, *signature, response->body);
    if (!verified)
        return std::unexpected(verification_error(verified.error()));
    // The move matters: the return type wraps the vector, and without it a body of up to 512 MiB
    // would be copied.
    return std::move(response->body);
}

// Works on bytes the caller already holds, for instance a package kept since an earlier download,
// and needs no network.
std::expected<void, std::string> verify_update(const Update& update,
                                               std::span<const std::uint8_t> package) {
    const auto signature = read_signature(update);
    if (!signature)
        return std::unexpected(signature.error());
    if (auto verified = crypto::verify_minisign(update.settings.key, *signature, package);
        !verified)
        return std::unexpected(verification_error(verified.error()));
    return {};
}

// The bytes are run as given; checking them against the signature is the work of download_update
// and verify_update, which come before this call.
std::string install_update(const Update&, std::span<const std::uint8_t> package) {
    // Passive is the one install mode that the settings admit.
    const auto program = system::current_program_path();
    if (!program)
        return program.error();
    // The new version goes to the folder the running program sits in. For a program at
    // /opt/app/tool the last argument is "/D=/opt/app".
    return run_package_and_exit(package, passive_install_arguments(program->parent_path()));
}

} // namespace platform::plugins
