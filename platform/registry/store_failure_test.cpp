/*
 * Exercises the registry calls against stores that are blocked, read-only, locked by another
 * process or filled with garbage, and checks the result codes and, where a store exists, that its
 * data survives. The failures are brought about through the file system or a child process.
 * Children are used where privileges must be dropped or a lock must be held from outside.
 */
#include "platform/registry/registry.h"
#include "platform/registry/store_location.h"
#include "platform/registry/temporary_stores.h"

#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::registry {
namespace {

constexpr auto entry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tindleway";

std::int32_t code_of(const auto& result) {
    return result ? result_code::success : result.error().code;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class StoreFailure : public TemporaryStores {
protected:
    void seed() {
        ASSERT_TRUE(
            set_key_value(Hive::current_user, entry, "DisplayVersion", string_value("0.1.1")));
    }
    void expect_seed_intact() {
        EXPECT_EQ(get_value(Hive::current_user, entry, "DisplayVersion"), string_value("0.1.1"));
    }
};

TEST_F(StoreFailure, AFolderThatCannotBeMadeRefusesAccess) {
    std::ofstream(root_ / "blocker") << "x";
    // The store's folder would lie beneath a regular file, so it cannot be created whatever the
    // user's rights, root included.
    setenv("REGISTRY_USER_DIR", (root_ / "blocker" / "registry").c_str(), 1);
    EXPECT_EQ(code_of(set_key_value(Hive::current_user, entry, "x", dword_value(1))),
              result_code::access_denied);
    // Reading is expected to treat a store that was never made as a missing value, not as a
    // refusal.
    EXPECT_EQ(code_of(get_value(Hive::current_user, entry, "x")), result_code::file_not_found);
}

// Run as another user than the store's owner, where the mode bits bind even for root.
void drop_to_nobody() {
    // The group goes first, because once setuid has given up root the process may no longer change
    // it. Exit code 100 stays apart from those of the checks, 1 and 10 to 13.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        _exit(100);
    }
}

// Reads succeed and every write is refused; the exit code names the first call that differs.
int use_read_only_store() {
    drop_to_nobody();
    if (code_of(get_value(Hive::current_user, entry, "DisplayVersion")) != 0) {
        return 1;
    }
    // All four calls run before the first check. A wrong code at index 2, deleting the value,
    // exits with 12.
    const std::int32_t codes[] = {
        code_of(set_key_value(Hive::current_user, entry, "x", dword_value(1))),
        code_of(open_key(Hive::current_user, entry, Access::write)),
        code_of(delete_key_value(Hive::current_user, entry, "DisplayVersion")),
        code_of(delete_key(Hive::current_user, entry)),
    };
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        if (codes[i] != result_code::access_denied) {
            return static_cast<int>(10 + i);
        }
    }
    return 0;
}

TEST_F(StoreFailure, AStoreThatCannotBeWrittenRefusesWritesAndStillReads) {
    seed();
    namespace fs = std::filesystem;
    const auto file = store_file(Hive::current_user).value();
    // Others get the search bit on both folders so that the unprivileged child can reach the
    // store, but no write bit at any level.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    fs::permissions(user_dir_,
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(file, fs::perms::owner_read | fs::perms::others_read);
    const auto before = contents(file);

    // The calls run in the death test's child process, so giving up root there leaves this process
    // able to check and clean up.
    EXPECT_EXIT(_exit(use_read_only_store()), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(contents(file), before);
    expect_seed_intact();
}

TEST_F(StoreFailure, AStoreHeldByAnotherWriterRefusesAccessAndRecovers) {
    seed();
    // One pipe tells the parent that the lock is held and the other tells the child to let go, so
    // the order does not depend on timing.
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open(store_file(Hive::current_user).value().c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            _exit(1);
        }
        char byte = 1;
        (void)!write(locked[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Leave with _exit, so the child neither goes on with the test nor runs exit handlers
        // inherited from the parent.
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(locked[0], &byte, 1), 1);

    EXPECT_EQ(code_of(set_key_value(Hive::current_user, entry, "x", dword_value(1))),
              result_code::access_denied);
    // The exclusive lock shuts out readers as well as writers, so even a plain read is refused.
    EXPECT_EQ(code_of(get_value(Hive::current_user, entry, "DisplayVersion")),
              result_code::access_denied);

    ASSERT_EQ(write(release[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {locked[0], locked[1], release[0], release[1]}) {
        close(fd);
    }
    expect_seed_intact();
    EXPECT_EQ(code_of(set_key_value(Hive::current_user, entry, "x", dword_value(1))),
              result_code::success);
}

TEST_F(StoreFailure, AFileThatIsNotAStoreIsReportedAndLeftAlone) {
    std::filesystem::create_directories(user_dir_);
    const auto file = store_file(Hive::current_user).value();
    // These bytes lack the header that starts a SQLite database. The later comparison shows that
    // the refused write did not replace them with a fresh store.
    const std::string garbage(4096, '\x5A');
    std::ofstream(file, std::ios::binary) << garbage;

    EXPECT_EQ(code_of(get_value(Hive::current_user, entry, "x")), result_code::bad_database);
    EXPECT_EQ(code_of(set_key_value(Hive::current_user, entry, "x", dword_value(1))),
              result_code::bad_database);
    EXPECT_EQ(contents(file), garbage);
}

TEST(ErrorText, IsTheSystemMessageAndTheCode) {
    EXPECT_EQ(error_text({result_code::file_not_found}),
              "The system cannot find the file specified. (os error 2)");
    EXPECT_EQ(error_text({result_code::access_denied}), "Access is denied. (os error 5)");
}

} // namespace
} // namespace platform::registry
