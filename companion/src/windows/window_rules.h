#pragma once

#include "companion/src/rules/navigation_rules.h"
#include "platform/url/url.h"
#include "platform/webview/app/app.h"
#include "platform/webview/window/window_builder.h"

// The navigation, new-window and download rules of a window's web view, as the framework calls
// them: each parses the engine's address, asks its rule and carries out what the rule answered.
namespace tindleway {

/// A window's rule for in-place navigations: an address that does not parse stays out.
platform::webview::NavigationRule
    navigation_rule(NavigationDecision (*decide)(const platform::url::Url& url));

/// A window's rule for new-window requests, which never make a window: what `decide` asks for
/// instead is done, "main" being moved from a task.
platform::webview::NewWindowRule
new_window_rule(platform::webview::App app,
                NewWindowAction (*decide)(const platform::url::Url& url));

/// The download rule of the windows that show the site: only trusted addresses download.
bool download_rule(const platform::webview::DownloadEvent& event);

} // namespace tindleway
