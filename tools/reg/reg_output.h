#pragma once

#include "platform/registry/value.h"

#include <string>
#include <string_view>

namespace reg_tool {

/// How the tool shows a value's data: text up to its first NUL, multi-strings joined by "\0",
/// numbers as "0x" and lower-case hex, other data as upper-case hex bytes.
std::string data_text(const platform::registry::Value& value);

/// One value's line: four blanks, the name ("(Default)" for ""), four blanks, the type, four
/// blanks and the data, ended by CR LF.
std::string value_line(std::string_view name, const platform::registry::Value& value);

/// The line for a default value that was never set.
std::string default_not_set_line();

/// A query's whole answer: a blank line, the key's full name, its value lines, a blank line.
std::string query_output(std::string_view key_name, std::string_view lines);

} // namespace reg_tool
