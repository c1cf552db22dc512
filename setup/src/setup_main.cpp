#include "setup/src/setup_main.h"

#include "platform/system/fatal_error.h"
#include "setup/src/carried_webview_module.h"
#include "setup/src/installer_run.h"
#include "setup/src/webview_module.h"
#include "setup/src/webview_runtime.h"

namespace tindleway::setup {

void setup_main() {
    if (!webview_runtime_version()) {
        // The wizard is the user's way on from here; its failure has nobody to tell.
        (void)run_installer(false);
        return;
    }
    auto entry = load_webview_module(carried_webview_module());
    if (!entry) {
        platform::system::fatal_error("Tindleway Setup couldn't start: " + entry.error());
    }
    (*entry)(run_installer);
}

} // namespace tindleway::setup
