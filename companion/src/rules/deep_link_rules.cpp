#include "companion/src/rules/deep_link_rules.h"

#include "companion/src/rules/site_address.h"
#include "platform/url/form_urlencoded.h"

#include <algorithm>

namespace tindleway {
namespace {

constexpr std::size_t max_sign_in_code_bytes = 128;

DeepLinkAction open_action(const platform::url::Url& link) {
    std::string path(link.path());
    if (const auto query = link.query()) {
        path += '?';
        path += *query;
    }
    if (path.empty()) {
        path = "/";
    }
    if (!site_path(path)) {
        return ShowMainOnly{};
    }
    return OpenSitePath{std::move(path)};
}

} // namespace

DeepLinkAction deep_link_action(const platform::url::Url& link) {
    if (link.scheme() != app_scheme) {
        return IgnoreLink{};
    }
    const auto host = link.host();
    if (host == "open") {
        return open_action(link);
    }
    if (host == "signin") {
        return CompleteSignIn{sign_in_code(link.query())};
    }
    return ShowMainOnly{};
}

std::string sign_in_code(std::optional<std::string_view> query) {
    if (!query) {
        return {};
    }
    for (auto& pair : platform::url::parse_form_urlencoded(*query)) {
        if (pair.name == "code") {
            return std::move(pair.value);
        }
    }
    return {};
}

bool is_valid_sign_in_code(std::string_view text) {
    return std::ranges::all_of(text, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

bool accepts_sign_in_code(std::string_view code, std::chrono::steady_clock::time_point started,
                          std::chrono::steady_clock::time_point now) {
    if (code.empty() || code.size() > max_sign_in_code_bytes || !is_valid_sign_in_code(code)) {
        return false;
    }
    const auto whole_seconds = std::chrono::duration_cast<std::chrono::seconds>(now - started);
    return whole_seconds < sign_in_time_limit;
}

} // namespace tindleway
