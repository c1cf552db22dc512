#pragma once

#include "platform/webview/app/app.h"

#include <expected>
#include <string>

namespace tindleway {

/// The set-up hook: runs once on the main thread when the event loop is ready and builds the main
/// window and the tray, and starts deep-link delivery and the update looks. An error stops the
/// program with the framework's set-up failure.
std::expected<void, std::string> setup_app(platform::webview::App& app);

} // namespace tindleway
