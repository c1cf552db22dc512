#pragma once

#include "platform/registry/registry.h"

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace reg_tool {

enum class Operation { query, add, remove };

/// One run of the tool, as its command line asked for it.
struct RegCommand {
    Operation operation = Operation::query;
    platform::registry::Hive hive = platform::registry::Hive::current_user;
    /// The path below the hive, without a trailing "\".
    std::string path;
    /// The value named by /v, "" for /ve; absent when the command is about the key itself.
    std::optional<std::string> value_name;
    platform::registry::ValueType type = platform::registry::ValueType::sz;
    std::string data;
    /// The REG_MULTI_SZ separator given with /s; absent means the two characters "\0".
    std::optional<char> separator;
    /// /f: no confirmation is asked.
    bool force = false;
};

/// What the command line asks for: a command, or the usage text (for /?).
struct Usage {
    std::string text;
};

/// Reads the arguments after the program name. The error is the complete text for standard
/// error, as Windows' tool words it ("ERROR: Invalid syntax." and its usage hint).
std::expected<std::variant<RegCommand, Usage>, std::string>
parse_arguments(std::span<const std::string_view> arguments);

/// The key's full name with the long hive name ("HKEY_CURRENT_USER\Software").
std::string full_key_name(const RegCommand& command);

} // namespace reg_tool
