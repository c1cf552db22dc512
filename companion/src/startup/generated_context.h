#pragma once

#include "platform/webview/app/app_description.h"

namespace tindleway {

/// The main program's application description, built once at start from compiled-in constants
/// and the compiled-in pages; stops the process if it cannot be built.
platform::webview::AppDescription generated_context(platform::webview::PageTable pages);

} // namespace tindleway
