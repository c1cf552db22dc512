/*
 * Turns links handed to the program into actions on the main window. The listener parses a payload
 * into links, deep_link_action() chooses an action for each, and a visitor carries it out. What a
 * page must pick up later, a waiting site path or a finished sign-in, goes into AppState before
 * the window is shown or navigated.
 */
#include "companion/src/startup/deep_links.h"

#include "companion/src/rules/deep_link_rules.h"
#include "companion/src/rules/site_address.h"
#include "companion/src/startup/app_state.h"
#include "companion/src/windows/main_navigation.h"
#include "companion/src/windows/main_window.h"
#include "platform/webview/plugins/deep_link_plugin.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace tindleway {
namespace {

using platform::webview::App;

/// The site page the browser sign-in finishes on.
constexpr std::string_view finish_path = "/app/finish";

// An address that cannot be read counts as not on the site.
bool main_shows_the_site(const App& app) {
    const auto main = app.window(main_window_label);
    if (!main) {
        return false;
    }
    const auto address = main->webview().url();
    if (!address) {
        return false;
    }
    const auto parsed = platform::url::parse(*address);
    return parsed && is_same_site(*parsed);
}

// Navigates at once when the main window is already on the site. Otherwise the path is stored,
// replacing one still waiting, so the latest link wins.
void open_site_path(const App& app, const std::string& path) {
    if (main_shows_the_site(app)) {
        navigate_main(app, path);
        return;
    }
    // The start page takes it through app_info.
    app.state<AppState>().pending_path.replace(path);
    show_main_window(app);
}

void complete_sign_in(const App& app, std::string code) {
    auto& state = app.state<AppState>();
    // Any sign-in link ends the pending sign-in, whatever its outcome.
    auto pending = state.pending_sign_in.take();
    // The null check must come first, because the pending sign-in's start time is read right after
    // it. With nothing pending, as when the same link arrives twice, the window is merely shown.
    if (!pending ||
        !accepts_sign_in_code(code, pending->started, std::chrono::steady_clock::now())) {
        show_main_window(app);
        return;
    }
    // Stored before navigating, so the result is in place when the finish page loads. The code
    // travels with the verifier of the sign-in just taken out.
    state.sign_in_result.replace(SignInResult{std::move(code), std::move(pending->verifier)});
    navigate_main(app, finish_path);
}

} // namespace

void deep_link_listener(std::string_view payload,
                        const std::function<void(const platform::url::Url&)>& handle) {
    // Exceptions are turned off, so malformed JSON yields a discarded value, which is not an array
    // and ends the call below.
    const auto texts = nlohmann::json::parse(payload, nullptr, false);
    if (!texts.is_array()) {
        return;
    }
    // All texts are parsed before any link is handled; handling them in the first loop would act
    // on early links of a payload that turns out bad later.
    std::vector<platform::url::Url> links;
    for (const auto& text : texts) {
        if (!text.is_string()) {
            return;
        }
        auto link = platform::url::parse(text.get_ref<const std::string&>());
        if (!link) {
            return;
        }
        links.push_back(std::move(*link));
    }
    for (const auto& link : links) {
        handle(link);
    }
}

void handle_deep_link(const App& app, const platform::url::Url& link) {
    // Two overloads take their action by non-const reference, so the variant must stay a non-const
    // variable. A new kind of action without an overload here does not compile.
    struct Carry {
        const App& app;
        void operator()(const IgnoreLink&) const {}
        void operator()(const ShowMainOnly&) const { show_main_window(app); }
        void operator()(OpenSitePath& open) const { open_site_path(app, open.path); }
        void operator()(CompleteSignIn& sign_in) const {
            complete_sign_in(app, std::move(sign_in.code));
        }
    };
    auto action = deep_link_action(link);
    std::visit(Carry{app}, action);
}

void receive_deep_links(const App& app) {
    auto& delivery = platform::webview::deep_links(app);
    // Listening starts before the start-up links are read, so a link handed over in between still
    // has a listener. The app handle is captured by copy because the listener outlasts this call;
    // the inner reference is to that copy.
    delivery.listen([app](const std::string& payload) {
        deep_link_listener(payload,
                           [&app](const platform::url::Url& link) { handle_deep_link(app, link); });
    });
    for (const auto& link : delivery.current_links()) {
        handle_deep_link(app, link);
    }
}

} // namespace tindleway
