#include "platform/url/url.h"
#include "platform/webview/acl/acl.h"

#include <charconv>

namespace platform::webview {
namespace {

constexpr std::string_view https_prefix = "https://";
constexpr std::string_view any_path = "/*";
constexpr std::uint16_t https_default_port = 443;

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A host of ASCII labels, already lower case: no empty label, so no leading, trailing or double
// dot.
bool is_plain_host(std::string_view host) {
    if (host.empty() || host.front() == '.' || host.back() == '.' ||
        host.find("..") != std::string_view::npos) {
        return false;
    }
    for (char c : host) {
        if (!is_host_char(c)) {
            return false;
        }
    }
    return true;
}

std::optional<std::uint16_t> parse_port(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) {
        return std::nullopt;
    }
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is no digit: "80a" gives 80 with the end short
    // of the text, and is refused.
    if (error != std::errc{} || end != digits.data() + digits.size() || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::optional<UrlPattern> UrlPattern::compile(std::string_view text) {
    if (!text.starts_with(https_prefix) || !text.ends_with(any_path) ||
        text.size() < https_prefix.size() + any_path.size()) {
        return std::nullopt;
    }
    std::string_view authority =
        text.substr(https_prefix.size(), text.size() - https_prefix.size() - any_path.size());

    UrlPattern pattern;
    std::string_view host = authority;
    if (auto colon = authority.find(':'); colon != std::string_view::npos) {
        auto port = parse_port(authority.substr(colon + 1));
        if (!port) {
            return std::nullopt;
        }
        // An explicit 443 is stored as no port, so both spellings compile to the same pattern.
        if (*port != https_default_port) {
            pattern.port_ = port;
        }
        host = authority.substr(0, colon);
    }
    for (char c : host) {
        pattern.host_.push_back(ascii_lower(c));
    }
    if (!is_plain_host(pattern.host_)) {
        return std::nullopt;
    }
    pattern.text_ = std::string(text);
    return pattern;
}

bool UrlPattern::matches(const url::Url& address) const {
    return address.scheme() == "https" && address.host() == std::string_view(host_) &&
           address.port() == port_;
}

} // namespace platform::webview
