#pragma once

#include "platform/url/url.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// What the program's own links ask for, and when a browser sign-in's code completes it.
namespace tindleway {

/// The program's URL scheme.
inline constexpr std::string_view app_scheme = "tindleway";

/// A link on another scheme: nothing happens, the main window is not shown either.
struct IgnoreLink {};
/// Only bring the main window forward.
struct ShowMainOnly {};
/// Show this accepted site path in "main".
struct OpenSitePath {
    std::string path;
};
/// Complete the pending browser sign-in with this code, as the link carried it.
struct CompleteSignIn {
    std::string code;
};
using DeepLinkAction = std::variant<IgnoreLink, ShowMainOnly, OpenSitePath, CompleteSignIn>;

/// What a link asks for: host "open" a site path (its path and query), host "signin" a sign-in
/// with the query's code; a refused path, no host or another host only shows the main window.
DeepLinkAction deep_link_action(const platform::url::Url& link);

/// The value of the first pair named "code" of a form-encoded query; empty without one.
std::string sign_in_code(std::optional<std::string_view> query);

/// True when every byte is an ASCII letter or digit, "-" or "_".
bool is_valid_sign_in_code(std::string_view text);

/// How long a browser sign-in waits for its code, counted in whole seconds.
inline constexpr std::chrono::seconds sign_in_time_limit{600};

/// True when `code` (1 to 128 valid bytes) completes a sign-in that started at `started`, fewer
/// than `sign_in_time_limit` whole seconds before `now`.
bool accepts_sign_in_code(std::string_view code, std::chrono::steady_clock::time_point started,
                          std::chrono::steady_clock::time_point now);

} // namespace tindleway
