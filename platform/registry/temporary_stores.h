/*
 * Gives registry tests stores of their own by creating a unique folder and naming two subfolders
 * of it in the environment. The subfolders are not created, so a test starts without store files.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace platform::registry {

/// Test fixture: points both hives' stores at a fresh temporary folder and removes it after.
class TemporaryStores : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "registry-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // By now mkdtemp has replaced the X characters in place, so pattern holds the real folder
        // name.
        root_ = pattern;
        user_dir_ = root_ / "user";
        machine_dir_ = root_ / "machine";
        setenv("REGISTRY_USER_DIR", user_dir_.c_str(), 1);
        setenv("REGISTRY_MACHINE_DIR", machine_dir_.c_str(), 1);
    }

    void TearDown() override {
        std::error_code ignored;
        // A test may have narrowed the folder's mode, which could stop the removal.
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root_, ignored);
        unsetenv("REGISTRY_USER_DIR");
        unsetenv("REGISTRY_MACHINE_DIR");
    }

    std::filesystem::path root_, user_dir_, machine_dir_;
};

} // namespace platform::registry
