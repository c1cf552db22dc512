#pragma once

#include "platform/webview/pages/page_table.h"

namespace tindleway::setup {

/// The setup page of setup/ui with the start page's pictures and font, compiled in.
platform::webview::PageTable setup_pages();

} // namespace tindleway::setup
