#pragma once

#include "companion/src/commands/command_args.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"

#include <expected>
#include <filesystem>
#include <string>

namespace tindleway {

/// The autostart value's name under the current user's Run key: the product name.
inline constexpr std::string_view autostart_value_name = "Tindleway";

/// Whether the autostart value exists as a plain string value; its content is not looked at.
bool read_autostart();

/// The autostart value's data for a program file: the quoted path, then " --minimized".
std::string autostart_command(const std::filesystem::path& program);

/// Turns autostart on for the running program file, or off; answers the state read back, or the
/// program-path lookup's error text, or "Windows said no ({})" with the registry's result code.
std::expected<bool, std::string> set_autostart(bool on);

/// `get_autostart`: `read_autostart`; never rejects.
platform::webview::Answer get_autostart_command(const platform::webview::App& app,
                                                const CommandArgs& args);

/// `set_autostart`: turns autostart on or off as the boolean "on" asks.
platform::webview::Answer set_autostart_command(const platform::webview::App& app,
                                                const CommandArgs& args);

} // namespace tindleway
