/*
 * Finds a game's launch link in the launcher's line-by-line installation list.
 * installation_list_folder picks the data folder; installation_list_launch_url reads the list in
 * such a folder, then asks the catalog cache for the titles of all its installations at once.
 * Titles and installations run parallel by index, and the first installation whose title or
 * artifact id normalizes to the wanted key decides the result. The catalog is optional: without
 * it, artifact ids alone can match.
 */
#include "companion/src/games/epic_installations.h"

#include "companion/src/games/epic_link.h"
#include "companion/src/games/file_reading.h"
#include "companion/src/games/join_path.h"
#include "companion/src/games/json_pointer.h"
#include "companion/src/games/json_reading.h"
#include "companion/src/games/registry_text.h"
#include "companion/src/games/text_lines.h"
#include "companion/src/games/title_key.h"

#include <vector>

namespace tindleway::games {
namespace {

constexpr std::string_view installation_list = "installations.jsonl";
// Lines that do not parse count as well, so a list full of unusable text still ends the loop.
constexpr std::size_t lines_examined = 2000;
// In bytes. A larger catalog is treated like a missing one.
constexpr std::size_t catalog_limit = 20'000'000;

// Owns its texts, because views into one parsed line do not outlast the parser's next parse.
struct Installation {
    std::string catalog_namespace;
    std::string item_id;
    std::string artifact_id;
};

bool holds_installation_list(const std::string& folder) {
    return is_existing_file(join_path(folder, installation_list));
}

// The installations of the first lines that parse and name an item, in file order.
std::vector<Installation> read_installations(std::string_view list) {
    simdjson::dom::parser parser;
    std::vector<Installation> installations;
    Lines lines(list);
    for (std::size_t examined = 0; examined < lines_examined; ++examined) {
        const auto line = lines.next();
        if (!line) {
            break;
        }
        const auto entry = parse_json(parser, *line);
        if (!entry) {
            continue;
        }
        Installation installation{std::string(text_member(*entry, "namespace")),
                                  std::string(text_member(*entry, "itemId")),
                                  std::string(text_member(*entry, "artifactId"))};
        if (!installation.item_id.empty()) {
            installations.push_back(std::move(installation));
        }
    }
    return installations;
}

} // namespace

std::optional<std::string>
installation_list_folder(const std::optional<std::string>& local_app_data) {
    auto registered = read_registry_text(platform::registry::Hive::current_user,
                                         "Software\\Epic Games\\EpicGamesLauncher", "AppDataPath");
    // A registered folder without the list is passed over, so a stale registry value does not hide
    // the folder tried below.
    if (registered && holds_installation_list(*registered)) {
        return registered;
    }
    if (local_app_data) {
        std::string folder = join_path(*local_app_data, "com.epicgames.eglv2");
        if (holds_installation_list(folder)) {
            return folder;
        }
    }
    return std::nullopt;
}

std::optional<std::string> installation_list_launch_url(const std::string& data_folder,
                                                        std::string_view wanted_key) {
    const auto list = read_small_text(join_path(data_folder, installation_list));
    if (!list) {
        return std::nullopt;
    }
    const std::string catalog_path =
        join_path(join_path(join_path(data_folder, "cache"), "prod"), "catalog-cache.json");
    // The parser rejects text that is not UTF-8, so a catalog that is no UTF-8 gives no titles,
    // as one that does not parse.
    const std::string catalog_text = read_bounded_file(catalog_path, catalog_limit).value_or("");
    // Must stay alive until the matching loop is done: the titles are views into this parser's
    // memory.
    simdjson::dom::parser catalog_parser;
    const auto catalog = parse_json(catalog_parser, catalog_text);

    const std::vector<Installation> installations = read_installations(*list);
    // One absent title per installation, so that titles[i] below is valid even without a catalog.
    std::vector<std::optional<std::string_view>> titles(installations.size());
    if (catalog) {
        std::vector<std::string> pointers;
        pointers.reserve(installations.size());
        for (const Installation& installation : installations) {
            pointers.push_back("/items/" + installation.item_id + "/item/title");
        }
        titles = strings_at_pointers(*catalog, pointers);
    }

    for (std::size_t i = 0; i < installations.size(); ++i) {
        const Installation& installation = installations[i];
        // A missing title has the empty key, so it equals wanted_key only if that is empty too.
        const bool matches = normalize_title(titles[i].value_or("")) == wanted_key ||
                             normalize_title(installation.artifact_id) == wanted_key;
        // The search stops here even when the ids make no link, whereas manifest_launch_url then
        // goes on to the next entry.
        if (matches) {
            return epic_launch_url(installation.catalog_namespace, installation.item_id,
                                   installation.artifact_id);
        }
    }
    return std::nullopt;
}

} // namespace tindleway::games
