/*
 * Wires the setup application together, builds it and enters its event loop; a failed description
 * or build ends in fatal_error before the loop starts.
 */
#include "setup/src/setup_application.h"

#include "platform/system/description_thread.h"
#include "platform/system/fatal_error.h"
#include "platform/webview/app/app_builder.h"
#include "setup/src/dispatch_setup_command.h"
#include "setup/src/generated_setup_context.h"
#include "setup/src/setup_pages.h"
#include "setup/src/setup_window.h"

#include <functional>

namespace tindleway::setup {

void run_setup_application(InstallerRun run_installer) {
    platform::webview::AppBuilder builder;
    // The handler holds the InstallRuns by value. Copies of it share one running flag through a
    // shared pointer, so a copied handler still refuses a second run.
    builder.command_handler(std::bind_front(dispatch_setup_command, InstallRuns(run_installer)))
        .setup(create_setup_window);

    auto description =
        platform::system::build_on_description_thread<platform::webview::AppDescription>(
            [] { return generated_setup_context(setup_pages()); });
    if (!description) {
        platform::system::fatal_error(description.error());
    }
    auto app = builder.build(std::move(*description));
    if (!app) {
        platform::system::fatal_error("Tindleway Setup couldn't start: " + app.error());
    }
    app->run();
}

} // namespace tindleway::setup
