#pragma once

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace tindleway::setup {

/// A scratch home for one test: its own registry store, data folder and temporary folder.
class InstallTestEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/setup-install-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "registry");
        std::filesystem::create_directories(root_ / "data with blanks");
        std::filesystem::create_directories(root_ / "tmp");
        setenv("REGISTRY_USER_DIR", (root_ / "registry").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data with blanks").c_str(), 1);
        setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path default_folder() const {
        return root_ / "data with blanks" / "Programs" / "Tindleway";
    }

    std::filesystem::path root_;
};

} // namespace tindleway::setup
