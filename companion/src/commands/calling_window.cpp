#include "companion/src/commands/calling_window.h"

#include "platform/webview/bridge/page_texts.h"

namespace tindleway {

std::expected<platform::webview::Window, std::string>
calling_window(const platform::webview::App& app, const platform::webview::Caller& caller) {
    auto window = app.window(caller.window_label);
    // Each window has exactly one web view; a call from any other view has no window of its own.
    if (!window || window->webview().label() != caller.webview_label) {
        return std::unexpected(std::string(platform::webview::not_a_webview_window_text));
    }
    return std::move(*window);
}

} // namespace tindleway
