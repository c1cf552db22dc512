/*
 * Keeps the main window usable when the site cannot be reached or the web process ends, by sending
 * it back to a local page. Successful local loads feed `LastLocalPage`; a later failure reads it
 * to find the way back. The two decision functions only return an address, and the installed
 * handlers do the navigating. Both handlers share one `LastLocalPage`, so a page recorded by one
 * is seen by the other.
 */
#include "companion/src/windows/main_webview_hooks.h"

#include "companion/src/rules/link_rules.h"
#include "companion/src/rules/site_address.h"
#include "companion/src/windows/webview_settings.h"
#include "platform/url/url.h"

namespace tindleway {
namespace {

using platform::webview::LoadError;

// Cuts from the end, counting one extra byte for each "#" or "?". With "?lost=1#top", 4 bytes go
// and then 7. A query that is present but empty still loses its "?". The result is a view into
// `url`.
std::string_view without_query_and_fragment(const platform::url::Url& url) {
    std::string_view href = url.href();
    std::size_t cut = href.size();
    if (auto fragment = url.fragment()) {
        cut -= fragment->size() + 1;
    }
    if (auto query = url.query()) {
        cut -= query->size() + 1;
    }
    return href.substr(0, cut);
}

} // namespace

bool is_network_failure(LoadError error) {
    switch (error) {
    case LoadError::cannot_connect:
    case LoadError::host_name_not_resolved:
    case LoadError::server_unreachable:
    case LoadError::timeout:
    case LoadError::connection_reset:
    case LoadError::disconnected:
        return true;
    case LoadError::certificate:
    case LoadError::invalid_response:
    case LoadError::cancelled:
    case LoadError::other:
        return false;
    }
    return false;
}

std::optional<std::string>
on_main_navigation_completed(const platform::webview::NavigationCompleted& completed,
                             LastLocalPage& last_local_page, AppState& state) {
    auto url = platform::url::parse(completed.url);
    if (!url) {
        return std::nullopt;
    }
    if (!completed.error) {
        if (is_app_local_url(*url)) {
            last_local_page.replace(std::string(without_query_and_fragment(*url)));
        }
        return std::nullopt;
    }
    if (!is_network_failure(*completed.error)) {
        return std::nullopt;
    }
    std::string local_page = last_local_page.read([](const std::string& page) { return page; });
    // Without a recorded page there is nowhere to return to, and a failure elsewhere is not the
    // site's. Leaving here, before the replacement below, keeps a path that is already waiting.
    if (local_page.empty() || !is_same_site(*url)) {
        return std::nullopt;
    }
    std::string path(url->path());
    if (auto query = url->query()) {
        path += "?";
        path += *query;
    }
    auto accepted = site_path(path);
    // A path that `site_path` refuses clears the waiting one, so an older link is not opened in
    // place of the page that just failed.
    state.pending_path.replace(accepted ? std::optional<std::string>(*accepted) : std::nullopt);
    // Plain appending works because pages are recorded without their query; otherwise repeated
    // failures would pile up flags.
    return local_page + "?lost=1";
}

std::string main_after_web_process_ended(const LastLocalPage& last_local_page,
                                         const std::string& start_page) {
    std::string local_page = last_local_page.read([](const std::string& page) { return page; });
    return (local_page.empty() ? start_page : local_page) + "?lost=1";
}

void install_main_webview_hooks(platform::webview::WindowBuilder& builder,
                                const platform::webview::App& app,
                                std::shared_ptr<LastLocalPage> last_local_page) {
    // The handler lives inside the web view: it keeps the state, which outlives every window,
    // rather than the application itself.
    builder.on_web_process_terminated(
        [last_local_page, start_page = platform::webview::page_address(builder.settings().page)](
            const platform::webview::Webview& webview) {
            (void)webview.navigate(main_after_web_process_ended(*last_local_page, start_page));
        });
    builder.on_navigation_completed(
        [state = &app.state<AppState>(), last_local_page = std::move(last_local_page)](
            const platform::webview::Webview& webview,
            const platform::webview::NavigationCompleted& completed) {
            if (auto back = on_main_navigation_completed(completed, *last_local_page, *state)) {
                (void)webview.navigate(*back);
            }
        });
    configure_webview(builder);
}

} // namespace tindleway
