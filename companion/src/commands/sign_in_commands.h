#pragma once

#include "companion/src/commands/command_args.h"
#include "companion/src/startup/app_state.h"
#include "platform/url/url.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"

#include <expected>
#include <functional>
#include <string>
#include <string_view>

// Browser sign-in with a proof key (PKCE, S256): the site's page starts it, the browser signs in,
// a "signin" link brings the code back and the finishing page takes code and verifier once.
namespace tindleway {

/// The site's connect page for a challenge: the site address, the path "/api/app/connect" and
/// the one query pair "challenge"; the error is the URL parser's.
std::expected<platform::url::Url, std::string> connect_address(std::string_view challenge);

/// Hands an address to the user's browser; the error is the opener's.
using UrlOpener = std::function<std::expected<void, std::string>(std::string_view url)>;

/// `begin_browser_sign_in`: stores a fresh verifier with the time it began, replacing any
/// sign-in in progress, then opens the connect page with its challenge through `open_url`.
platform::webview::Answer begin_browser_sign_in(AppState& state, const UrlOpener& open_url);

/// `take_sign_in`: the finished sign-in as {"code", "verifier"}, once; null when there is none.
platform::webview::Answer take_sign_in(AppState& state);

/// The two as page commands: the application's state, and the user's browser for the opening.
platform::webview::Answer begin_browser_sign_in_command(const platform::webview::App& app,
                                                        const CommandArgs& args);
platform::webview::Answer take_sign_in_command(const platform::webview::App& app,
                                               const CommandArgs& args);

} // namespace tindleway
