#include "companion/src/windows/webview_settings.h"

#include "companion/src/build_settings.h"

namespace tindleway {

std::string with_app_token(const std::string& user_agent) {
    if (user_agent.find(user_agent_token) != std::string::npos) {
        return user_agent;
    }
    return user_agent + " " + std::string(user_agent_token) + std::string(build::version);
}

// Linux window managers draw no accent-coloured border around a borderless window.
void hide_window_border(const platform::webview::Window&) {}

// The engine has no status bar and no zoom control, and binds no reload, history, find, print
// or zoom keys, nor zoom on Ctrl+scroll; what it does bind (inspector, caret browsing) the
// accelerator switch turns off.
void configure_webview(platform::webview::WindowBuilder& builder) {
    builder.user_agent(with_app_token)
        .browser_accelerator_keys(false)
        .on_context_menu(on_context_menu);
}

bool on_context_menu(const platform::webview::ContextMenuTarget& target) {
    return target.editable || target.has_selection;
}

} // namespace tindleway
