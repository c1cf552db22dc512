/*
 * Wires plugins, shared state, the command handler and window callbacks into one builder, then
 * turns the page description into a running application. The callbacks are only handed over here:
 * `setup_app` opens the main window later, once the event loop is ready. `AppState` is registered
 * with `manage` before that, because the main window's hooks look it up while its settings are
 * being built.
 */
#include "companion/src/startup/run_application.h"

#include "companion/src/commands/dispatch_command.h"
#include "companion/src/startup/app_state.h"
#include "companion/src/startup/compiled_pages.h"
#include "companion/src/startup/generated_context.h"
#include "companion/src/startup/second_instance.h"
#include "companion/src/startup/setup_app.h"
#include "companion/src/windows/main_window.h"
#include "companion/src/windows/window_kinds.h"
#include "platform/system/description_thread.h"
#include "platform/system/fatal_error.h"
#include "platform/webview/app/app_builder.h"
#include "platform/webview/plugins/deep_link_plugin.h"
#include "platform/webview/plugins/single_instance_plugin.h"
#include "platform/webview/plugins/window_state_plugin.h"

namespace tindleway {

void run_application() {
    platform::webview::AppBuilder builder;
    builder.plugin(std::make_unique<platform::webview::SingleInstancePlugin>(on_second_instance));
    platform::webview::add_deep_links(builder)
        .plugin(
            std::make_unique<platform::webview::WindowStatePlugin>(labels_without_kept_geometry()))
        .manage<AppState>()
        .command_handler(dispatch_command)
        .setup(setup_app)
        .on_window_event(on_main_window_event);

    auto description =
        platform::system::build_on_description_thread<platform::webview::AppDescription>(
            [] { return generated_context(compiled_pages()); });
    // `fatal_error` must not return: the code after each of the two checks dereferences the result
    // without testing it again.
    if (!description) {
        platform::system::fatal_error(description.error());
    }
    auto app = builder.build(std::move(*description));
    if (!app) {
        platform::system::fatal_error("error while running Tindleway: " + app.error());
    }
    // Must not come back, since the function is declared `[[noreturn]]`.
    app->run();
}

} // namespace tindleway
