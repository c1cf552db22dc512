#include "companion/src/rules/link_rules.h"

#include "companion/src/build_settings.h"
#include "companion/src/rules/site_address.h"
#include "platform/webview/acl/local_origin.h"

namespace tindleway {
namespace {

static_assert(!build::product_domain.empty(), "TINDLEWAY_PRODUCT_DOMAIN names a host");

constexpr std::size_t max_external_link_bytes = 2048;

bool is_web_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https";
}

} // namespace

bool is_trusted_download_url(const platform::url::Url& url) {
    const auto host = url.host();
    if (url.scheme() == "https" && host) {
        if (*host == build::product_domain) {
            return true;
        }
        if (host->size() > build::product_domain.size() && host->ends_with(build::product_domain) &&
            (*host)[host->size() - build::product_domain.size() - 1] == '.') {
            return true;
        }
    }
    return is_same_site(url);
}

bool is_external_openable(const platform::url::Url& url) {
    const auto scheme = url.scheme();
    return (is_web_scheme(scheme) || scheme == "mailto") &&
           url.href().size() <= max_external_link_bytes;
}

bool is_app_local_url(const platform::url::Url& url) {
    return url.scheme() == platform::webview::local_scheme;
}

} // namespace tindleway
