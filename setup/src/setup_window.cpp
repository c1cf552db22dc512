/*
 * Makes the setup window on its local page and limits where its web view may go. The builder's
 * navigation callback passes an address to setup_may_navigate and hands back its verdict; a window
 * that cannot be built comes back as an error text.
 */
#include "setup/src/setup_window.h"

#include "platform/url/url.h"
#include "platform/webview/acl/acl.h"
#include "platform/webview/window/window_builder.h"
#include "setup/src/generated_setup_context.h"

namespace tindleway::setup {

bool setup_may_navigate(std::string_view url) {
    const auto address = platform::url::parse(url);
    // Text that does not parse as a URL is refused before the page check, which needs a parsed
    // address.
    return address && platform::webview::is_local_page(*address);
}

std::expected<void, std::string> create_setup_window(platform::webview::App& app) {
    // Given to both the window and the web view, so the two layers have the same colour behind the
    // page.
    constexpr platform::webview::Rgba black{0, 0, 0, 255};
    auto window = platform::webview::WindowBuilder(std::string(setup_window_label),
                                                   platform::webview::LocalPage{"index.html"})
                      .title("Tindleway Setup")
                      .inner_size(780, 460)
                      .resizable(false)
                      .maximizable(false)
                      .decorations(false)
                      .shadow(true)
                      .centered()
                      .background_color(black)
                      .webview_background_color(black)
                      .file_drop(false)
                      .on_navigation([](const std::string& url) { return setup_may_navigate(url); })
                      .build(app);
    if (!window) {
        return std::unexpected(window.error());
    }
    return {};
}

} // namespace tindleway::setup
