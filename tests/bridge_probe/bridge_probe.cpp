// Opens windows with the program's labels at given addresses, on the real framework with the
// program's real description, access table and dispatcher, and no navigation rules: what pages
// there may do through the bridge is then the framework's and the table's doing alone.
#include "companion/src/commands/dispatch_command.h"
#include "companion/src/startup/app_state.h"
#include "companion/src/startup/generated_context.h"
#include "platform/webview/acl/acl.h"
#include "platform/webview/app/app_builder.h"
#include "platform/webview/bridge/page_texts.h"
#include "platform/webview/window/window_builder.h"
#include "tests/bridge_probe/echo_channel.h"
#include "tests/bridge_probe/probe_options.h"

#include <cstdio>
#include <thread>

namespace bridge_probe {

/// The probe's local pages, compiled in from tests/bridge_probe/pages.
platform::webview::PageTable compiled_pages();

namespace {

using platform::webview::App;
using platform::webview::Invoke;

// A held call reaches the dispatcher after the bridge has let go of it, so an unknown name is
// refused here, as the bridge would.
void dispatch_held(App& app, Invoke&& call) {
    std::string command = call.command;
    platform::webview::Responder responder = call.responder;
    if (!tindleway::dispatch_command(app, std::move(call))) {
        responder.reject(platform::webview::not_found_text(command));
    }
}

platform::webview::CommandHandler command_handler(std::chrono::milliseconds delay) {
    if (delay.count() == 0) {
        return tindleway::dispatch_command;
    }
    return [delay](App& app, Invoke&& call) {
        app.spawn([app, delay, call = std::move(call)]() mutable {
            std::this_thread::sleep_for(delay);
            app.dispatch(
                [app, call = std::move(call)]() mutable { dispatch_held(app, std::move(call)); });
        });
        return true;
    };
}

std::expected<void, std::string> open_windows(App& app, const ProbeOptions& options) {
    for (const ProbeWindow& window : options.windows) {
        auto built = platform::webview::WindowBuilder(window.label,
                                                      platform::webview::ExternalPage{window.url})
                         .title(window.label)
                         .build(app);
        if (!built) {
            return std::unexpected(built.error());
        }
    }
    if (options.echo) {
        install_echo_channel();
    }
    return {};
}

} // namespace
} // namespace bridge_probe

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto options = bridge_probe::parse_probe_options(arguments);
    if (!options) {
        std::fprintf(stderr, "%s\n%s\n", options.error().c_str(), bridge_probe::usage);
        return 2;
    }
    platform::webview::AppBuilder builder;
    builder.manage<tindleway::AppState>()
        .command_handler(bridge_probe::command_handler(options->delay))
        .setup([options = *options](platform::webview::App& app) {
            return bridge_probe::open_windows(app, options);
        });
    auto app = builder.build(tindleway::generated_context(bridge_probe::compiled_pages()));
    if (!app) {
        std::fprintf(stderr, "%s\n", app.error().c_str());
        return 1;
    }
    app->run();
}
