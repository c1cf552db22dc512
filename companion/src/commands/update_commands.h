#pragma once

#include "companion/src/commands/command_args.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"

#include <optional>
#include <string>

namespace tindleway {

/// The event that tells every window that an update is downloaded, verified and held.
inline constexpr std::string_view update_ready_event = "tindleway://update-ready";

/// Answers the held update's version, or looks for a newer version, downloads and verifies its
/// package, holds it, announces it and answers its version. Every failure answers nothing and
/// leaves no trace. Blocks on the network: never called on the main thread.
std::optional<std::string> download_update(const platform::webview::App& app);

/// Starts the background looks: the first 8 s from now, each next one 21,600 s after the last
/// has ended. The waits are main-loop timers; each look runs on the pool's blocking side.
void update_loop(const platform::webview::App& app);

/// `check_update` (a task): the version of the held or newly found update, or null.
platform::webview::Answer check_update_command(const platform::webview::App& app,
                                               const CommandArgs& args);

/// `install_update` (in the call): takes the held update, verifies it again and starts its
/// installer, which ends the program; "no update waiting" when nothing is held.
platform::webview::Answer install_update_command(const platform::webview::App& app,
                                                 const CommandArgs& args);

} // namespace tindleway
