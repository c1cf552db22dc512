/*
 * Tests protocol detection in two stages. Tables of literals check the two string functions, then
 * is_protocol_registered and game_apps run on the ScratchMachine fixture with real registry values
 * and files. The helpers write below Software\Classes of a single hive while the code reads
 * through the classes root, so these tests also rely on that root showing both the user's and the
 * machine's entries.
 */
#include "companion/src/games/game_apps.h"
#include "companion/src/games/protocol_registration.h"
#include "companion/src/games/test_fixture.h"

namespace tindleway::games {
namespace {

namespace registry = platform::registry;
using registry::Hive;

// The text in double quotes.
std::string in_quotes(std::string_view text) {
    // The parentheses matter: braces would pick the initializer list and make a string of two
    // characters.
    std::string line(1, '"');
    line.append(text).push_back('"');
    return line;
}

TEST(HandlerProgramPath, TakesTheQuotedPartOrTheLineThroughExe) {
    struct Case {
        std::string_view command_line;
        std::optional<std::string_view> expected;
    };
    // An empty pair of quotes gives a present but empty path, while a blank line gives none. The
    // trimming row has U+3000 and U+00A0 around the command, so more than ASCII blanks must go.
    // The last row keeps "run.sh " in front, because an unquoted line is cut after ".exe" and not
    // at a blank.
    const Case cases[] = {
        {"\"C:\\Steam\\steam.exe\" -- \"%1\"", "C:\\Steam\\steam.exe"},
        {"\"C:\\No Close\\app.exe -x", "C:\\No Close\\app.exe -x"},
        {" \t\u3000\"C:\\Trim\\app.exe\" \"%1\"\u00A0\n", "C:\\Trim\\app.exe"},
        {"\"\"", ""},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"C:\\Program Files\\Game Launcher\\launch.exe --uri=%1",
         "C:\\Program Files\\Game Launcher\\launch.exe"},
        {"C:\\GAMES\\LAUNCH.EXE %1", "C:\\GAMES\\LAUNCH.EXE"},
        {"C:\\Games\\Launch.Exe", "C:\\Games\\Launch.Exe"},
        {"/usr/bin/launcher %u", std::nullopt},
        {"run.sh x.exe", "run.sh x.exe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(handler_program_path(c.command_line), c.expected) << c.command_line;
    }
}

TEST(IsCheckableProgramPath, ChecksOnlyAbsolutePathsWithoutReferences) {
    struct Case {
        std::string_view path;
        bool expected;
    };
    // Three bytes are too few and four are enough: "C:\" fails where "C:\a" passes, and "/ab"
    // fails where "/abc" passes. The rows with a leading slash that expect true depend on
    // std::filesystem calling them absolute, as it does on POSIX systems.
    const Case cases[] = {
        {"", false},
        {"C:\\", false},
        {"C:\\a", true},
        {"\\\\server\\share\\a.exe", true},
        {"\\\\?\\C:\\a.exe", true},
        {"\\server\\a.exe", false},
        {"launch.exe", false},
        {"bin\\launch.exe", false},
        {"/usr/games/steam", true},
        {"/abc", true},
        {"/ab", false},
        {"C:\\%ProgramFiles%\\a.exe", false},
        {"/opt/%x/a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_checkable_program_path(c.path), c.expected) << c.path;
    }
}

class ProtocolRegistration : public ScratchMachine {
protected:
    // Takes a whole registry value and not a text, so that a test can store a wrong type.
    void register_protocol(std::string_view scheme, const registry::Value& url_protocol) {
        ASSERT_TRUE(registry::set_key_value(Hive::current_user, classes(scheme), "URL Protocol",
                                            url_protocol));
    }
    // The empty name addresses the key's default value, which is where is_protocol_registered
    // reads the command.
    void set_command(std::string_view scheme, const registry::Value& command) {
        ASSERT_TRUE(registry::set_key_value(
            Hive::current_user, classes(scheme) + "\\shell\\open\\command", "", command));
    }
    static std::string classes(std::string_view scheme) {
        return "Software\\Classes\\" + std::string(scheme);
    }
};

TEST_F(ProtocolRegistration, NeedsAUrlProtocolTextValue) {
    EXPECT_FALSE(is_protocol_registered("steam"));

    ASSERT_TRUE(registry::set_key_value(Hive::current_user, classes("steam"), "Other",
                                        registry::string_value("")));
    // Even with a command in place, a key that lacks "URL Protocol" is no registration.
    set_command("steam", registry::string_value("steam"));
    EXPECT_FALSE(is_protocol_registered("steam"));

    register_protocol("steam", registry::dword_value(1));
    EXPECT_FALSE(is_protocol_registered("steam"));

    // Replaces the number with an empty text. The command is still "steam", which has no ".exe"
    // and so cannot be checked, which leaves the answer true.
    register_protocol("steam", registry::string_value(""));
    EXPECT_TRUE(is_protocol_registered("steam"));
}

// Covers three things at once: the machine hive is seen through the classes root, an expand_sz
// value counts as text, and "FiveM" finds the key "fivem".
TEST_F(ProtocolRegistration, MachineWideRegistrationCounts) {
    ASSERT_TRUE(
        registry::set_key_value(Hive::local_machine, classes("fivem"), "URL Protocol",
                                registry::string_value("", registry::ValueType::expand_sz)));
    EXPECT_TRUE(is_protocol_registered("FiveM"));
}

TEST_F(ProtocolRegistration, UncheckableCommandsCountAsInstalled) {
    register_protocol("roblox", registry::string_value(""));
    EXPECT_TRUE(is_protocol_registered("roblox")); // no command key

    ASSERT_TRUE(registry::set_key_value(Hive::current_user,
                                        classes("roblox") + "\\shell\\open\\command", "NotDefault",
                                        registry::string_value("x")));
    EXPECT_TRUE(is_protocol_registered("roblox")); // no default value

    const std::string missing = path("gone/launcher.exe");
    // A number is no text, so the command reads as absent.
    set_command("roblox", registry::dword_value(0));
    EXPECT_TRUE(is_protocol_registered("roblox"));
    // The lines stop at different steps. "launcher.exe" is cut out but is not absolute, the empty
    // and blank lines and the last one contain no ".exe", and the quoted path is refused for its
    // percent signs.
    for (const std::string& line :
         {std::string("launcher.exe %1"), std::string(""), std::string("   "),
          in_quotes(path("%APPDATA%/x.exe")), std::string("/usr/bin/roblox-launcher %u")}) {
        set_command("roblox", registry::string_value(line));
        EXPECT_TRUE(is_protocol_registered("roblox")) << line;
    }
}

TEST_F(ProtocolRegistration, AnAbsoluteProgramMustBeAnExistingFile) {
    register_protocol("minecraft", registry::string_value(""));
    // The folder names contain blanks, so the unquoted row below passes only if the path runs
    // through ".exe".
    const std::string program = write("Program Files/Mine Launcher/launch.exe", "");
    const std::string shouted = write("GAMES/LAUNCH.EXE", "");
    struct Case {
        std::string command_line;
        bool expected;
    };
    // The quoted "Program Files" row names a folder that exists, yet expects false because the
    // program must be a file.
    const Case cases[] = {
        {in_quotes(program) + " \"--uri\" \"%1\"", true},
        {"\t " + in_quotes(program) + "  ", true},
        {program + " --uri %1", true},
        {shouted + " %1", true},
        {std::string(1, '"').append(program), true},
        {in_quotes(path("gone/launch.exe")) + " \"%1\"", false},
        {path("gone/launch.exe") + " %1", false},
        {in_quotes(path("Program Files")), false},
        {"\"/usr/games/gone-for-good\" %u", false},
        {"\"\\\\server\\share\\launch.exe\" %1", false},
        {"C:\\Games\\launch.exe %1", false},
    };
    for (const Case& c : cases) {
        set_command("minecraft", registry::string_value(c.command_line));
        EXPECT_EQ(is_protocol_registered("minecraft"), c.expected) << c.command_line;
    }

    set_command("minecraft", registry::string_value(in_quotes(program)));
    EXPECT_TRUE(is_protocol_registered("minecraft"));
    // The registry stays as it was; removing the file alone turns the answer, so the disk is
    // looked at on each call.
    std::filesystem::remove(program);
    EXPECT_FALSE(is_protocol_registered("minecraft"));
}

TEST_F(ProtocolRegistration, GameAppsAnswersAllFiveInOrder) {
    // Comparing the dumped text fixes the order of the keys as well as their values.
    EXPECT_EQ(game_apps().dump(),
              R"({"steam":false,"epic":false,"roblox":false,"fivem":false,"minecraft":false})");

    register_protocol("com.epicgames.launcher", registry::string_value(""));
    register_protocol("roblox", registry::string_value(""));
    EXPECT_EQ(game_apps().dump(),
              R"({"steam":false,"epic":true,"roblox":true,"fivem":false,"minecraft":false})");
}

TEST_F(ProtocolRegistration, ADamagedStoreRegistersNothing) {
    // Neither store file holds a usable database, and the lookups must still answer false for all
    // five.
    write("registry-user/current_user.db", "not a database, only text");
    write("registry-machine/local_machine.db", std::string(4096, '\xFF'));
    EXPECT_EQ(game_apps().dump(),
              R"({"steam":false,"epic":false,"roblox":false,"fivem":false,"minecraft":false})");
}

TEST_F(ProtocolRegistration, RobloxPlayerAloneIsEnough) {
    register_protocol("roblox-player", registry::string_value(""));
    // A "roblox" key that would answer false if it were looked at.
    register_protocol("roblox", registry::string_value(""));
    set_command("roblox", registry::string_value(in_quotes(path("gone.exe"))));
    // Shows that "roblox" alone answers false, so the true below has to come from "roblox-player".
    EXPECT_FALSE(is_protocol_registered("roblox"));
    EXPECT_TRUE(game_apps()["roblox"].get<bool>());
}

} // namespace
} // namespace tindleway::games
