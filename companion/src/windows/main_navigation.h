#pragma once

#include "platform/webview/app/app.h"

#include <string_view>

// The two ways the program moves the main window to a site page.
namespace tindleway {

/// The event that asks the site page in "main" to go to the site path it carries.
inline constexpr std::string_view open_event = "tindleway://open";

/// Asks the site page in "main" to go to `text` through the "tindleway://open" event, when it is
/// a safe site path, and shows the main window in every case.
void open_path_in_main(const platform::webview::App& app, std::string_view text);

/// Loads `text`, resolved against the site address, in the main web view, and shows the main
/// window in every case. Callers pass an accepted site path.
void navigate_main(const platform::webview::App& app, std::string_view text);

} // namespace tindleway
