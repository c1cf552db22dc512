#pragma once

#include "setup/src/webview_module.h"

namespace tindleway::setup {

/// Assembles the setup application (its commands, its window, its description built on the
/// description thread), builds it and runs its event loop. The process ends from inside the
/// loop, or stops at a start-up failure.
[[noreturn]] void run_setup_application(InstallerRun run_installer);

} // namespace tindleway::setup
