#include "setup/src/carried_reg_tool.h"

#include "tools/reg/reg_program.h"

#include <string_view>
#include <vector>

namespace tindleway::setup {

RegTool carried_reg_tool() {
    // The kernel's name for our own file still works when the downloaded file was moved.
    return {"/proc/self/exe", std::string(reg_tool_name)};
}

std::optional<int> run_as_carried_tool(int argc, char** argv) {
    if (argc < 1 || std::filesystem::path(argv[0]).filename() != reg_tool_name) {
        return std::nullopt;
    }
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return reg_tool::run_reg_program(arguments);
}

} // namespace tindleway::setup
