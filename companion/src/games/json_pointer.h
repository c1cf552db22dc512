#pragma once

#include <optional>
#include <simdjson.h>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tindleway::games {

/// The reference tokens of a JSON pointer (RFC 6901), each unescaped ("~1" to "/", then "~0" to
/// "~"); absent for a text that is neither empty nor begins with "/".
std::optional<std::vector<std::string>> pointer_tokens(std::string_view pointer);

/// For each pointer, the string at its place in the document, or absent when nothing or no string
/// is there. Objects are entered by member name (the later of two equal names counts), arrays by a
/// decimal index without sign or leading zero. One walk serves all pointers, so a large document
/// is visited once however many are asked.
std::vector<std::optional<std::string_view>>
strings_at_pointers(simdjson::dom::element root, std::span<const std::string> pointers);

} // namespace tindleway::games
