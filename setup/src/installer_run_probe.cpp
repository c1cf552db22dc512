// Test helper: runs the carried installer as the setup program does and prints the outcome.
// Usage: installer_run_probe silent|wizard. Started as "reg", it is the carried registry tool.
#include "setup/src/carried_reg_tool.h"
#include "setup/src/installer_run.h"
#include "setup/src/uninstall_entry.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    if (const auto code = tindleway::setup::run_as_carried_tool(argc, argv)) {
        return *code;
    }
    if (argc != 2 ||
        (std::string_view(argv[1]) != "silent" && std::string_view(argv[1]) != "wizard")) {
        std::fputs("usage: installer_run_probe silent|wizard\n", stderr);
        return 2;
    }
    std::printf("folder %s\n", tindleway::setup::install_dir().c_str());
    const auto result = tindleway::setup::run_installer(std::string_view(argv[1]) == "silent");
    if (result) {
        std::puts("ok");
    } else {
        std::printf("error %s\n", result.error().c_str());
    }
    return 0;
}
