#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tindleway::setup {

/// The text of a REG_SZ value in what `reg query KEY /v NAME` printed: the first line that
/// begins with the name after its leading white space, between the first "REG_SZ" and the next
/// (or the line's end), without white space and double quotes at both ends. Invalid UTF-8 reads
/// as U+FFFD. None when no line matches, the matching line holds no "REG_SZ", or nothing remains.
std::optional<std::string> value_from_reg_output(std::string_view output,
                                                 std::string_view value_name);

} // namespace tindleway::setup
