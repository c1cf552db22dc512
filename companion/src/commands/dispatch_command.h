#pragma once

#include "companion/src/commands/command_table.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"

#include <string_view>

namespace tindleway {

/// The row of the command a page names, compared byte for byte after its length; null when the
/// name is none of them. Copies and allocates nothing.
const Command* match_command(std::string_view name) noexcept;

/// The bridge's handler of the program's own commands: true when it took the call, which its
/// command then answers; false leaves the call unanswered for the bridge to refuse.
bool dispatch_command(platform::webview::App& app, platform::webview::Invoke&& call);

} // namespace tindleway
