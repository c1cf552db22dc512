#pragma once

#include "platform/webview/app/app.h"

#include <expected>
#include <string>
#include <string_view>

namespace tindleway::setup {

/// Whether the setup window's web view may go to an address: only to the program's own pages,
/// so nothing (a dropped file, a stray link) can replace the setup page.
bool setup_may_navigate(std::string_view url);

/// The set-up hook: makes the one window "setup" with the setup page. An error stops the program
/// with the framework's set-up failure.
std::expected<void, std::string> create_setup_window(platform::webview::App& app);

} // namespace tindleway::setup
