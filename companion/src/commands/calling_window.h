#pragma once

#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"
#include "platform/webview/window/window.h"

#include <expected>
#include <string>

namespace tindleway {

/// The window whose web view made a call, which window commands act on; whatever the page sends,
/// it is never another window.
std::expected<platform::webview::Window, std::string>
calling_window(const platform::webview::App& app, const platform::webview::Caller& caller);

} // namespace tindleway
