#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tindleway::setup {

/// How the registry tool is started: a program file and the name it is started under.
struct RegTool {
    std::filesystem::path program;
    /// argv[0] of the tool.
    std::string name;
};

/// The name under which a program that carries the registry tool runs it.
inline constexpr std::string_view reg_tool_name = "reg";

/// The running program itself under the name "reg": the setup program is one downloaded file
/// and the machine has no `reg` of ours, so the program carries the tool.
RegTool carried_reg_tool();

/// When the program was started under the name "reg", runs the registry tool with the
/// arguments after the name, exactly as tools/reg does, and answers its exit code; otherwise
/// none. The first thing that the `main` of a program carrying the tool calls.
std::optional<int> run_as_carried_tool(int argc, char** argv);

} // namespace tindleway::setup
