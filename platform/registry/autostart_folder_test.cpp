#include "platform/registry/autostart_folder.h"
#include "platform/registry/registry.h"
#include "platform/registry/temporary_stores.h"

#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::registry {
namespace {

namespace fs = std::filesystem;
constexpr auto run_key = run_key_path;
constexpr auto sz = accept(ValueType::sz);

Error error_of(const auto& result) {
    return result ? Error{result_code::success} : result.error();
}

std::string read_file(const fs::path& file) {
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

class AutostartFolder : public TemporaryStores {
protected:
    void write_entry(const std::string& name, const std::string& text) {
        fs::create_directories(autostart_dir_);
        std::ofstream(autostart_dir_ / (name + ".desktop")) << text;
    }
};

TEST_F(AutostartFolder, AStringValueIsAnApplicationEntryThatReadsBackAsWritten) {
    const std::string command = R"("/opt/tindle way/tindleway" --minimized)";
    ASSERT_TRUE(set_key_value(Hive::current_user, run_key, "Tindleway", string_value(command)));
    EXPECT_EQ(read_file(autostart_dir_ / "Tindleway.desktop"),
              "[Desktop Entry]\nType=Application\nName=Tindleway\n"
              "Exec=\"/opt/tindle way/tindleway\" --minimized\n");
    EXPECT_EQ(get_value(Hive::current_user, run_key, "tindleway", sz), string_value(command));
    // Rewriting keeps one entry, in the file first written.
    ASSERT_TRUE(set_key_value(Hive::current_user, run_key, "TINDLEWAY", string_value("/bin/true")));
    EXPECT_EQ(get_value(Hive::current_user, run_key, "Tindleway", sz),
              string_value("\"/bin/true\""));
    auto key = open_key(Hive::current_user, run_key);
    ASSERT_TRUE(key);
    EXPECT_EQ(value_names(*key), std::vector<std::string>{"Tindleway"});
    // No store was needed.
    EXPECT_FALSE(fs::exists(user_dir_));
}

TEST_F(AutostartFolder, DeletingRemovesTheEntryAndASecondDeleteFindsNothing) {
    ASSERT_TRUE(set_key_value(Hive::current_user, run_key, "Tindleway", string_value("/bin/x")));
    write_entry("Other", "[Desktop Entry]\nType=Application\nExec=other\n");
    EXPECT_EQ(error_of(delete_key_value(Hive::current_user, run_key, "Tindleway")),
              Error{result_code::success});
    EXPECT_FALSE(fs::exists(autostart_dir_ / "Tindleway.desktop"));
    EXPECT_EQ(error_of(delete_key_value(Hive::current_user, run_key, "Tindleway")),
              Error{result_code::file_not_found});
    EXPECT_EQ(get_value(Hive::current_user, run_key, "Other", sz), string_value("\"other\""));
    // The folder holds other programs' entries: it is never deleted as a key.
    EXPECT_EQ(error_of(delete_tree(Hive::current_user, run_key)),
              Error{result_code::access_denied});
    EXPECT_TRUE(fs::exists(autostart_dir_ / "Other.desktop"));
}

TEST_F(AutostartFolder, WithoutTheFolderTheKeyIsMissingUntilAWriteMakesIt) {
    EXPECT_EQ(error_of(open_key(Hive::current_user, run_key)), Error{result_code::file_not_found});
    EXPECT_EQ(error_of(delete_key_value(Hive::current_user, run_key, "Tindleway")),
              Error{result_code::file_not_found});
    EXPECT_EQ(error_of(open_key(Hive::current_user, std::string(run_key) + "\\Sub")),
              Error{result_code::file_not_found});
    ASSERT_TRUE(set_key_value(Hive::current_user, run_key, "Tindleway", string_value("/bin/x")));
    EXPECT_TRUE(fs::is_directory(autostart_dir_));
}

TEST_F(AutostartFolder, AnEntryTheSessionWouldNotStartIsAValueOfAnotherType) {
    const std::string entries[] = {
        "[Desktop Entry]\nType=Application\nExec=/bin/x\nHidden=true\n",
        "[Desktop Entry]\nType=Application\nExec=/bin/x\nHidden=maybe\n",
        "[Desktop Entry]\nType=Link\nURL=https://x.test/\n",
        "[Desktop Entry]\nType=Application\nName=No command\n",
        "[Desktop Entry]\nType=Application\nExec=/bin/x %z\n",
        "[Desktop Entry]\nType=Application\nExec=\"/bin/x\n",
        "[Other]\nType=Application\nExec=/bin/x\n",
        "not a key file at all\n",
    };
    for (const auto& text : entries) {
        write_entry("Tindleway", text);
        EXPECT_EQ(error_of(get_value(Hive::current_user, run_key, "Tindleway", sz)),
                  Error{result_code::unsupported_type})
            << text;
        const auto raw = get_value(Hive::current_user, run_key, "Tindleway");
        ASSERT_TRUE(raw);
        EXPECT_EQ(raw->type, ValueType::none);
        EXPECT_EQ(std::string(raw->data.begin(), raw->data.end()), text);
    }
    // Writing the string value makes the entry well-formed again.
    ASSERT_TRUE(set_key_value(Hive::current_user, run_key, "Tindleway", string_value("/bin/x")));
    EXPECT_EQ(get_value(Hive::current_user, run_key, "Tindleway", sz), string_value("\"/bin/x\""));
    EXPECT_EQ(get_value(Hive::current_user, run_key, "Tindleway", sz), string_value("\"/bin/x\""));
    write_entry("Shown", "[Desktop Entry]\nType=Application\nExec=/bin/y\nHidden=false\n");
    EXPECT_EQ(get_value(Hive::current_user, run_key, "Shown", sz), string_value("\"/bin/y\""));
}

TEST_F(AutostartFolder, WhatAnEntryCannotHoldIsRefusedAndWritesNothing) {
    const struct {
        std::string name;
        Value value;
        std::int32_t code;
    } cases[] = {
        {"Tindleway", dword_value(1), result_code::unsupported_type},
        {"Tindleway", string_value("%PATH%\\x", ValueType::expand_sz),
         result_code::unsupported_type},
        {"Tindleway", string_value(""), result_code::invalid_parameter},
        {"Tindleway", string_value(std::string("/bin/x\0--y", 10)), result_code::invalid_parameter},
        {"", string_value("/bin/x"), result_code::invalid_parameter},
        {"a/b", string_value("/bin/x"), result_code::invalid_parameter},
        {std::string(300, 'n'), string_value("/bin/x"), result_code::invalid_parameter},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_of(set_key_value(Hive::current_user, run_key, c.name, c.value)),
                  Error{c.code})
            << c.name;
    }
    EXPECT_TRUE(fs::is_empty(autostart_dir_));
}

// Root passes every permission check, so the refusal is tried as another user.
TEST_F(AutostartFolder, AFolderThatRefusesWritingGivesAccessDenied) {
    ASSERT_TRUE(set_key_value(Hive::current_user, run_key, "Tindleway", string_value("/bin/old")));
    fs::permissions(autostart_dir_, fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    for (const auto& folder : {root_, home_, home_ / ".config"}) {
        fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
    }
    chmod((autostart_dir_ / "Tindleway.desktop").c_str(), 0644);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                               setresuid(65534, 65534, 65534) != 0)) {
            _exit(90);
        }
        const auto set =
            set_key_value(Hive::current_user, run_key, "Tindleway", string_value("/bin/new"));
        const auto gone = delete_key_value(Hive::current_user, run_key, "Tindleway");
        const auto read = get_value(Hive::current_user, run_key, "Tindleway", sz);
        const bool as_expected = error_of(set) == Error{result_code::access_denied} &&
                                 error_of(gone) == Error{result_code::access_denied} &&
                                 read == string_value("\"/bin/old\"");
        _exit(as_expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(AutostartFolder, TheConfigurationFolderSettingIsFollowed) {
    const auto config = root_ / "elsewhere";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ASSERT_TRUE(set_key_value(Hive::current_user, run_key, "Tindleway", string_value("/bin/x")));
    EXPECT_TRUE(fs::exists(config / "autostart/Tindleway.desktop"));
    EXPECT_FALSE(fs::exists(autostart_dir_));
}

} // namespace
} // namespace platform::registry
