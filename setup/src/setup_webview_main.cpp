// The one symbol that the web-view module exports; everything else in it stays local.
#include "setup/src/setup_application.h"

extern "C" [[gnu::visibility("default")]] void
setup_webview_main(tindleway::setup::InstallerRun run_installer) {
    tindleway::setup::run_setup_application(run_installer);
}
