#pragma once

#include "platform/webview/pages/page_table.h"

namespace tindleway {

/// The main program's local pages, compiled in from companion/shell.
platform::webview::PageTable compiled_pages();

} // namespace tindleway
