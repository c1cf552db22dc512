// The framework's tests run in the real engine, inside the test environment. Listing them needs
// no display, so test discovery runs this binary as it is; a run enters the environment itself,
// and when the environment cannot start, its reasons are the test's own output.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Set for the run inside, which the environment passes on.
constexpr const char* inside_marker = "WEBVIEW_TEST_IN_ENVIRONMENT";

bool lists_only(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--gtest_list_tests") {
            return true;
        }
    }
    return false;
}

[[noreturn]] void enter_environment(int argc, char** argv) {
    std::error_code error;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(stderr, "cannot find this test program: %s\n", error.message().c_str());
        std::exit(1);
    }
    std::vector<char*> command{const_cast<char*>(WEBVIEW_TEST_ENVIRONMENT),
                               const_cast<char*>("--test"), self.data()};
    command.insert(command.end(), argv + 1, argv + argc);
    command.push_back(nullptr);
    setenv(inside_marker, "1", 1);
    execv(command[0], command.data());
    std::fprintf(stderr, "cannot start the test environment %s: %s\n", command[0],
                 std::strerror(errno));
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    if (!lists_only(argc, argv) && !std::getenv(inside_marker)) {
        enter_environment(argc, argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
