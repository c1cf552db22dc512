#pragma once

#include "companion/src/commands/command_args.h"
#include "companion/src/commands/toast.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"

#include <expected>
#include <string>
#include <string_view>

namespace tindleway {

/// The event that tells the pop-up page that notices wait.
inline constexpr std::string_view toast_event = "tindleway://toast";

/// A notice from a page made fit to queue: its picture kept only for an https or same-site
/// address (as the address's serialisation), title and body cleaned and cut to 90 and 200
/// characters, its link kept only when it is a site path. "no title" when the cleaned title is
/// empty.
std::expected<Toast, std::string> clean_toast(Toast toast);

/// `toast`: queues the cleaned notice "toast", makes the pop-up window when it is missing, and
/// tells its page. Runs as a task.
platform::webview::Answer toast_command(const platform::webview::App& app, const CommandArgs& args);

/// `toast_take`: every waiting notice, oldest first, leaving none.
platform::webview::Answer toast_take_command(const platform::webview::App& app,
                                             const CommandArgs& args);

/// `toast_open`: sends the site path "href" to the main window and shows it.
platform::webview::Answer toast_open_command(const platform::webview::App& app,
                                             const CommandArgs& args);

/// `toast_size`: fits the calling window to cards "height" logical pixels tall at the bottom
/// right of the work area and shows it on top, or hides it for 0 or less.
platform::webview::Answer toast_size_command(const platform::webview::App& app,
                                             const CommandArgs& args);

} // namespace tindleway
