#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace platform::text {

/// Splits a template at its "{}" places and puts the arguments in them, in order, as the pieces
/// of the filled text; a place without an argument is left empty. Answers the number of pieces
/// written (at most `pieces.size()`). Allocates nothing, so a signal handler may call it.
std::size_t template_pieces(std::string_view pattern, std::span<const std::string_view> arguments,
                            std::span<std::string_view> pieces);

/// The filled template as one text.
std::string fill_template(std::string_view pattern, std::span<const std::string_view> arguments);

} // namespace platform::text
