#pragma once

#include "platform/registry/registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tindleway::games {

/// A test's own machine: a fresh folder for launcher files, with both registry stores inside it.
/// Everything in it is removed when the test ends.
class ScratchMachine : public ::testing::Test {
protected:
    ScratchMachine() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "games-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch folder");
        }
        root_ = pattern;
        ::setenv("REGISTRY_USER_DIR", path("registry-user").c_str(), 1);
        ::setenv("REGISTRY_MACHINE_DIR", path("registry-machine").c_str(), 1);
    }
    ~ScratchMachine() override {
        ::unsetenv("REGISTRY_USER_DIR");
        ::unsetenv("REGISTRY_MACHINE_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    /// The absolute path of a file or folder in the scratch folder.
    std::string path(std::string_view relative) const {
        return root_ + "/" + std::string(relative);
    }

    /// Writes a file, making its folders; gives its absolute path.
    std::string write(std::string_view relative, std::string_view content) const {
        const std::string file = path(relative);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    /// Makes a folder with its parents; gives its absolute path.
    std::string make_folder(std::string_view relative) const {
        const std::string folder = path(relative);
        std::filesystem::create_directories(folder);
        return folder;
    }

private:
    std::string root_;
};

} // namespace tindleway::games
