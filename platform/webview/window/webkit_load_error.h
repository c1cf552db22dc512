#pragma once

#include "platform/webview/window/webview.h"

#include <glib.h>

namespace platform::webview {

/// Sorts the engine's load failure (mostly GIO and resolver errors) into the framework's classes.
LoadError classify_load_error(const GError& error);

} // namespace platform::webview
