#include "platform/registry/registry.h"
#include "platform/registry/store_location.h"
#include "platform/registry/temporary_stores.h"

#include <sys/wait.h>
#include <unistd.h>

namespace platform::registry {
namespace {

constexpr auto settings_key = "Software\\Example\\Settings";

// Reduces a result of whatever value type to its error, with success for a good one, so that one
// EXPECT_EQ covers both outcomes and shows the code on a mismatch.
Error error_of(const auto& result) {
    return result ? Error{result_code::success} : result.error();
}

class Registry : public TemporaryStores {};

TEST_F(Registry, ReadingAStoreThatDoesNotExistIsNotFoundAndCreatesNothing) {
    EXPECT_EQ(error_of(open_key(Hive::current_user, settings_key)),
              Error{result_code::file_not_found});
    EXPECT_EQ(error_of(get_value(Hive::local_machine, "Software", "x")),
              Error{result_code::file_not_found});
    EXPECT_EQ(error_of(open_key(Hive::classes_root, "steam")), Error{result_code::file_not_found});
    EXPECT_EQ(error_of(delete_key_value(Hive::current_user, settings_key, "Tindleway")),
              Error{result_code::file_not_found});
    EXPECT_FALSE(std::filesystem::exists(user_dir_));
    EXPECT_FALSE(std::filesystem::exists(machine_dir_));
}

TEST_F(Registry, TheFirstWriteMakesTheStoreTheUsersFolderPrivate) {
    ASSERT_TRUE(set_key_value(Hive::current_user, settings_key, "Tindleway", string_value("x")));
    ASSERT_TRUE(set_key_value(Hive::local_machine, "Software", "x", string_value("x")));
    EXPECT_TRUE(std::filesystem::is_regular_file(store_file(Hive::current_user).value()));
    EXPECT_EQ(std::filesystem::status(user_dir_).permissions(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::is_regular_file(store_file(Hive::local_machine).value()));
}

// The second write spells key and value differently, yet must replace the data of the first and
// leave its spelling in place.
TEST_F(Registry, KeyAndValueNamesIgnoreAsciiCaseAndKeepTheirFirstSpelling) {
    ASSERT_TRUE(set_key_value(Hive::current_user, "Software\\Valve\\Steam", "SteamPath",
                              string_value("/home/u/.steam")));
    ASSERT_TRUE(set_key_value(Hive::current_user, "SOFTWARE\\valve\\STEAM", "STEAMPATH",
                              string_value("/srv/steam")));

    auto value = get_value(Hive::current_user, "software\\VALVE\\steam", "steampath");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, string_value("/srv/steam"));

    auto software = open_key(Hive::current_user, "SOFTWARE");
    ASSERT_TRUE(software);
    // The handle reports the caller's spelling, while the listings below give the stored one.
    EXPECT_EQ(software->path(), "SOFTWARE");
    // Had "valve" been taken for a new key, two names would be listed here.
    EXPECT_EQ(subkey_names(*software), std::vector<std::string>{"Valve"});
    auto steam = open_key(*software, "valve\\steam");
    ASSERT_TRUE(steam);
    EXPECT_EQ(value_names(*steam), std::vector<std::string>{"SteamPath"});
    // Only ASCII letters fold: "É" and "é" are two names.
    ASSERT_TRUE(set_key_value(Hive::current_user, "Software", "\xC3\x89", dword_value(1)));
    // In UTF-8 the two letters are C3 89 and C3 A9; neither byte of either is ASCII, so folding
    // leaves them different.
    EXPECT_EQ(error_of(get_value(Hive::current_user, "Software", "\xC3\xA9")),
              Error{result_code::file_not_found});
}

TEST_F(Registry, ReadsHonourTheTypeRestriction) {
    ASSERT_TRUE(set_key_value(Hive::current_user, settings_key, "Tindleway", dword_value(1)));
    ASSERT_TRUE(set_key_value(Hive::current_user, settings_key, "Other",
                              string_value("%HOME%\\x", ValueType::expand_sz)));
    struct Case {
        const char* name;
        TypeMask accepted;
        std::int32_t code;
    };
    const Case cases[] = {
        {"Tindleway", accept(ValueType::sz), result_code::unsupported_type},
        {"Tindleway", accept(ValueType::dword), result_code::success},
        {"Tindleway", accept(ValueType::sz) | accept(ValueType::dword), result_code::success},
        {"Tindleway", accept_any, result_code::success},
        {"Other", accept(ValueType::sz), result_code::unsupported_type},
        {"Other", accept(ValueType::sz) | accept(ValueType::expand_sz), result_code::success},
        {"Missing", accept(ValueType::sz), result_code::file_not_found},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_of(get_value(Hive::current_user, settings_key, c.name, c.accepted)),
                  Error{c.code})
            << c.name << " " << c.accepted;
    }
}

TEST_F(Registry, DataComesBackExactlyAsStored) {
    // The empty string in the middle would expose code that takes it for the end of the list.
    const std::vector<std::string> lines{"one", "", "tw\xC3\xB6"};
    // The samples aim at likely losses: zero bytes inside and at the end of binary data, empty
    // data, and a number whose eight bytes all differ, so that a changed byte order shows.
    const std::vector<Value> values{
        string_value("C:\\Program Files\\Steam\\steam.exe"),
        string_value(""),
        multi_string_value(lines),
        dword_big_endian_value(1),
        qword_value(0x1122334455667788),
        binary_value(std::vector<std::uint8_t>{0, 0xFF, 0}),
        binary_value({}),
        // Text without its NUL is kept as written, as Windows keeps it.
        Value{ValueType::sz, {'a', 0}},
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Each sample gets its own name, v0, v1 and so on, so none replaces another.
        const auto name = "v" + std::to_string(i);
        ASSERT_TRUE(set_key_value(Hive::local_machine, "Software\\Test", name, values[i]));
        EXPECT_EQ(get_value(Hive::local_machine, "Software\\Test", name), values[i]) << name;
    }
}

// The empty name works like the others: it can be written, read under a type mask and listed.
TEST_F(Registry, TheDefaultValueHasTheEmptyName) {
    const auto command = "Software\\Classes\\steam\\shell\\open\\command";
    ASSERT_TRUE(set_key_value(Hive::current_user, command, "", string_value("\"/bin/steam\" %1")));
    auto key = open_key(Hive::current_user, command);
    ASSERT_TRUE(key);
    EXPECT_EQ(get_value(*key, "", accept(ValueType::sz)), string_value("\"/bin/steam\" %1"));
    EXPECT_EQ(value_names(*key), std::vector<std::string>{""});
}

TEST_F(Registry, DeletingAValueTwiceFindsNothingTheSecondTime) {
    ASSERT_TRUE(set_key_value(Hive::current_user, settings_key, "Tindleway", string_value("x")));
    ASSERT_TRUE(set_key_value(Hive::current_user, settings_key, "Other", string_value("y")));
    EXPECT_EQ(error_of(delete_key_value(Hive::current_user, settings_key, "TINDLEWAY")),
              Error{result_code::success});
    EXPECT_EQ(error_of(delete_key_value(Hive::current_user, settings_key, "Tindleway")),
              Error{result_code::file_not_found});
    EXPECT_EQ(error_of(delete_key_value(Hive::current_user, "Software\\Missing", "Tindleway")),
              Error{result_code::file_not_found});
    EXPECT_EQ(get_value(Hive::current_user, settings_key, "Other"), string_value("y"));
}

TEST_F(Registry, DeletingAKeyTakesItsValuesAndRefusesWhileItHasSubkeys) {
    const auto entry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tindleway";
    ASSERT_TRUE(set_key_value(Hive::current_user, entry, "DisplayVersion", string_value("0.1.1")));
    ASSERT_TRUE(
        set_key_value(Hive::current_user, entry, "InstallLocation", string_value("\"/x\"")));

    // Software\Microsoft still holds Windows, so the plain deletion is refused; delete_tree
    // removes the same key further down.
    EXPECT_EQ(error_of(delete_key(Hive::current_user, "Software\\Microsoft")),
              Error{result_code::access_denied});
    EXPECT_EQ(error_of(delete_key(Hive::current_user, entry)), Error{result_code::success});
    EXPECT_EQ(error_of(open_key(Hive::current_user, entry)), Error{result_code::file_not_found});
    // The second deletion fails while opening the key, so it reports file_not_found and not
    // key_deleted.
    EXPECT_EQ(error_of(delete_key(Hive::current_user, entry)), Error{result_code::file_not_found});

    // A key made again under the old name starts empty.
    ASSERT_TRUE(create_key(Hive::current_user, entry));
    // Values left behind by the deleted key would turn up here.
    EXPECT_EQ(error_of(get_value(Hive::current_user, entry, "DisplayVersion")),
              Error{result_code::file_not_found});

    EXPECT_EQ(error_of(delete_tree(Hive::current_user, "Software\\Microsoft")),
              Error{result_code::success});
    // Windows lay below the deleted key and must be gone with it, while the parent, Software,
    // stays.
    EXPECT_EQ(error_of(open_key(Hive::current_user, "Software\\Microsoft\\Windows")),
              Error{result_code::file_not_found});
    EXPECT_TRUE(open_key(Hive::current_user, "Software"));
    // The empty path names the hive, which is refused before a store is opened.
    EXPECT_EQ(error_of(delete_key(Hive::current_user, "")), Error{result_code::access_denied});
}

TEST_F(Registry, AHandleSeesItsKeyDeletedAndCannotWriteWhenReadOnly) {
    ASSERT_TRUE(set_key_value(Hive::current_user, settings_key, "Tindleway", string_value("x")));
    auto reader = open_key(Hive::current_user, settings_key);
    auto writer = open_key(Hive::current_user, settings_key, Access::write);
    ASSERT_TRUE(reader && writer);
    EXPECT_EQ(error_of(set_value(*reader, "Tindleway", string_value("y"))),
              Error{result_code::access_denied});
    EXPECT_EQ(error_of(delete_value(*reader, "Tindleway")), Error{result_code::access_denied});

    ASSERT_TRUE(delete_key(Hive::current_user, settings_key));
    EXPECT_EQ(error_of(get_value(*reader, "Tindleway")), Error{result_code::key_deleted});
    EXPECT_EQ(error_of(set_value(*writer, "Tindleway", string_value("y"))),
              Error{result_code::key_deleted});
    EXPECT_EQ(error_of(open_key(Hive::current_user, settings_key)),
              Error{result_code::file_not_found});
}

TEST_F(Registry, MalformedPathsAreRefused) {
    // A single trailing "\" is accepted, in contrast to the paths below.
    ASSERT_TRUE(create_key(Hive::current_user, "Software\\"));
    // A leading, a doubled and a lone separator: each leaves an empty component.
    for (auto path : {"\\Software", "Software\\\\Valve", "\\"}) {
        EXPECT_EQ(error_of(open_key(Hive::current_user, path)),
                  Error{result_code::invalid_parameter})
            << path;
        // The creating call must refuse the path as well, and with the same code, since the path
        // is checked before keys are made.
        EXPECT_EQ(error_of(set_key_value(Hive::current_user, path, "x", dword_value(1))),
                  Error{result_code::invalid_parameter})
            << path;
    }
}

// The machine has "steam" with two values and "roblox" with one; the user has "Steam" with a
// single value that overlaps one of the machine's.
TEST_F(Registry, ClassesRootMergesTheUsersClassesOverTheMachines) {
    ASSERT_TRUE(set_key_value(Hive::local_machine, "Software\\Classes\\steam", "URL Protocol",
                              string_value("")));
    ASSERT_TRUE(set_key_value(Hive::local_machine, "Software\\Classes\\steam", "EditFlags",
                              dword_value(2)));
    ASSERT_TRUE(set_key_value(Hive::local_machine, "Software\\Classes\\roblox", "URL Protocol",
                              string_value("")));
    ASSERT_TRUE(set_key_value(Hive::current_user, "Software\\Classes\\Steam", "url protocol",
                              string_value("user")));

    // Both stores hold this value, and the user's wins although its key and name are spelt
    // differently.
    EXPECT_EQ(get_value(Hive::classes_root, "STEAM", "URL Protocol"), string_value("user"));
    // The user's key exists but lacks this value, so the fallback works for each value and not
    // just for whole keys.
    EXPECT_EQ(get_value(Hive::classes_root, "steam", "EditFlags"), dword_value(2));
    EXPECT_EQ(get_value(Hive::classes_root, "roblox", "URL Protocol"), string_value(""));
    EXPECT_EQ(error_of(open_key(Hive::classes_root, "fivem")), Error{result_code::file_not_found});

    auto steam = open_key(Hive::classes_root, "steam", Access::write);
    ASSERT_TRUE(steam);
    // The machine's "URL Protocol" is hidden by the user's spelling, while "EditFlags" comes from
    // the machine's key.
    EXPECT_EQ(value_names(*steam), (std::vector<std::string>{"EditFlags", "url protocol"}));
    // Writes land in the user's key when it exists, else in the machine's.
    ASSERT_TRUE(set_value(*steam, "EditFlags", dword_value(3)));
    // The user's key now has its own copy with 3, and the machine's keeps 2.
    EXPECT_EQ(get_value(Hive::current_user, "Software\\Classes\\steam", "EditFlags"),
              dword_value(3));
    EXPECT_EQ(get_value(Hive::local_machine, "Software\\Classes\\steam", "EditFlags"),
              dword_value(2));
    // Neither store has this key, so it is made in the machine's and must not appear in the
    // user's.
    ASSERT_TRUE(set_key_value(Hive::classes_root, "minecraft", "URL Protocol", string_value("")));
    EXPECT_TRUE(open_key(Hive::local_machine, "Software\\Classes\\minecraft"));
    EXPECT_EQ(error_of(open_key(Hive::current_user, "Software\\Classes\\minecraft")),
              Error{result_code::file_not_found});

    // The empty path stands for Software\Classes in both stores, so the listing joins their
    // subkeys.
    auto classes = open_key(Hive::classes_root, "");
    ASSERT_TRUE(classes);
    // The order follows the folded names; plain byte order would put "Steam" first.
    EXPECT_EQ(subkey_names(*classes), (std::vector<std::string>{"minecraft", "roblox", "Steam"}));
}

TEST_F(Registry, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int per_process = 150;
    // Runs in a child and never returns. _exit skips the exit handlers and destructors inherited
    // from the parent, and its status is the child's only report.
    const auto write_many = [](char who) {
        for (int i = 0; i < per_process; ++i) {
            // The names a0 to a149 and b0 to b149 never clash, so each lost write leaves a gap
            // that can be found.
            const auto name = std::string(1, who) + std::to_string(i);
            // Each write opens its own connection; both also race to make the same keys.
            const auto key = "Software\\Race\\" + std::to_string(i % 7);
            if (!set_key_value(Hive::current_user, key, name, dword_value(i))) {
                _exit(1);
            }
        }
        _exit(0);
    };
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        // This test opens no store before forking, because a SQLite connection must not be carried
        // into a child process.
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            // The child ends inside this call; if it came back, the first child would go on to
            // fork another.
            write_many(c == 0 ? 'a' : 'b');
        }
    }
    // Both writers must have ended before the results are read.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status, so WIFEXITED is checked first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto race = open_key(Hive::current_user, "Software\\Race");
    ASSERT_TRUE(race);
    // Both processes race to create the keys 0 to 6, and each must exist just once.
    EXPECT_EQ(subkey_names(*race)->size(), 7u);
    for (char who : {'a', 'b'}) {
        for (int i = 0; i < per_process; ++i) {
            const auto name = std::string(1, who) + std::to_string(i);
            // Looks for all 300 values where they were written: a149 belongs in key 2, as 149 % 7
            // is 2, and holds 149.
            EXPECT_EQ(
                get_value(Hive::current_user, "Software\\Race\\" + std::to_string(i % 7), name),
                dword_value(i))
                << name;
        }
    }
}

} // namespace
} // namespace platform::registry
