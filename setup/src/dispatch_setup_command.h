#pragma once

#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"
#include "setup/src/setup_commands.h"

#include <optional>
#include <string_view>

namespace tindleway::setup {

/// The setup program's four commands.
enum class SetupCommand { launch, install, open_page, setup_info };

/// The command of a name: compared by length first, then byte for byte, case-sensitively.
std::optional<SetupCommand> match_setup_command(std::string_view name) noexcept;

/// The handler of the page's program commands: runs `setup_info`, `launch` and `open_page` in
/// the call and `install` on the worker pool's blocking side; false for any other name, which
/// the framework refuses with "Command {} not found".
bool dispatch_setup_command(const InstallRuns& installs, platform::webview::App& app,
                            platform::webview::Invoke&& call);

} // namespace tindleway::setup
