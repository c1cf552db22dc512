#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tindleway {

/// The characters of `text` that are not control characters (U+0000 to U+001F, U+007F to
/// U+009F), in order, at most `limit` of them (counted as characters, not bytes). Bytes that
/// are not well-formed UTF-8 are dropped too.
std::string sanitize_text(std::string_view text, std::size_t limit);

} // namespace tindleway
