#pragma once

#include "companion/src/commands/command_args.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"

#include <expected>
#include <string>
#include <string_view>

namespace tindleway {

/// The text `open_external` hands to the system for `url`: its serialisation when it is an
/// absolute web or mail link, else "not a link" or "not a web link".
std::expected<std::string, std::string> external_link(std::string_view url);

/// `open_external`: opens the web or mail link "url" with the system's handler for it.
platform::webview::Answer open_external_command(const platform::webview::App&,
                                                const CommandArgs& args);

/// `play`: opens the launcher link "url", exactly as given, with the system's handler for it.
platform::webview::Answer play_command(const platform::webview::App&, const CommandArgs& args);

/// `open_in_main`: sends the site path "path" to the main window and shows it.
platform::webview::Answer open_in_main_command(const platform::webview::App& app,
                                               const CommandArgs& args);

} // namespace tindleway
