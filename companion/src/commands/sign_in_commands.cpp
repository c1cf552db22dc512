#include "companion/src/commands/sign_in_commands.h"

#include "companion/src/rules/site_address.h"
#include "platform/crypto/pkce.h"
#include "platform/system/default_handler.h"
#include "platform/url/form_urlencoded.h"

#include <chrono>

namespace tindleway {

std::expected<platform::url::Url, std::string> connect_address(std::string_view challenge) {
    const auto site = site_address();
    const auto page = platform::url::parse("/api/app/connect", &site);
    if (!page) {
        return std::unexpected(page.error());
    }
    // A path resolved against the site has neither query nor fragment, so the pair is the query.
    const std::string with_query = std::string(page->href()) + "?" +
                                   platform::url::serialize_form_pair("challenge", challenge);
    return platform::url::parse(with_query);
}

platform::webview::Answer begin_browser_sign_in(AppState& state, const UrlOpener& open_url) {
    std::string verifier = platform::crypto::pkce_verifier();
    const std::string challenge = platform::crypto::pkce_challenge(verifier);
    // Stored before anything can fail: a failure below leaves this sign-in pending.
    state.pending_sign_in.replace(
        PendingSignIn{std::move(verifier), std::chrono::steady_clock::now()});
    const auto address = connect_address(challenge);
    if (!address) {
        return std::unexpected(address.error());
    }
    if (auto opened = open_url(address->href()); !opened) {
        return std::unexpected(opened.error());
    }
    return nullptr;
}

platform::webview::Answer take_sign_in(AppState& state) {
    auto result = state.sign_in_result.take();
    if (!result) {
        return nullptr;
    }
    platform::webview::Json answer = platform::webview::Json::object();
    answer["code"] = std::move(result->code);
    answer["verifier"] = std::move(result->verifier);
    return answer;
}

platform::webview::Answer begin_browser_sign_in_command(const platform::webview::App& app,
                                                        const CommandArgs&) {
    return begin_browser_sign_in(app.state<AppState>(),
                                 platform::system::open_with_default_handler);
}

platform::webview::Answer take_sign_in_command(const platform::webview::App& app,
                                               const CommandArgs&) {
    return take_sign_in(app.state<AppState>());
}

} // namespace tindleway
