/*
 * Finds a game's launch link in the launcher's manifest files, each of which describes one
 * installation in JSON. manifest_launch_url lists the folder and hands each entry to
 * manifest_link, which returns nothing for an entry it cannot use, so one bad manifest does not
 * end the search. A single parser serves the manifests one after another.
 */
#include "companion/src/games/epic_manifests.h"

#include "companion/src/games/epic_link.h"
#include "companion/src/games/file_reading.h"
#include "companion/src/games/join_path.h"
#include "companion/src/games/json_reading.h"
#include "companion/src/games/registry_text.h"
#include "companion/src/games/title_key.h"

#include <filesystem>
#include <system_error>

namespace tindleway::games {
namespace {

// Counts entries of every kind, also those without the "item" extension.
constexpr std::size_t entries_examined = 1000;

// The extension is what follows the last dot, unless that dot begins the name.
bool has_item_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // "a.b.item" passes; ".item" and "item" do not.
    return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "item";
}

std::optional<std::string> manifest_link(simdjson::dom::parser& parser,
                                         const std::filesystem::directory_entry& entry,
                                         std::string_view wanted_key) {
    if (!has_item_extension(entry.path().filename().native())) {
        return std::nullopt;
    }
    std::error_code error;
    // The overload with an error code does not throw, so an entry whose size cannot be read is
    // just skipped.
    const std::uintmax_t size = entry.file_size(error);
    if (error || size > small_text_limit) {
        return std::nullopt;
    }
    const auto text = read_bounded_file(entry.path().native(), small_text_limit);
    if (!text) {
        return std::nullopt;
    }
    const auto manifest = parse_json(parser, *text);
    // A manifest without "bIsIncompleteInstall" counts as complete.
    if (!manifest || is_true_member(*manifest, "bIsIncompleteInstall") ||
        normalize_title(text_member(*manifest, "DisplayName")) != wanted_key) {
        return std::nullopt;
    }
    // The views passed here are valid only until the parser takes the next manifest; the link is a
    // copy.
    return epic_launch_url(text_member(*manifest, "CatalogNamespace"),
                           text_member(*manifest, "CatalogItemId"),
                           text_member(*manifest, "AppName"));
}

} // namespace

std::string manifest_data_folder(const std::string& default_data_folder) {
    // The registered folder is taken as it is, without a check that it exists or holds
    // "Manifests".
    return read_registry_text(platform::registry::Hive::local_machine,
                              "SOFTWARE\\WOW6432Node\\Epic Games\\EpicGamesLauncher", "AppDataPath")
        .value_or(default_data_folder);
}

std::optional<std::string> manifest_launch_url(const std::string& data_folder,
                                               std::string_view wanted_key) {
    const std::string manifests = join_path(data_folder, "Manifests");
    // The system would read the path only up to a NUL and so list another folder.
    if (!is_valid_path(manifests)) {
        return std::nullopt;
    }
    std::error_code error;
    std::filesystem::directory_iterator listing(manifests, error);
    if (error) {
        return std::nullopt;
    }
    simdjson::dom::parser parser;
    std::size_t counted = 0;
    // A listing that fails part way ends the search with what it gave.
    for (; listing != std::filesystem::directory_iterator{} && counted < entries_examined;
         listing.increment(error), ++counted) {
        if (auto link = manifest_link(parser, *listing, wanted_key)) {
            return link;
        }
    }
    return std::nullopt;
}

} // namespace tindleway::games
