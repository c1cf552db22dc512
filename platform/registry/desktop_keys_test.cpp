#include "platform/registry/registry.h"
#include "platform/registry/temporary_stores.h"

#include <fstream>
#include <gio/gio.h>
#include <sys/stat.h>

namespace platform::registry {
namespace {

namespace fs = std::filesystem;

// GIO reads the desktop's folders once, so the handlers are written before any test runs.
fs::path desktop_root;

fs::path program(const std::string& name) {
    return desktop_root / "bin" / name;
}

void write_text(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

void write_handler(const std::string& id, const std::string& exec, const std::string& scheme) {
    write_text(desktop_root / "data/applications" / (id + ".desktop"),
               "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec +
                   "\nMimeType=x-scheme-handler/" + scheme + ";\n");
}

void make_desktop() {
    for (const auto& name : {"fake steam", "handler"}) {
        write_text(program(name), "#!/bin/sh\n");
        chmod(program(name).c_str(), 0755);
    }
    write_handler("steam", "\"" + program("fake steam").string() + "\" -- %u", "steam");
    // Found through PATH, and the user's default beside another handler.
    write_handler("other", program("handler").string() + " --other %u", "gamelink");
    write_handler("chosen", "handler --open %U", "gamelink");
    write_text(desktop_root / "config/mimeapps.list",
               "[Default Applications]\nx-scheme-handler/gamelink=chosen.desktop\n");
    write_handler("gone", "/nonexistent/bin/gone %u", "gonelink");
    write_handler("shadowed", program("handler").string() + " %u", "storelink");
    // GIO finds handlers through the index that the desktop's database tool keeps.
    write_text(
        desktop_root / "data/applications/mimeinfo.cache",
        "[MIME Cache]\nx-scheme-handler/steam=steam.desktop;\n"
        "x-scheme-handler/gamelink=other.desktop;chosen.desktop;\n"
        "x-scheme-handler/gonelink=gone.desktop;\nx-scheme-handler/storelink=shadowed.desktop;\n");
    setenv("XDG_DATA_HOME", (desktop_root / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (desktop_root / "none").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (desktop_root / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (desktop_root / "none").c_str(), 1);
    setenv("PATH", (desktop_root / "bin").c_str(), 1);
    if (auto* handler = g_app_info_get_default_for_uri_scheme("steam")) {
        g_object_unref(handler);
    }
}

using Desktop = TemporaryStores;

std::optional<std::string> command_of(std::string_view scheme) {
    auto command = open_key(Hive::classes_root, std::string(scheme) + "\\shell\\open\\command");
    if (!command) {
        return std::nullopt;
    }
    auto line = get_value(*command, "", accept(ValueType::sz));
    if (!line) {
        return "no text";
    }
    return utf16_to_utf8(line->data).substr(0, line->data.size() / 2 - 1);
}

TEST_F(Desktop, ASchemeKeyReflectsTheDesktopsHandler) {
    const struct {
        std::string_view scheme;
        std::optional<std::string> command;
    } cases[] = {
        {"steam", "\"" + program("fake steam").string() + "\" -- %1"},
        {"STEAM", "\"" + program("fake steam").string() + "\" -- %1"},
        {"gamelink", "\"" + program("handler").string() + "\" --open %1"},
        {"gonelink", std::nullopt},
        {"nolink", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(command_of(c.scheme), c.command) << c.scheme;
        auto key = open_key(Hive::classes_root, c.scheme);
        EXPECT_EQ(key.has_value(), c.command.has_value()) << c.scheme;
        if (key) {
            EXPECT_EQ(get_value(*key, "URL Protocol", accept(ValueType::sz)), string_value(""));
            EXPECT_EQ(value_names(*key), std::vector<std::string>{"URL Protocol"});
            EXPECT_EQ(subkey_names(*key), std::vector<std::string>{"shell"});
        }
    }
}

TEST_F(Desktop, TheDesktopsSchemeKeysAreReadOnly) {
    EXPECT_EQ(open_key(Hive::classes_root, "steam", Access::write).error(),
              Error{result_code::file_not_found});
    auto key = open_key(Hive::classes_root, "steam");
    ASSERT_TRUE(key);
    EXPECT_EQ(set_value(*key, "URL Protocol", string_value("x")).error(),
              Error{result_code::access_denied});
    EXPECT_EQ(delete_tree(Hive::classes_root, "steam").error(), Error{result_code::file_not_found});
}

TEST_F(Desktop, WhenTheStoreHasTheSchemeTheDesktopIsNotAsked) {
    ASSERT_TRUE(set_key_value(Hive::current_user, "Software\\Classes\\storelink", "URL Protocol",
                              string_value("")));
    EXPECT_TRUE(open_key(Hive::classes_root, "storelink"));
    EXPECT_EQ(command_of("storelink"), std::nullopt);
    ASSERT_TRUE(set_key_value(Hive::current_user, "Software\\Classes\\steam\\shell\\open\\command",
                              "", string_value("\"/opt/steam/steam\" %1")));
    EXPECT_EQ(command_of("steam"), "\"/opt/steam/steam\" %1");
}

TEST_F(Desktop, SteamPathFallsBackToTheSteamFolderOfTheHome) {
    constexpr auto steam = "Software\\Valve\\Steam";
    EXPECT_EQ(get_value(Hive::current_user, steam, "SteamPath").error(),
              Error{result_code::file_not_found});
    const struct {
        fs::path folder;
    } places[] = {{".var/app/com.valvesoftware.Steam/.local/share/Steam"}, {".local/share/Steam"}};
    for (const auto& place : places) {
        fs::create_directories(home_ / place.folder);
        EXPECT_EQ(get_value(Hive::current_user, steam, "steampath", accept(ValueType::sz)),
                  string_value((home_ / place.folder).string()));
    }
    // ~/.steam/root is a link to wherever Steam lives; the folder it names is given.
    fs::create_directories(root_ / "steam-elsewhere");
    fs::create_directories(home_ / ".steam");
    fs::create_directory_symlink(root_ / "steam-elsewhere", home_ / ".steam/root");
    EXPECT_EQ(get_value(Hive::current_user, steam, "SteamPath"),
              string_value((root_ / "steam-elsewhere").string()));

    ASSERT_TRUE(set_key_value(Hive::current_user, steam, "ActiveProcessPID", dword_value(0)));
    auto key = open_key(Hive::current_user, steam);
    ASSERT_TRUE(key);
    EXPECT_EQ(value_names(*key), (std::vector<std::string>{"ActiveProcessPID", "SteamPath"}));
    ASSERT_TRUE(set_key_value(Hive::current_user, steam, "SteamPath", string_value("/srv/steam")));
    EXPECT_EQ(get_value(Hive::current_user, steam, "SteamPath"), string_value("/srv/steam"));
}

} // namespace
} // namespace platform::registry

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "desktop-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    platform::registry::desktop_root = pattern;
    platform::registry::make_desktop();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(pattern);
    return result;
}
