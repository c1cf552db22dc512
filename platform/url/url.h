#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace platform::url {

/// A URL parsed by the URL Standard's basic URL parser, kept in its serialised form with the
/// offsets of its parts, so reading a part copies nothing.
class Url {
public:
    /// The whole serialisation ("href").
    std::string_view href() const;
    /// The scheme without its ":", lower case.
    std::string_view scheme() const;
    std::string_view username() const;
    std::string_view password() const;
    /// The serialised host; absent when the URL has a null host (empty text is an empty host).
    std::optional<std::string_view> host() const;
    /// The explicit port; absent when none was given or it equals the scheme's default.
    std::optional<std::uint16_t> port() const;
    /// The serialised path ("pathname").
    std::string_view path() const;
    /// The query without its "?"; absent when the URL has no query part (empty is an empty one).
    std::optional<std::string_view> query() const;
    /// The fragment without its "#"; absent when the URL has no fragment.
    std::optional<std::string_view> fragment() const;
    /// True for the special schemes (ftp, file, http, https, ws, wss).
    bool is_special() const;
    /// True when the path is one opaque text ("mailto:x") rather than "/"-separated segments.
    bool has_opaque_path() const { return opaque_path_; }
    /// The serialised origin ("null" for opaque origins).
    std::string origin() const;

    friend bool operator==(const Url& a, const Url& b) { return a.href() == b.href(); }

private:
    friend class Serializer;
    std::string href_;
    // Where the parts sit inside href_, filled by the serializer. The password and the port
    // include their leading ":", the query its "?", the fragment its "#".
    std::size_t scheme_end_ = 0, username_start_ = 0, username_end_ = 0, host_start_ = 0;
    std::size_t host_end_ = 0, path_start_ = 0, path_end_ = 0, query_end_ = 0;
    std::optional<std::uint16_t> port_;
    bool has_host_ = false, has_query_ = false, has_fragment_ = false, opaque_path_ = false;
};

/// Parses input against an optional base URL; the error names why it failed.
std::expected<Url, std::string> parse(std::string_view input, const Url* base = nullptr);

/// The default port of a special scheme (80 for http, 443 for https, ...).
std::optional<std::uint16_t> default_port(std::string_view scheme);

/// The explicit port, or else the scheme's default port.
std::optional<std::uint16_t> effective_port(const Url& url);

/// The host to ASCII step of the URL Standard (UTS 46 through ICU); the error says why not.
std::expected<std::string, std::string> domain_to_ascii(std::string_view domain,
                                                        bool be_strict = false);

} // namespace platform::url
