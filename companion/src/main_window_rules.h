#pragma once

#include "platform/webview/app.h"
#include "platform/webview/window_builder.h"

namespace tindleway {

/// The main window's navigation rule: the site, the local pages and "about:" load in place;
/// other web and mail links go to the system's handler.
bool main_window_navigation(const std::string& url);

/// The main window's new-window rule: no window is made; a same-site address loads in "main"
/// from a task, other web and mail links go to the system's handler.
platform::webview::NewWindowRule main_window_new_window(platform::webview::App app);

/// The download rule of the site's windows: only trusted addresses download.
bool site_window_download(const platform::webview::DownloadEvent& event);

} // namespace tindleway
