// Fuzz target for the URL parser: any bytes, alone and against bases of each kind.
#include "platform/url/url.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool holds, const char* what, std::string_view href) {
    if (!holds) {
        std::fprintf(stderr, "URL invariant broken: %s: %.*s\n", what,
                     static_cast<int>(href.size()), href.data());
        std::abort();
    }
}

void check_parsed(const platform::url::Url& url) {
    const auto href = url.href();
    check(!url.scheme().empty(), "empty scheme", href);
    check(href.size() > url.scheme().size() && href[url.scheme().size()] == ':',
          "href does not start with the scheme", href);
    check(url.path().size() <= href.size(), "path larger than href", href);
    // Serialising is idempotent: the serialisation parses back to itself.
    const auto again = platform::url::parse(href);
    check(again.has_value(), "href does not parse", href);
    check(again->href() == href, "href does not parse to itself", href);
    url.origin();
    platform::url::effective_port(url);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto bases = [] {
        return std::array{
            *platform::url::parse("https://user:pass@tindleway.test:8443/dir/page?q=1#frag"),
            *platform::url::parse("sc://host/a/b"),
            *platform::url::parse("sc:opaque?q"),
            *platform::url::parse("file:///C:/dir/file"),
        };
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto url = platform::url::parse(input)) {
        check_parsed(*url);
    }
    for (const auto& base : bases) {
        if (const auto url = platform::url::parse(input, &base)) {
            check_parsed(*url);
        }
    }
    return 0;
}
