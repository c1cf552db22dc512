#pragma once

#include "platform/registry/value.h"
#include "tools/reg/reg_arguments.h"

#include <expected>
#include <string>

namespace reg_tool {

/// The value that `reg add` writes from its /t, /d and /s: text as given, multi-strings split at
/// the separator, numbers in decimal or with "0x" in hex (none given is 0), binary data as hex
/// digit pairs. The error is the complete text for standard error.
std::expected<platform::registry::Value, std::string> value_from_data(const RegCommand& command);

} // namespace reg_tool
