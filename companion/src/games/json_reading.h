#pragma once

#include <optional>
#include <simdjson.h>
#include <string_view>

namespace tindleway::games {

/// Parses one JSON text with the given parser; absent when it is not JSON (or not UTF-8). The
/// element lives until the parser's next parse.
std::optional<simdjson::dom::element> parse_json(simdjson::dom::parser& parser,
                                                 std::string_view text);

/// A text member of a top-level object: empty when it is missing or no string, or the value is no
/// object. When a name stands twice, the later member counts.
std::string_view text_member(simdjson::dom::element value, std::string_view name);

/// True only when the member is the JSON value true.
bool is_true_member(simdjson::dom::element value, std::string_view name);

} // namespace tindleway::games
