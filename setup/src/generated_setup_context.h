#pragma once

#include "platform/webview/app/app_description.h"

namespace tindleway::setup {

/// The window label whose local pages may close, minimize and drag their window.
inline constexpr std::string_view setup_window_label = "setup";

/// The setup program's application description, built once at start from compiled-in constants
/// and the compiled-in pages; stops the process if it cannot be built.
platform::webview::AppDescription generated_setup_context(platform::webview::PageTable pages);

} // namespace tindleway::setup
