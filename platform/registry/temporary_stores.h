/*
 * Gives each test a private folder tree and points environment variables at it. SetUp records HOME
 * and XDG_CONFIG_HOME before changing them, and TearDown puts them back after deleting the tree.
 * The environment belongs to the whole process, so tests using this fixture must not run side by
 * side in one process.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::registry {

/// Test fixture: points both hives' stores, and the home and configuration folders that the
/// desktop's own keys live in, at a fresh temporary folder, and removes it after.
class TemporaryStores : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the string must be writable and holds the
        // real path only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "registry-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        user_dir_ = root_ / "user";
        machine_dir_ = root_ / "machine";
        home_ = root_ / "home";
        autostart_dir_ = home_ / ".config/autostart";
        std::filesystem::create_directory(home_);
        setenv("REGISTRY_USER_DIR", user_dir_.c_str(), 1);
        setenv("REGISTRY_MACHINE_DIR", machine_dir_.c_str(), 1);
        // The old value is copied because a later setenv may invalidate getenv's pointer; nullopt
        // keeps an unset variable distinct from an empty one.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value)
                                                       : std::nullopt);
        }
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }

    void TearDown() override {
        std::error_code ignored;
        // A folder left without write permission would stop remove_all from emptying it; a missing
        // folder only sets the ignored error.
        for (const auto& folder : {root_, autostart_dir_}) {
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
        }
        std::filesystem::remove_all(root_, ignored);
        unsetenv("REGISTRY_USER_DIR");
        unsetenv("REGISTRY_MACHINE_DIR");
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

    std::filesystem::path root_, user_dir_, machine_dir_, home_, autostart_dir_;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace platform::registry
