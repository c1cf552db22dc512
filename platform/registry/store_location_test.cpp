/*
 * Checks which database path each hive gets as environment variables are set, emptied or removed.
 * The fixture saves the old value before each change and puts it back after the test. The one test
 * moves step by step from the defaults to explicit folders, each step building on the variables
 * left by the one before.
 */
#include "platform/registry/store_location.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace platform::registry {
namespace {

// Restores the variables it changes when the test ends.
class Environment : public ::testing::Test {
protected:
    void set(const char* name, const char* value) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string, because the pointer from getenv may become invalid once setenv
            // changes the variable.
            saved_.emplace_back(name, std::string(old));
        } else {
            saved_.emplace_back(name, std::nullopt);
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    void TearDown() override {
        // Undo the newest change first: REGISTRY_USER_DIR is set three times in the test below,
        // and only its oldest entry holds the value from before.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1)
                       : unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(Environment, StoresFollowTheXdgFoldersUnlessTheirVariablesNameOthers) {
    set("REGISTRY_USER_DIR", nullptr);
    set("REGISTRY_MACHINE_DIR", nullptr);
    set("HOME", "/home/ada");
    set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(store_file(Hive::current_user), "/home/ada/.local/share/registry/current_user.db");
    EXPECT_EQ(store_file(Hive::local_machine), "/var/lib/registry/local_machine.db");

    set("XDG_DATA_HOME", "/data/ada");
    EXPECT_EQ(store_file(Hive::current_user), "/data/ada/registry/current_user.db");
    // Relative values are ignored, as the XDG rules say.
    set("REGISTRY_USER_DIR", "relative");
    set("REGISTRY_MACHINE_DIR", "");
    EXPECT_EQ(store_file(Hive::current_user), "/data/ada/registry/current_user.db");
    EXPECT_EQ(store_file(Hive::local_machine), "/var/lib/registry/local_machine.db");

    set("REGISTRY_USER_DIR", "/tmp/u");
    set("REGISTRY_MACHINE_DIR", "/tmp/m");
    EXPECT_EQ(store_file(Hive::current_user), "/tmp/u/current_user.db");
    EXPECT_EQ(store_file(Hive::local_machine), "/tmp/m/local_machine.db");
}

} // namespace
} // namespace platform::registry
