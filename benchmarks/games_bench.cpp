// The game lookups run inside the page call on the main thread, so their worst cases inside the
// bounds are what the window waits for: the Epic lookup with a 20,000,000-byte catalog cache,
// 2000 installation lines and 1000 manifests, none matching; the Steam test over 64 libraries.
#include "companion/src/games/epic_game_launch.h"
#include "companion/src/games/steam_game_installed.h"
#include "platform/registry/registry.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace registry = platform::registry;

constexpr std::size_t catalog_size = 20'000'000;
constexpr int installation_lines = 2000;
constexpr int manifest_files = 1000;
constexpr int steam_libraries = 64;
// The id is used both in the manifest file names and inside the manifests, and the benchmark asks
// for the same id, so the three have to stay equal.
constexpr std::uint32_t steam_app = 1245620;

void write_file(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// Makes a 32-character id by overwriting the end of a run of the salt letter with the number:
// hex_id(42, 'c') is thirty c's followed by 42. The same number and salt give the same id
// everywhere, which is how installation lines, manifests and catalog items refer to each other. An
// int has far fewer than 32 digits, so the subtraction below cannot wrap.
std::string hex_id(int number, char salt) {
    std::string id(32, salt);
    const std::string digits = std::to_string(number);
    id.replace(id.size() - digits.size(), digits.size(), digits);
    return id;
}

// A catalog item shaped like the launcher's: a title among descriptions, images and releases.
std::string catalog_item(int number) {
    const std::string id = hex_id(number, 'c');
    std::string item = "\"" + id + "\":{\"item\":{\"id\":\"" + id + "\",\"title\":\"Catalog Game " +
                       std::to_string(number) + "\",\"description\":\"";
    // The doubled backslash writes a JSON escape into the text, not the letter itself, so each of
    // the eight repeats gives a JSON reader an escape to handle.
    for (int i = 0; i < 8; ++i) {
        item += "Lorem ipsum dolor sit amet, \\u00e9 consectetur. ";
    }
    item += "\",\"keyImages\":[";
    for (int i = 0; i < 4; ++i) {
        // The separator is wrapped in std::string so that the plus signs join strings; with two
        // plain literals they would not compile.
        item += std::string(i ? "," : "") + "{\"type\":\"Thumbnail\",\"url\":\"https://cdn.test/" +
                id + "/" + std::to_string(i) + ".jpg\",\"width\":640,\"height\":360}";
    }
    item +=
        "],\"categories\":[{\"path\":\"games\"},{\"path\":\"applications\"}],"
        "\"namespace\":\"" +
        hex_id(number, 'n') + "\",\"releaseInfo\":[{\"appId\":\"App" + std::to_string(number) +
        "\",\"platform\":[\"Windows\"],\"dateAdded\":"
        "\"2020-01-01T00:00:00.000Z\"}],\"rating\":4.5,\"count\":123456,\"unsearchable\":false}}";
    return item;
}

// Fills the catalog with whole items up to the size limit and pads the rest, so the file has
// exactly catalog_size bytes and is still one complete JSON object.
std::string catalog_text() {
    std::string text = "{\"items\":{";
    for (int number = 0;; ++number) {
        std::string item = catalog_item(number);
        // The 3 spare bytes are for the comma before the item and the two closing braces. Without
        // them the final resize could cut off a brace and leave broken JSON.
        if (text.size() + item.size() + 3 > catalog_size) {
            break;
        }
        text += (number ? "," : "") + item;
    }
    text += "}}";
    // Spaces after the last brace are plain JSON whitespace, so the padding changes the size and
    // not the content.
    text.resize(catalog_size, ' ');
    return text;
}

std::string manifest_text(int number) {
    std::string text = "{\"FormatVersion\":0,\"bIsIncompleteInstall\":false,\"DisplayName\":"
                       "\"Manifest Game " +
                       std::to_string(number) +
                       "\",\"InstallLocation\":"
                       "\"C:\\\\Games\\\\Game" +
                       std::to_string(number) + "\",\"CatalogNamespace\":\"" + hex_id(number, 'n') +
                       "\",\"CatalogItemId\":\"" + hex_id(number, 'c') + "\",\"AppName\":\"App" +
                       std::to_string(number) + "\",\"ChunkDbs\":[";
    // Forty chunk names make each manifest longer with data that has no part in the title or the
    // ids.
    for (int i = 0; i < 40; ++i) {
        text += std::string(i ? "," : "") + "\"chunk-" + hex_id(i, 'd') + "\"";
    }
    return text + "],\"InstallSize\":1234567890}";
}

std::string steam_manifest_text() {
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"" + std::to_string(steam_app) +
           "\"\n\t\"universe\"\t\t\"1\"\n\t\"name\"\t\t\"A Game\"\n\t\"StateFlags\"\t\t\"1026\"\n"
           "\t\"installdir\"\t\t\"A Game\"\n\t\"SizeOnDisk\"\t\t\"60000000000\"\n"
           "\t\"InstalledDepots\"\n\t{\n\t\t\"1245621\"\n\t\t{\n\t\t\t\"manifest\"\t\t"
           "\"3311011212121212\"\n\t\t\t\"size\"\t\t\"60000000000\"\n\t\t}\n\t}\n}\n";
}

// The machine the benchmarks look at, made once in a temporary folder.
struct BenchMachine {
    fs::path root;
    tindleway::games::EpicDataFolders epic_folders;

    // Lays out the registry stores, the Epic files and the Steam libraries. The two registry
    // variables are set before the first registry write further down, so that the Steam path lands
    // in the temporary folder.
    BenchMachine() {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string and not a
        // literal.
        std::string pattern = (fs::temp_directory_path() / "games-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        ::setenv("REGISTRY_USER_DIR", (root / "registry-user").c_str(), 1);
        ::setenv("REGISTRY_MACHINE_DIR", (root / "registry-machine").c_str(), 1);

        const fs::path epic_data = root / "local" / "com.epicgames.eglv2";
        std::string lines;
        // Each line is one JSON object ended by a newline. Numbers 0 to 999 also have a manifest
        // below; 1000 to 1999 appear as installation lines alone.
        for (int i = 0; i < installation_lines; ++i) {
            lines += "{\"namespace\":\"" + hex_id(i, 'n') + "\",\"itemId\":\"" + hex_id(i, 'c') +
                     "\",\"artifactId\":\"App" + std::to_string(i) +
                     "\",\"installLocation\":\"C:\\\\Games\\\\Game" + std::to_string(i) + "\"}\n";
        }
        write_file(epic_data / "installations.jsonl", lines);
        write_file(epic_data / "cache" / "prod" / "catalog-cache.json", catalog_text());
        const fs::path machine_data = root / "machine";
        for (int i = 0; i < manifest_files; ++i) {
            write_file(machine_data / "Manifests" / (hex_id(i, 'm') + ".item"), manifest_text(i));
        }
        // The lookup is given the parent folders: the first holds com.epicgames.eglv2, the second
        // holds Manifests.
        epic_folders = {(root / "local").string(), machine_data.string()};

        const fs::path steam = root / "Steam";
        registry::set_key_value(registry::Hive::current_user, "Software\\Valve\\Steam", "SteamPath",
                                registry::string_value(steam.string()));
        std::string folders = "\"libraryfolders\"\n{\n";
        // Library 0 is the Steam folder itself and is left out of the library list, so the list
        // names 63 further folders and the loop still writes 64 manifests.
        for (int i = 0; i < steam_libraries; ++i) {
            const fs::path library = i == 0 ? steam : root / ("Library" + std::to_string(i));
            if (i > 0) {
                folders += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" +
                           library.string() + "\"\n\t\t\"label\"\t\t\"\"\n\t}\n";
            }
            write_file(library / "steamapps" /
                           ("appmanifest_" + std::to_string(steam_app) + ".acf"),
                       steam_manifest_text());
        }
        // Written after the loop because the list is complete only then; the added brace closes
        // the libraryfolders block.
        write_file(steam / "steamapps" / "libraryfolders.vdf", folders + "}\n");
    }
    ~BenchMachine() {
        // The error_code overload keeps a failed clean-up from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// The static is built on the first call and shared by both benchmarks, so the files are written
// once per process and removed when it exits.
BenchMachine& machine() {
    static BenchMachine made;
    return made;
}

void EpicGameLaunchWorstCase(benchmark::State& state) {
    // Fetching the folders before the loop keeps the slow set-up of the first call out of the
    // timing.
    const auto& folders = machine().epic_folders;
    for (auto _ : state) {
        // The catalog titles read "Catalog Game N" and the manifest titles "Manifest Game N", so
        // this title equals none of them and no source can end the search early.
        auto link = tindleway::games::epic_game_launch("A Title Nobody Has", folders);
        benchmark::DoNotOptimize(link);
    }
}
BENCHMARK(EpicGameLaunchWorstCase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void SteamGameInstalled64Libraries(benchmark::State& state) {
    // Called for its effect alone: steam_game_installed takes just the app id, so the Steam folder
    // has to be found through the registry value that BenchMachine writes.
    machine();
    for (auto _ : state) {
        bool installed = tindleway::games::steam_game_installed(steam_app);
        benchmark::DoNotOptimize(installed);
    }
}
BENCHMARK(SteamGameInstalled64Libraries)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
