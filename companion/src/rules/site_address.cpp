#include "companion/src/rules/site_address.h"

#include "companion/src/build_settings.h"
#include "platform/system/fatal_error.h"
#include "platform/text/space_and_control.h"
#include "platform/text/utf8.h"

#include <string>

namespace tindleway {
namespace {

constexpr std::size_t max_site_path_bytes = 512;

// Refuses ill-formed UTF-8 as well: its characters cannot be told apart.
bool holds_control_or_backslash(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto decoded = platform::text::decode_utf8(text, i);
        if (!decoded || platform::text::is_control(decoded->code_point) ||
            decoded->code_point == U'\\') {
            return true;
        }
        i += decoded->length;
    }
    return false;
}

} // namespace

platform::url::Url parse_site_address(std::string_view text) {
    auto url = platform::url::parse(text);
    if (!url) {
        platform::system::fatal_error("TINDLEWAY_SITE is a full address: " + url.error());
    }
    return std::move(*url);
}

platform::url::Url site_address() {
    return parse_site_address(build::site);
}

bool is_same_site(const platform::url::Url& url) {
    const auto site = site_address();
    if (url.scheme() != site.scheme() ||
        platform::url::effective_port(url) != platform::url::effective_port(site)) {
        return false;
    }
    const auto host = url.host();
    const auto site_host = site.host();
    if (!host || !site_host) {
        return false;
    }
    return *host == *site_host || (host->starts_with("www.") && host->substr(4) == *site_host);
}

std::optional<std::string_view> site_path(std::string_view text) {
    if (text.empty() || text.front() != '/' || (text.size() > 1 && text[1] == '/') ||
        text.size() > max_site_path_bytes || holds_control_or_backslash(text)) {
        return std::nullopt;
    }
    const auto site = site_address();
    const auto resolved = platform::url::parse(text, &site);
    if (!resolved || !is_same_site(*resolved)) {
        return std::nullopt;
    }
    return text;
}

} // namespace tindleway
