#include "companion/src/startup/second_instance.h"

#include "companion/src/windows/main_window.h"
#include "platform/webview/plugins/deep_link_plugin.h"

namespace tindleway {

void on_second_instance(platform::webview::App& app, std::vector<std::string> arguments,
                        std::string) {
    // A link among the arguments reaches `deep_link_listener` before the window is shown.
    platform::webview::deep_links(app).receive_arguments(arguments);
    show_main_window(app);
}

} // namespace tindleway
