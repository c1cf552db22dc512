#include "platform/url/url.h"

namespace platform::url {

std::string_view Url::href() const {
    return href_;
}

std::string_view Url::scheme() const {
    return std::string_view(href_).substr(0, scheme_end_);
}

std::string_view Url::username() const {
    return std::string_view(href_).substr(username_start_, username_end_ - username_start_);
}

std::string_view Url::password() const {
    if (username_end_ + 1 >= host_start_ || href_[username_end_] != ':') {
        return {};
    }
    return std::string_view(href_).substr(username_end_ + 1, host_start_ - username_end_ - 2);
}

std::optional<std::string_view> Url::host() const {
    if (!has_host_) {
        return std::nullopt;
    }
    return std::string_view(href_).substr(host_start_, host_end_ - host_start_);
}

std::optional<std::uint16_t> Url::port() const {
    return port_;
}

std::string_view Url::path() const {
    return std::string_view(href_).substr(path_start_, path_end_ - path_start_);
}

std::optional<std::string_view> Url::query() const {
    if (!has_query_) {
        return std::nullopt;
    }
    return std::string_view(href_).substr(path_end_ + 1, query_end_ - path_end_ - 1);
}

std::optional<std::string_view> Url::fragment() const {
    if (!has_fragment_) {
        return std::nullopt;
    }
    return std::string_view(href_).substr(query_end_ + 1);
}

bool Url::is_special() const {
    return default_port(scheme()).has_value() || scheme() == "file";
}

std::string Url::origin() const {
    const std::string_view s = scheme();
    if (s == "blob") {
        const auto inner = parse(path());
        if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) {
            return inner->origin();
        }
        return "null";
    }
    if (!default_port(s)) {
        return "null";
    }
    std::string out(s);
    out.append("://");
    out.append(host().value_or(""));
    if (port_) {
        out.push_back(':');
        out.append(std::to_string(*port_));
    }
    return out;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") {
        return 80;
    }
    if (scheme == "https" || scheme == "wss") {
        return 443;
    }
    if (scheme == "ftp") {
        return 21;
    }
    return std::nullopt;
}

std::optional<std::uint16_t> effective_port(const Url& url) {
    return url.port() ? url.port() : default_port(url.scheme());
}

} // namespace platform::url
