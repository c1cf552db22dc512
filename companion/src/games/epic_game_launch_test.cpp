/*
 * Runs epic_game_launch against scratch folders and a scratch registry. The free functions build
 * the text of both sources and the expected link, and the fixture writes that text where the
 * lookup searches: an installation list with its catalog of titles as source A, a folder of
 * manifests as source B. Tests often put the same title in both sources with different ids, so the
 * link that comes back shows which source answered. Files are rewritten between calls, so the
 * tests also rely on nothing being cached.
 */
#include "companion/src/games/epic_game_launch.h"
#include "companion/src/games/file_reading.h"
#include "companion/src/games/test_fixture.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace tindleway::games {
namespace {

namespace registry = platform::registry;
using registry::Hive;

// The ids are inserted without encoding, so this gives the right expectation only for ids that
// need none.
std::string link(std::string_view ns, std::string_view item, std::string_view app) {
    return "com.epicgames.launcher://apps/" + std::string(ns) + "%3A" + std::string(item) + "%3A" +
           std::string(app) + "?action=launch&silent=true";
}

// dump without an indent writes no line breaks, so one call is one line of the list and results
// can be joined with +.
std::string installation(std::string_view ns, std::string_view item, std::string_view artifact) {
    return nlohmann::json{{"namespace", ns}, {"itemId", item}, {"artifactId", artifact}}.dump() +
           "\n";
}

std::string catalog(const std::vector<std::pair<std::string, std::string>>& titles) {
    nlohmann::json items = nlohmann::json::object();
    for (const auto& [item, title] : titles) {
        // The title sits two levels down, under the item id and then "item"; that id is what ties
        // it to a line of the installation list.
        items[item] = {{"item", {{"title", title}, {"id", item}}}};
    }
    return nlohmann::json{{"items", items}}.dump();
}

// Describes a complete install that the lookup accepts. Tests that need a flaw change one field of
// the result.
nlohmann::json manifest(std::string_view display_name, std::string_view ns, std::string_view item,
                        std::string_view app) {
    return {{"FormatVersion", 0},          {"bIsIncompleteInstall", false},
            {"DisplayName", display_name}, {"CatalogNamespace", ns},
            {"CatalogItemId", item},       {"AppName", app}};
}

class EpicGameLaunch : public ScratchMachine {
protected:
    // The list folder comes first and the default manifest data folder second. It is not const, so
    // a test can take the local folder away.
    EpicDataFolders folders{path("Local"), path("ProgramData/Epic/EpicGamesLauncher/Data")};

    std::optional<std::string> launch(std::string_view title) const {
        return epic_game_launch(title, folders);
    }
    // Source A in the local application data folder.
    void write_installations(std::string_view lines) const {
        write("Local/com.epicgames.eglv2/installations.jsonl", lines);
    }
    void write_catalog(std::string_view text) const {
        write("Local/com.epicgames.eglv2/cache/prod/catalog-cache.json", text);
    }
    // Source B in the default data folder.
    void write_manifest_text(std::string_view name, std::string_view text) const {
        write("ProgramData/Epic/EpicGamesLauncher/Data/Manifests/" + std::string(name), text);
    }
    void write_manifest(std::string_view name, const nlohmann::json& json) const {
        write_manifest_text(name, json.dump());
    }
    // The order of a directory listing is unspecified, so tests that depend on it ask for it here
    // and do not assume sorted names. They rely on the lookup listing the unchanged folder in the
    // same order.
    std::vector<std::string> manifest_listing_order() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(
                 path("ProgramData/Epic/EpicGamesLauncher/Data/Manifests"))) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
};

TEST_F(EpicGameLaunch, TitleOutsideOneTo120BytesIsNull) {
    const std::string longest(120, 'a');
    // The title of 121 bytes has a manifest too, so its null comes from the length limit and not
    // from a missing game.
    write_manifest("long.item", manifest(longest + "a", "ns", "item", "app"));
    write_manifest("longest.item", manifest(longest, "ns", "item", "app"));
    EXPECT_EQ(launch(""), std::nullopt);
    EXPECT_EQ(launch(longest + "a"), std::nullopt);
    EXPECT_EQ(launch(longest), link("ns", "item", "app"));
}

// The catalog title "?!" and the display name "- -" also reduce to empty keys, so comparing empty
// keys would find a game here.
TEST_F(EpicGameLaunch, TitleWithoutLettersOrDigitsIsNull) {
    write_installations(installation("ns", "item", "app"));
    write_catalog(catalog({{"item", "?!"}}));
    write_manifest("a.item", manifest("- -", "ns", "item", "app"));
    EXPECT_EQ(launch("?!"), std::nullopt);
    EXPECT_EQ(launch(" - "), std::nullopt);
}

TEST_F(EpicGameLaunch, MatchesCatalogTitlesByKey) {
    write_installations(installation("rl", "rlitem", "Sugar") +
                        installation("ff", "ffitem", "FFArtifact"));
    write_catalog(catalog({{"rlitem", "Rocket League\u00AE"}, {"ffitem", "Final Fantasy \u2163"}}));
    EXPECT_EQ(launch("rocket league"), link("rl", "rlitem", "Sugar"));
    EXPECT_EQ(launch("ROCKET-LEAGUE!"), link("rl", "rlitem", "Sugar"));
    EXPECT_EQ(launch("RocketLeague\u2122"), link("rl", "rlitem", "Sugar"));
    EXPECT_EQ(launch("final fantasy \u2173"), link("ff", "ffitem", "FFArtifact"));
    EXPECT_EQ(launch("Final Fantasy IV"), std::nullopt);
    EXPECT_EQ(launch("Final Fantasy V"), std::nullopt);
    // A line that has a catalog title can still be found by its artifact id.
    EXPECT_EQ(launch("sugar"), link("rl", "rlitem", "Sugar"));
}

TEST_F(EpicGameLaunch, LinesWithoutItemIdArePassedOver) {
    // The lines lack the item id, have it empty, or have it as a number; the rest are not JSON,
    // not an object, or blank. None of them may end the search, which goes on to the manifest.
    write_installations(R"({"namespace":"a","artifactId":"Game"})"
                        "\n"
                        R"({"namespace":"b","itemId":"","artifactId":"Game"})"
                        "\n"
                        R"({"namespace":"c","itemId":7,"artifactId":"Game"})"
                        "\n"
                        "not json\n[1,2]\n\n");
    write_manifest("game.item", manifest("Game", "b", "bitem", "GameApp"));
    EXPECT_EQ(launch("game"), link("b", "bitem", "GameApp"));
}

TEST_F(EpicGameLaunch, WithoutAUsableCatalogLinesMatchByArtifactId) {
    const std::string lines = installation("ns", "item", "Artifact");
    write_installations(lines);
    // In turn: an empty file, JSON that breaks off, an array where an object belongs, a title with
    // the byte E9 that is not valid UTF-8, and brackets nested 100,000 deep, which must not bring
    // the lookup down. The E9 stands in a literal of its own because raw strings do not process
    // escapes.
    const std::vector<std::string> bad_catalogs{"", "{\"items\":", "[]",
                                                R"({"items":{"item":{"item":{"title":"Title)"
                                                "\xE9"
                                                R"("}}}})",
                                                std::string(100'000, '[') +
                                                    std::string(100'000, ']')};
    for (const std::string& text : bad_catalogs) {
        write_catalog(text);
        EXPECT_EQ(launch("Title"), std::nullopt) << text.substr(0, 20);
        EXPECT_EQ(launch("artifact"), link("ns", "item", "Artifact")) << text.substr(0, 20);
    }
    // A catalog that does not exist counts the same as a broken one.
    std::filesystem::remove(path("Local/com.epicgames.eglv2/cache/prod/catalog-cache.json"));
    EXPECT_EQ(launch("artifact"), link("ns", "item", "Artifact"));
}

TEST_F(EpicGameLaunch, ACatalogOver20000000BytesIsNotRead) {
    write_installations(installation("ns", "item", "Artifact"));
    std::string text = catalog({{"item", "Title"}});
    // Trailing spaces keep the JSON valid, so size is the only difference between the two files.
    // At 20,000,000 bytes the title is still found; one byte more and only the artifact id
    // matches.
    write_catalog(text + std::string(20'000'000 - text.size(), ' '));
    EXPECT_EQ(launch("title"), link("ns", "item", "Artifact"));
    write_catalog(text + std::string(20'000'001 - text.size(), ' '));
    EXPECT_EQ(launch("title"), std::nullopt);
    EXPECT_EQ(launch("artifact"), link("ns", "item", "Artifact"));
}

TEST_F(EpicGameLaunch, ExaminesOnlyTheFirst2000Lines) {
    std::string lines;
    for (int i = 1; i < 2000; ++i) {
        lines += i % 2 ? "{broken\n" : installation("ns", "item" + std::to_string(i), "Other");
    }
    write_installations(lines + installation("ns", "item2000", "Line2000") +
                        installation("ns", "item2001", "Line2001"));
    EXPECT_EQ(launch("line2000"), link("ns", "item2000", "Line2000"));
    EXPECT_EQ(launch("line2001"), std::nullopt);
    write_manifest("late.item", manifest("Line2001", "b", "bitem", "BApp"));
    EXPECT_EQ(launch("line2001"), link("b", "bitem", "BApp"));
}

TEST_F(EpicGameLaunch, AFirstMatchWithBadIdsEndsTheInstallationList) {
    // The space in the first namespace keeps a link from being built. The second line would give a
    // good one but is not tried; the search moves on to the manifests.
    write_installations(installation("bad namespace", "item", "Game") +
                        installation("ns", "item2", "Game"));
    EXPECT_EQ(launch("game"), std::nullopt);
    write_manifest("game.item", manifest("Game", "b", "bitem", "BGame"));
    EXPECT_EQ(launch("game"), link("b", "bitem", "BGame"));
}

TEST_F(EpicGameLaunch, ALinkTheAllowListRefusesIsNullWithoutSourceB) {
    // The link has 30 bytes up to "apps/", the three ids with two "%3A" between them, and 26 bytes
    // of query: 30 + 40 + 3 + 40 + 3 + 35 + 26 = 177, which is refused. Without one letter of the
    // last id it has 176 and passes. The manifest with the same title shows that a refused link
    // does not lead on to source B.
    const std::string ns(40, 'n'), item(40, 'i'), app(35, 'a');
    write_installations(installation(ns, item, app));
    write_manifest("game.item", manifest(app, "b", "bitem", "BGame"));
    EXPECT_EQ(launch(app), std::nullopt);

    write_installations(installation(ns, item, app.substr(1)));
    EXPECT_EQ(launch(app.substr(1)), link(ns, item, app.substr(1)));
}

// The folder named in the registry wins while its list can be read. With the file gone, or a
// directory in its place, the local folder is used.
TEST_F(EpicGameLaunch, TheRegisteredDataFolderComesFirst) {
    const std::string registered = make_folder("Registered");
    write("Registered/installations.jsonl", installation("reg", "item", "Game"));
    write_installations(installation("local", "item", "Game"));
    ASSERT_TRUE(registry::set_key_value(Hive::current_user,
                                        "Software\\Epic Games\\EpicGamesLauncher", "AppDataPath",
                                        registry::string_value(registered)));
    EXPECT_EQ(launch("game"), link("reg", "item", "Game"));

    std::filesystem::remove(path("Registered/installations.jsonl"));
    EXPECT_EQ(launch("game"), link("local", "item", "Game"));

    std::filesystem::create_directory(path("Registered/installations.jsonl"));
    EXPECT_EQ(launch("game"), link("local", "item", "Game"));

    write("Registered/installations.jsonl", installation("reg", "item", "Game"));
    // A value that is not of string type counts as no registered folder.
    ASSERT_TRUE(registry::set_key_value(Hive::current_user,
                                        "Software\\Epic Games\\EpicGamesLauncher", "AppDataPath",
                                        registry::binary_value(std::vector<std::uint8_t>{'/', 0})));
    EXPECT_EQ(launch("game"), link("local", "item", "Game"));

    // With no local folder and no manifests written, neither source has anything left to search.
    folders.local_app_data.reset();
    EXPECT_EQ(launch("game"), std::nullopt);
}

TEST_F(EpicGameLaunch, AnUnreadableInstallationListGoesToSourceB) {
    // The line break puts the file one byte over small_text_limit.
    write_installations(std::string(small_text_limit, ' ') + "\n");
    write_manifest("game.item", manifest("Game", "b", "bitem", "BGame"));
    EXPECT_EQ(launch("game"), link("b", "bitem", "BGame"));
    // The line is good up to the byte FF, which cannot occur in UTF-8, and is still not used.
    write_installations(R"({"namespace":"ns","itemId":"item","artifactId":"Game"})"
                        "\xFF\n");
    EXPECT_EQ(launch("game"), link("b", "bitem", "BGame"));
}

// Only the JSON value true marks an install as incomplete; the string "true" and the number 1 do
// not. The incomplete a.item stays in the folder during the loop, so it must be skipped without
// ending the search.
TEST_F(EpicGameLaunch, PassesOverIncompleteInstallsOnlyWhenTrue) {
    auto incomplete = manifest("Game", "ns", "item", "Incomplete");
    incomplete["bIsIncompleteInstall"] = true;
    write_manifest("a.item", incomplete);
    EXPECT_EQ(launch("game"), std::nullopt);

    for (const nlohmann::json& flag : {nlohmann::json("true"), nlohmann::json(1)}) {
        auto odd = manifest("Game", "ns", "item", "Odd");
        odd["bIsIncompleteInstall"] = flag;
        write_manifest("b.item", odd);
        EXPECT_EQ(launch("game"), link("ns", "item", "Odd")) << flag;
    }
}

TEST_F(EpicGameLaunch, ExaminesOnlyFilesWithTheItemExtension) {
    // The extension is compared with case, and ".item" alone is a file name without an extension.
    for (std::string_view name :
         {"game.ITEM", ".item", "game.item.bak", "game.items", "gameitem"}) {
        write_manifest(name, manifest("Game", "ns", "item", "App"));
    }
    // These entries have the right extension but cannot be used: a folder, a link that points to
    // itself, brackets nested too deep, and text that is not UTF-8. They must be passed over
    // without an exception.
    std::filesystem::create_directories(
        path("ProgramData/Epic/EpicGamesLauncher/Data/Manifests/folder.item"));
    std::filesystem::create_symlink(
        path("ProgramData/Epic/EpicGamesLauncher/Data/Manifests/loop.item"),
        path("ProgramData/Epic/EpicGamesLauncher/Data/Manifests/loop.item"));
    write_manifest_text("nested.item", std::string(100'000, '[') + std::string(100'000, ']'));
    write_manifest_text("latin1.item", R"({"DisplayName":"Game)"
                                       "\xE9"
                                       R"(","CatalogNamespace":"ns",)"
                                       R"("CatalogItemId":"item","AppName":"App"})");
    EXPECT_EQ(launch("game"), std::nullopt);
    // The extension starts at the last dot, so "x..item" counts.
    write_manifest("x..item", manifest("Game", "ns", "item", "App"));
    EXPECT_EQ(launch("game"), link("ns", "item", "App"));
}

// As with the catalog, spaces change only the size: 1,000,001 bytes are refused and 1,000,000 are
// read.
TEST_F(EpicGameLaunch, AManifestOverOneMillionBytesIsNotRead) {
    const std::string text = manifest("Game", "ns", "item", "App").dump();
    write_manifest_text("a.item", text + std::string(1'000'001 - text.size(), ' '));
    EXPECT_EQ(launch("game"), std::nullopt);
    write_manifest_text("a.item", text + std::string(1'000'000 - text.size(), ' '));
    EXPECT_EQ(launch("game"), link("ns", "item", "App"));
}

TEST_F(EpicGameLaunch, TheMachineDataFolderIsRegisteredOrTheDefault) {
    // At first the Manifests folder does not exist at all, which gives null and not a failure.
    EXPECT_EQ(launch("game"), std::nullopt);
    write("Elsewhere/Manifests/a.item", manifest("Game", "reg", "item", "App").dump());
    ASSERT_TRUE(registry::set_key_value(Hive::local_machine,
                                        "SOFTWARE\\WOW6432Node\\Epic Games\\EpicGamesLauncher",
                                        "AppDataPath", registry::string_value(path("Elsewhere"))));
    // Both folders now hold the game, and the registered one answers until its value is deleted.
    write_manifest("a.item", manifest("Game", "default", "item", "App"));
    EXPECT_EQ(launch("game"), link("reg", "item", "App"));
    ASSERT_TRUE(registry::delete_key_value(Hive::local_machine,
                                           "SOFTWARE\\WOW6432Node\\Epic Games\\EpicGamesLauncher",
                                           "AppDataPath"));
    EXPECT_EQ(launch("game"), link("default", "item", "App"));
}

TEST_F(EpicGameLaunch, TheFirstManifestWhoseLinkBuildsDecides) {
    // An item id of 81 characters builds no link, so this manifest is skipped wherever it is
    // listed. "G.A.M.E." has the same key as "Game", which leaves b.item and c.item as equal
    // candidates, and the one listed first decides.
    write_manifest("a.item", manifest("Game", "ns", std::string(81, 'i'), "TooLong"));
    write_manifest("b.item", manifest(R"(G.A.M.E.)", "ns", "item", "Dotted"));
    write_manifest("c.item", manifest("Game", "ns", "item", "Plain"));
    auto numbered = manifest("", "ns", "item", "Number");
    // A display name that is a number is not converted to text, so the title "7" finds nothing.
    numbered["DisplayName"] = 7;
    write_manifest("d.item", numbered);
    const auto order = manifest_listing_order();
    const auto first = std::ranges::find_if(
        order, [](const std::string& name) { return name == "b.item" || name == "c.item"; });
    ASSERT_NE(first, order.end());
    EXPECT_EQ(launch("game"), link("ns", "item", *first == "b.item" ? "Dotted" : "Plain"));
    EXPECT_EQ(launch("7"), std::nullopt);
}

TEST_F(EpicGameLaunch, ExaminesOnlyTheFirst1000Entries) {
    for (int i = 0; i < 1001; ++i) {
        std::string name = "m";
        name.append(std::to_string(i)).append(".item");
        write_manifest(name, manifest("Other", "ns", "item", "App"));
    }
    // The order is taken before the two rewrites, which relies on an overwritten file keeping its
    // place in the listing. Index 1000 is entry 1001 and is not examined; index 999 is entry 1000,
    // the last one that is.
    const auto order = manifest_listing_order();
    ASSERT_EQ(order.size(), 1001u);
    write_manifest(order[1000], manifest("Game", "ns", "item", "Last"));
    EXPECT_EQ(launch("game"), std::nullopt);
    write_manifest(order[999], manifest("Game", "ns", "item", "Thousandth"));
    EXPECT_EQ(launch("game"), link("ns", "item", "Thousandth"));
}

TEST_F(EpicGameLaunch, AManifestsPathThatIsNoFolderIsNull) {
    // Listing a plain file as a folder fails, and that failure counts as no manifests.
    write("ProgramData/Epic/EpicGamesLauncher/Data/Manifests", "a file");
    EXPECT_EQ(launch("game"), std::nullopt);
}

} // namespace
} // namespace tindleway::games
