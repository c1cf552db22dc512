/*
 * Turns the text of an update manifest into one entry: version, package address and signature for
 * this machine. parse_update_manifest settles the version first, then picks the location from the
 * platform table or the top level, and last checks the address. Errors travel up as text in
 * std::expected, and the first one ends the parse.
 */
#include "platform/plugins/update_manifest.h"

#include "platform/url/url.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace platform::plugins {
namespace {

using Json = nlohmann::json;

/// A member that must be a string when present.
std::expected<std::optional<std::string>, std::string> optional_text(const Json& object,
                                                                     const char* name) {
    // There are three outcomes: a missing member gives nullopt, a string gives its text, and
    // everything else, JSON null included, is an error.
    const auto found = object.find(name);
    if (found == object.end())
        return std::nullopt;
    if (!found->is_string())
        return std::unexpected(std::string("\"") + name + "\" is not a string");
    return found->get<std::string>();
}

std::expected<std::string, std::string> package_url(const std::string& text) {
    const auto parsed = url::parse(text);
    if (!parsed)
        return std::unexpected("the package address \"" + text + "\" is no URL: " + parsed.error());
    if (parsed->scheme() != "https" && parsed->scheme() != "http")
        return std::unexpected("the package address \"" + text + "\" is not http or https");
    // Returns the parser's serialised form, which may differ from the text in the manifest.
    return std::string(parsed->href());
}

struct Location {
    std::string url, signature;
};

/// The url and signature of an object with both as strings; nothing when either is missing.
std::expected<std::optional<Location>, std::string> location_in(const Json& object) {
    auto url = optional_text(object, "url");
    auto signature = optional_text(object, "signature");
    if (!url)
        return std::unexpected(url.error());
    if (!signature)
        return std::unexpected(signature.error());
    // A missing half is not an error here, so that chosen_location can move on to its next key.
    if (!*url || !*signature)
        return std::nullopt;
    return Location{**url, **signature};
}

// A "platforms" member that is present and not null decides alone; a top-level url and signature
// are then ignored. The order of platform_keys is the order of preference.
std::expected<Location, std::string> chosen_location(const Json& manifest,
                                                     std::span<const std::string> platform_keys) {
    const auto platforms = manifest.find("platforms");
    if (platforms == manifest.end() || platforms->is_null()) {
        auto location = location_in(manifest);
        if (!location)
            return std::unexpected(location.error());
        if (!*location)
            return std::unexpected("the update manifest has neither \"platforms\" nor both "
                                   "\"url\" and \"signature\"");
        return **location;
    }
    if (!platforms->is_object())
        return std::unexpected("\"platforms\" is not an object");
    std::string tried;
    for (const auto& key : platform_keys) {
        tried += (tried.empty() ? "" : ", ") + key;
        const auto entry = platforms->find(key);
        // An entry that is missing, not an object or incomplete is passed over, but a url or
        // signature of the wrong type ends the search with an error.
        if (entry == platforms->end() || !entry->is_object())
            continue;
        auto location = location_in(*entry);
        if (!location)
            return std::unexpected("platform " + key + ": " + location.error());
        if (*location)
            return **location;
    }
    return std::unexpected("the update manifest has no platform entry for " + tried);
}

} // namespace

std::vector<std::string> update_platform_keys() {
#if defined(__x86_64__)
    const std::string machine = "linux-x86_64";
#elif defined(__aarch64__)
    const std::string machine = "linux-aarch64";
#elif defined(__i386__)
    const std::string machine = "linux-i686";
#elif defined(__arm__)
    const std::string machine = "linux-armv7";
#else
#error "no update platform key for this architecture"
#endif
    // The more specific key comes first and so wins: on x86-64, "linux-x86_64-run" is tried before
    // "linux-x86_64".
    return {machine + "-run", machine};
}

std::expected<ManifestEntry, std::string>
parse_update_manifest(std::string_view json_text, std::span<const std::string> platform_keys) {
    // The false turns exceptions off; malformed text yields a discarded value instead.
    const auto manifest = Json::parse(json_text, nullptr, false);
    if (manifest.is_discarded())
        return std::unexpected("the update manifest is not JSON");
    if (!manifest.is_object())
        return std::unexpected("the update manifest is not a JSON object");
    auto version = optional_text(manifest, "version");
    // "name" stands in only when "version" is absent. A "version" that is not a string keeps its
    // error, which is returned below.
    if (version && !*version)
        version = optional_text(manifest, "name");
    if (!version)
        return std::unexpected(version.error());
    if (!*version)
        return std::unexpected("the update manifest has no \"version\"");
    // A view into version's string, so version must not change until the entry is built.
    std::string_view version_text = **version;
    // Strips every leading lower-case v, so both "v1.2.0" and "vv1.2.0" become "1.2.0".
    while (version_text.starts_with('v'))
        version_text.remove_prefix(1);
    auto parsed = text::parse_release_version(version_text);
    if (!parsed)
        return std::unexpected(parsed.error());
    auto location = chosen_location(manifest, platform_keys);
    if (!location)
        return std::unexpected(location.error());
    auto url = package_url(location->url);
    if (!url)
        return std::unexpected(url.error());
    // The version text is copied out of the view without its v. The signature goes on exactly as
    // the manifest gave it, while the address is the serialised form.
    return ManifestEntry{std::string(version_text), std::move(*parsed), std::move(*url),
                         std::move(location->signature)};
}

} // namespace platform::plugins
