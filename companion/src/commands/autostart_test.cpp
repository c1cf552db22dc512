#include "companion/src/commands/autostart.h"
#include "platform/registry/autostart_folder.h"
#include "platform/registry/temporary_stores.h"
#include "platform/system/program_path.h"

#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tindleway {
namespace {

namespace fs = std::filesystem;
namespace registry = platform::registry;

std::string read(const fs::path& file) {
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

class Autostart : public registry::TemporaryStores {
protected:
    fs::path entry() const { return autostart_dir_ / "Tindleway.desktop"; }
};

TEST_F(Autostart, OnWritesAnEntryThatStartsThisProgramMinimized) {
    EXPECT_EQ(set_autostart(true), true);
    EXPECT_EQ(set_autostart(true), true);
    const auto program = platform::system::current_program_path().value();
    EXPECT_NE(read(entry()).find("\nExec=" + program.string() + " --minimized\n"),
              std::string::npos)
        << read(entry());
    EXPECT_TRUE(read_autostart());
}

TEST_F(Autostart, OffTwiceAnswersFalseBothTimes) {
    EXPECT_EQ(set_autostart(false), false);
    ASSERT_EQ(set_autostart(true), true);
    EXPECT_EQ(set_autostart(false), false);
    EXPECT_EQ(set_autostart(false), false);
    EXPECT_FALSE(fs::exists(entry()));
}

TEST_F(Autostart, AnEntryOfAnotherKindIsOffUntilOnReplacesIt) {
    for (const auto* text : {"[Desktop Entry]\nType=Application\nExec=/bin/x\nHidden=true\n",
                             "[Desktop Entry]\nType=Link\n", "garbage"}) {
        fs::create_directories(autostart_dir_);
        std::ofstream(entry()) << text;
        EXPECT_FALSE(read_autostart()) << text;
        EXPECT_EQ(set_autostart(true), true) << text;
    }
    // Removed from outside: off at the next call.
    fs::remove(entry());
    EXPECT_FALSE(read_autostart());
}

TEST_F(Autostart, TheDataQuotesAPathWithBlanks) {
    EXPECT_EQ(autostart_command("/opt/tindle way/tindleway"),
              "\"/opt/tindle way/tindleway\" --minimized");
    const auto text = registry::autostart_entry_text(
        "Tindleway", registry::string_value(autostart_command("/opt/tindle way/tindleway")));
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\nExec=\"/opt/tindle way/tindleway\" --minimized\n"), std::string::npos);
}

// Root passes every permission check, so the refusal is tried as another user.
TEST_F(Autostart, AFolderThatRefusesWritingSaysWindowsSaidNoFive) {
    ASSERT_EQ(set_autostart(true), true);
    fs::permissions(autostart_dir_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    for (const auto& folder : {root_, home_, home_ / ".config"}) {
        fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
    }
    fs::permissions(entry(), fs::perms::others_read, fs::perm_options::add);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                               setresuid(65534, 65534, 65534) != 0)) {
            _exit(90);
        }
        const auto off = set_autostart(false);
        const auto on = set_autostart(true);
        const bool as_expected = !off && off.error() == "Windows said no (5)" && !on &&
                                 on.error() == "Windows said no (5)" && read_autostart();
        _exit(as_expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
} // namespace tindleway
