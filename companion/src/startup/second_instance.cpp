#include "companion/src/startup/second_instance.h"

#include "companion/src/windows/main_window.h"

namespace tindleway {

void on_second_instance(platform::webview::App& app, std::vector<std::string>, std::string) {
    show_main_window(app);
}

} // namespace tindleway
