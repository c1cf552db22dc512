#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace platform::url {

/// The host parser: a domain, IPv4 or IPv6 address, or (for non-special URLs) an opaque host,
/// answered in its serialised form; the error says why the text is no host.
std::expected<std::string, std::string> parse_host(std::string_view input, bool is_opaque);

} // namespace platform::url
