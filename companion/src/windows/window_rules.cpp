/*
 * Adapts the program's navigation decisions to callbacks that receive raw address strings. An
 * address is parsed before a decision is asked for, and one that does not parse is refused or, for
 * a new window, ignored. What a decision asks for, such as opening the system's handler or moving
 * the main window, is carried out here.
 */
#include "companion/src/windows/window_rules.h"

#include "companion/src/windows/main_navigation.h"
#include "companion/src/windows/main_window.h"
#include "platform/system/default_handler.h"

namespace tindleway {
namespace {

// Merges several lambdas into one callable, so `std::visit` picks the one whose parameter fits the
// active alternative.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

// The system's default handler for the address's scheme; a failure changes nothing for the page.
void hand_to_system(const platform::url::Url& url) {
    (void)platform::system::open_with_default_handler(url.href());
}

void load_in_main(const platform::webview::App& app, const platform::url::Url& url) {
    auto main = app.window(main_window_label);
    // Without a main window the address is dropped.
    if (!main) {
        return;
    }
    // The request for a window is refused first; "main" moves once the task runs.
    app.spawn([webview = main->webview(), target = std::string(url.href())] {
        (void)webview.navigate(target);
    });
}

} // namespace

platform::webview::NavigationRule
navigation_rule(NavigationDecision (*decide)(const platform::url::Url& url)) {
    return [decide](const std::string& url) {
        auto parsed = platform::url::parse(url);
        if (!parsed) {
            return false;
        }
        NavigationDecision decision = decide(*parsed);
        // Independent of `allow`: an address can be refused in place and still go to the system.
        if (decision.open_externally) {
            hand_to_system(*decision.open_externally);
        }
        return decision.allow;
    };
}

platform::webview::NewWindowRule
new_window_rule(platform::webview::App app,
                NewWindowAction (*decide)(const platform::url::Url& url)) {
    // `app` is held by value because the rule outlives this call.
    return [app, decide](const std::string& url) {
        auto parsed = platform::url::parse(url);
        if (!parsed) {
            return;
        }
        std::visit(Overloaded{
                       [](std::monostate) {},
                       [&app](const NavigateMain& navigate) { load_in_main(app, navigate.url); },
                       [&app](const OpenPathInMain& open) { open_path_in_main(app, open.path); },
                       [](const OpenExternally& external) { hand_to_system(external.url); },
                   },
                   decide(*parsed));
    };
}

bool download_rule(const platform::webview::DownloadEvent& event) {
    // Answered before any parsing, so neither the address nor the success of a finished download
    // matters.
    if (event.kind == platform::webview::DownloadEvent::Kind::finished) {
        return on_download(DownloadFinished{});
    }
    auto parsed = platform::url::parse(event.url);
    return parsed && on_download(DownloadRequested{*parsed});
}

} // namespace tindleway
