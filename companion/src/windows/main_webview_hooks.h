#pragma once

#include "companion/src/startup/app_state.h"
#include "platform/webview/app/app.h"
#include "platform/webview/window/webview.h"
#include "platform/webview/window/window_builder.h"

#include <memory>
#include <optional>
#include <string>

namespace tindleway {

/// The address of the last local page that loaded in "main", without query and fragment; empty
/// until one has.
using LastLocalPage = Locked<std::string>;

/// True for the load failures that mean the site could not be reached: refused, unreachable,
/// timed out, reset or closed, or a name that did not resolve.
bool is_network_failure(platform::webview::LoadError error);

/// Follows one finished navigation of "main": records a local page that loaded, or, when a site
/// page failed for a network reason, stores its path as the waiting path and answers the address
/// to return to (the last local page with "?lost=1").
std::optional<std::string>
on_main_navigation_completed(const platform::webview::NavigationCompleted& completed,
                             LastLocalPage& last_local_page, AppState& state);

/// Where "main" goes once its web process has ended: the last local page, or `start_page` before
/// any has loaded, with "?lost=1", as after a lost connection. The waiting path stays as it is,
/// so the page that ended the process is not opened again by itself.
std::string main_after_web_process_ended(const LastLocalPage& last_local_page,
                                         const std::string& start_page);

/// Adds the lost-connection return to the main window's settings, the same return when its web
/// process ends, then `configure_webview`.
void install_main_webview_hooks(platform::webview::WindowBuilder& builder,
                                const platform::webview::App& app,
                                std::shared_ptr<LastLocalPage> last_local_page);

} // namespace tindleway
