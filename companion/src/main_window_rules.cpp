/*
 * Connects the decisions about navigations, new windows and downloads to callbacks that receive
 * addresses as text. Each callback parses the address, asks the matching rule and carries out the
 * answer, such as opening a link outside the program or loading it in the main window. An address
 * that does not parse is refused or ignored before a rule sees it.
 */
#include "companion/src/main_window_rules.h"

#include "companion/src/main_window.h"
#include "companion/src/navigation_rules.h"
#include "platform/system/default_handler.h"
#include "platform/url/url.h"

namespace tindleway {
namespace {

// Joins several lambdas into one object whose call operators overload each other, so a visit picks
// the one matching the held type.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

void open_externally(const platform::url::Url& url) {
    // A failure to hand the link over changes nothing for the page.
    (void)platform::system::open_with_default_handler(url.href());
}

} // namespace

bool main_window_navigation(const std::string& url) {
    auto parsed = platform::url::parse(url);
    if (!parsed) {
        return false;
    }
    NavigationDecision decision = main_on_navigation(*parsed);
    // Opening outside and allowing the navigation are separate answers, so both are honoured.
    if (decision.open_externally) {
        open_externally(*decision.open_externally);
    }
    return decision.allow;
}

platform::webview::NewWindowRule main_window_new_window(platform::webview::App app) {
    // The application handle is captured by value because the rule is called after this function
    // has returned.
    return [app](const std::string& url) {
        auto parsed = platform::url::parse(url);
        if (!parsed) {
            return;
        }
        std::visit(Overloaded{
                       [](std::monostate) {},
                       [&app](const NavigateMain& navigate) {
                           if (!app.window(main_window_label)) {
                               return;
                           }
                           // The address is copied into the task because the decision it comes
                           // from is gone once the visit ends. The window is looked up again
                           // inside, since it may have closed before the task runs.
                           app.spawn([app, target = std::string(navigate.url.href())] {
                               if (auto main = app.window(main_window_label)) {
                                   (void)main->webview().navigate(target);
                               }
                           });
                       },
                       [](const OpenPathInMain&) {},
                       [](const OpenExternally& external) { open_externally(external.url); },
                   },
                   main_on_new_window(*parsed));
    };
}

bool site_window_download(const platform::webview::DownloadEvent& event) {
    // A finished download is reported without parsing its address.
    if (event.kind == platform::webview::DownloadEvent::Kind::finished) {
        return on_download(DownloadFinished{});
    }
    auto parsed = platform::url::parse(event.url);
    // A request whose address does not parse gives false without asking the rule.
    return parsed && on_download(DownloadRequested{*parsed});
}

} // namespace tindleway
