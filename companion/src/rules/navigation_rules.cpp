#include "companion/src/rules/navigation_rules.h"

#include "companion/src/rules/link_rules.h"
#include "companion/src/rules/site_address.h"
#include "platform/webview/acl/local_origin.h"

namespace tindleway {
namespace {

bool is_local_app_host(const platform::url::Url& url) {
    auto host = url.host();
    return (url.scheme() == "http" || url.scheme() == "https") && host &&
           *host == platform::webview::local_web_host;
}

NavigationDecision refuse(const platform::url::Url& url) {
    // Handing it over would have the network asked for the local-app host after all.
    if (is_external_openable(url) && !is_local_app_host(url)) {
        return {false, url};
    }
    return {false, std::nullopt};
}

NewWindowAction elsewhere(const platform::url::Url& url) {
    if (is_external_openable(url)) {
        return OpenExternally{url};
    }
    return std::monostate{};
}

} // namespace

NavigationDecision main_on_navigation(const platform::url::Url& url) {
    if (is_same_site(url) || is_app_local_url(url) || url.scheme() == "about") {
        return {true, std::nullopt};
    }
    return refuse(url);
}

NavigationDecision chat_on_navigation(const platform::url::Url& url) {
    if (is_same_site(url) || url.scheme() == "about") {
        return {true, std::nullopt};
    }
    return refuse(url);
}

NavigationDecision toasts_on_navigation(const platform::url::Url& url) {
    return {is_app_local_url(url), std::nullopt};
}

NewWindowAction main_on_new_window(const platform::url::Url& url) {
    if (is_same_site(url)) {
        return NavigateMain{url};
    }
    return elsewhere(url);
}

NewWindowAction chat_on_new_window(const platform::url::Url& url) {
    if (is_same_site(url)) {
        std::string path(url.path());
        if (const auto query = url.query()) {
            path.push_back('?');
            path.append(*query);
        }
        return OpenPathInMain{std::move(path)};
    }
    return elsewhere(url);
}

bool on_download(const DownloadEvent& event) {
    if (const auto* requested = std::get_if<DownloadRequested>(&event)) {
        return is_trusted_download_url(requested->url);
    }
    return true;
}

} // namespace tindleway
