/*
 * Checks the folder rules by changing the process's environment and looking at real folders and
 * their modes. ScopedVariable undoes each change when its scope ends, so cases and tests do not
 * affect one another. Most folders live under a fresh root_ that TearDown removes; the runtime
 * fallback is the real one under /tmp. The later tests call ensure_private_folder directly, first
 * where it should succeed and then where it must refuse.
 */
#include "platform/system/known_folders.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::system {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied, because the pointer from getenv may become invalid once the variable is
            // changed.
            old_ = old;
        }
        set(value);
    }
    // A variable that was unset before is unset again, not left empty.
    ~ScopedVariable() { set(old_); }
    // A copy would restore the old value a second time, at the wrong moment.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // No value unsets the variable, while an empty string sets it to empty; the folder rules are
    // tested with both.
    void set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class KnownFolders : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/known-folders-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    // Restores the owner's rights first so that remove_all can enter root_. Errors go into a
    // variable, so a failed clean-up neither throws nor fails the test.
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(root_, fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }
    // lstat does not follow links, so a link in place of a folder would show its own mode. EXPECT
    // is used because ASSERT cannot return from a function with a result.
    mode_t mode_of(const fs::path& path) {
        struct stat status {};
        EXPECT_EQ(lstat(path.c_str(), &status), 0);
        return status.st_mode & 07777;
    }
    fs::path root_;
};

// A value that starts with ROOT is placed under the test's folder, and no value means unset. The
// expected path is relative to root_.
struct XdgCase {
    const char* variable;
    std::optional<std::string> value;
    std::string expected_below_root;
};

TEST_F(KnownFolders, DataAndRoamingFollowTheBaseFolderRules) {
    const XdgCase cases[] = {
        {"XDG_DATA_HOME", "ROOT/data", "data"},
        {"XDG_DATA_HOME", "relative/data", "home/.local/share"},
        {"XDG_DATA_HOME", "", "home/.local/share"},
        {"XDG_DATA_HOME", std::nullopt, "home/.local/share"},
        {"XDG_CONFIG_HOME", "ROOT/config", "config"},
        {"XDG_CONFIG_HOME", "relative", "home/.config"},
        {"XDG_CONFIG_HOME", std::nullopt, "home/.config"},
    };
    // This folder is never created, which shows that the lookups do not need it to exist.
    ScopedVariable home("HOME", (root_ / "home").string());
    for (const auto& c : cases) {
        auto value = c.value;
        if (value && value->starts_with("ROOT")) {
            // Replaces the four letters: "ROOT/data" becomes root_ followed by "/data".
            value = root_.string() + value->substr(4);
        }
        // Ends with the loop body, so the old value is back before the next case.
        ScopedVariable variable(c.variable, value);
        const auto folder = std::string(c.variable) == "XDG_DATA_HOME" ? local_data_folder()
                                                                       : roaming_data_folder();
        ASSERT_TRUE(folder.has_value()) << folder.error();
        EXPECT_EQ(*folder, root_ / c.expected_below_root)
            << c.variable << "=" << value.value_or("");
    }
}

TEST_F(KnownFolders, WithoutHomeTheUserListNamesTheHomeFolder) {
    ScopedVariable home("HOME", std::nullopt);
    // Must be unset too, or its value would answer before the home folder is looked up.
    ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
    const auto folder = roaming_data_folder();
    ASSERT_TRUE(folder.has_value()) << folder.error();
    // The home folder depends on the account that runs the test, so only the shape of the path is
    // checked.
    EXPECT_TRUE(folder->is_absolute());
    EXPECT_EQ(folder->filename(), ".config");
}

TEST_F(KnownFolders, RuntimeFolderIsXdgRuntimeDirOnlyWhenPrivate) {
    // Lies outside root_, so TearDown does not remove it.
    const auto fallback = fs::path("/tmp") / ("runtime-" + std::to_string(geteuid()));
    const auto private_dir = root_ / "private";
    const auto open_dir = root_ / "open";
    fs::create_directory(private_dir);
    fs::create_directory(open_dir);
    // chmod sets the exact modes, since those from create_directory depend on the umask.
    chmod(private_dir.c_str(), 0700);
    chmod(open_dir.c_str(), 0755);

    // Only the first folder qualifies. The second exists and belongs to this user, so its 0755
    // mode alone rules it out.
    const std::pair<std::optional<std::string>, fs::path> cases[] = {
        {private_dir.string(), private_dir},
        {open_dir.string(), fallback},
        {(root_ / "missing").string(), fallback},
        {"relative/run", fallback},
        {std::nullopt, fallback},
    };
    for (const auto& [value, expected] : cases) {
        ScopedVariable runtime("XDG_RUNTIME_DIR", value);
        const auto folder = runtime_folder();
        ASSERT_TRUE(folder.has_value()) << folder.error();
        EXPECT_EQ(*folder, expected) << value.value_or("(unset)");
        EXPECT_EQ(mode_of(*folder), 0700u);
    }
    EXPECT_EQ(mode_of(open_dir), 0755u) << "a foreign XDG_RUNTIME_DIR is never changed";
}

TEST_F(KnownFolders, TemporaryFolderIsPrivateAndBelowTmpdir) {
    // With root_ as the base, the folder made here is removed by TearDown.
    ScopedVariable tmpdir("TMPDIR", root_.string());
    const auto folder = temporary_folder();
    ASSERT_TRUE(folder.has_value()) << folder.error();
    EXPECT_EQ(*folder, root_ / ("tmp-" + std::to_string(geteuid())));
    EXPECT_EQ(mode_of(*folder), 0700u);
}

TEST_F(KnownFolders, PrivateFolderIsMadeOrTightened) {
    const auto made = root_ / "made";
    ASSERT_TRUE(ensure_private_folder(made).has_value());
    EXPECT_EQ(mode_of(made), 0700u);

    const auto loose = root_ / "loose";
    fs::create_directory(loose);
    // Opened to everyone on purpose, so that 0700 afterwards can only come from the call.
    chmod(loose.c_str(), 0777);
    ASSERT_TRUE(ensure_private_folder(loose).has_value());
    EXPECT_EQ(mode_of(loose), 0700u);
}

TEST_F(KnownFolders, PrivateFolderRefusesLinksFilesAndMissingParents) {
    const auto target = root_ / "target";
    fs::create_directory(target);
    // If the link were followed, this mode would be tightened to 0700 and the last check would
    // notice.
    chmod(target.c_str(), 0755);
    fs::create_directory_symlink(target, root_ / "link");
    std::FILE* file = std::fopen((root_ / "file").c_str(), "w");
    std::fclose(file);

    // For "link" and "file" mkdir reports that the name exists, and opening it as a folder then
    // fails. "no/such/parent" already fails in mkdir, which does not create parents.
    for (const char* name : {"link", "file", "no/such/parent"}) {
        const auto result = ensure_private_folder(root_ / name);
        ASSERT_FALSE(result.has_value()) << name;
        EXPECT_NE(result.error().find((root_ / name).string()), std::string::npos)
            << result.error();
        EXPECT_NE(result.error().find("(os error"), std::string::npos) << result.error();
    }
    EXPECT_EQ(mode_of(target), 0755u) << "the link's target is left alone";
}

TEST_F(KnownFolders, PrivateFolderOfAnotherUserIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder away";
    }
    const auto foreign = root_ / "foreign";
    fs::create_directory(foreign);
    // Root may open the folder whoever owns it, so the comparison of owners is what has to refuse
    // it.
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    const auto result = ensure_private_folder(foreign);
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find("belongs to user 65534"), std::string::npos) << result.error();
}

} // namespace
} // namespace platform::system
