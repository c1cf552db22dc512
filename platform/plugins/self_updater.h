#pragma once

#include "platform/crypto/minisign.h"
#include "platform/text/semantic_version.h"

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::plugins {

/// How a downloaded installer package is run; only the passive mode (progress, no questions).
enum class InstallMode { passive };

/// The self-updater's settings, read from the program's description.
struct UpdaterSettings {
    /// Manifest addresses, tried in order until one answers.
    std::vector<std::string> endpoints;
    crypto::MinisignPublicKey key;
    InstallMode install_mode = InstallMode::passive;
};

/// An update that a manifest offered, with what it takes to fetch, verify and install it.
struct Update {
    /// The version as the manifest gives it, leading "v"s removed.
    std::string version;
    /// Where the package is downloaded from.
    std::string url;
    /// The base64 text of the package's minisign signature file.
    std::string signature;
    UpdaterSettings settings;
};

/// Looks for updates of the running program at the configured endpoints.
class Updater {
public:
    /// Reads the settings {"endpoints": [URL], "pubkey": base64 of a minisign public-key file,
    /// "windows": {"installMode": "passive"}} for a program running at current_version.
    static std::expected<Updater, std::string> build(const nlohmann::ordered_json& settings,
                                                     std::string_view current_version);

    /// The update the manifest offers when it is newer than the running program; nothing when
    /// the endpoint answers 204 or names no newer version; an error when no endpoint answers
    /// with a readable manifest that has an entry for this platform.
    std::expected<std::optional<Update>, std::string> check() const;

    const UpdaterSettings& settings() const { return settings_; }

private:
    Updater(UpdaterSettings settings, text::ReleaseVersion current)
        : settings_(std::move(settings)), current_(std::move(current)) {}
    std::expected<std::optional<Update>, std::string> check_at(const std::string& endpoint) const;

    UpdaterSettings settings_;
    text::ReleaseVersion current_;
};

/// Fetches the update's package into memory and verifies it; an answer outside 200-299, a
/// failed transfer or a signature that does not match is an error.
std::expected<std::vector<std::uint8_t>, std::string> download_update(const Update& update);

/// Checks the package bytes against the update's signature under the configured key.
std::expected<void, std::string> verify_update(const Update& update,
                                               std::span<const std::uint8_t> package);

/// Writes the package to a private temporary file, starts it with the install mode's command
/// line and ends this process at once with exit code 0. Returns only when that fails, with the
/// reason.
std::string install_update(const Update& update, std::span<const std::uint8_t> package);

} // namespace platform::plugins
