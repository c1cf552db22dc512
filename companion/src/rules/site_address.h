#pragma once

#include "platform/url/url.h"

#include <optional>
#include <string_view>

namespace tindleway {

/// The product site's base address, parsed anew on every call; stops the process when the
/// built-in text does not parse.
platform::url::Url site_address();

/// Parses `text` as the site address; stops the process when it does not parse.
platform::url::Url parse_site_address(std::string_view text);

/// True when the address belongs to the product site: same scheme, same effective port, and the
/// site's host with or without "www." in front.
bool is_same_site(const platform::url::Url& url);

/// A view of `text` when it is a safe site path (one leading "/", at most 512 bytes, no control
/// characters or backslashes, stays on the site when resolved), else nothing.
std::optional<std::string_view> site_path(std::string_view text);

} // namespace tindleway
