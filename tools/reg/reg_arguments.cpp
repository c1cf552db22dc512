/*
 * Parses the tool's arguments in a fixed order: operation, key, then options in any order. The
 * options fill one RegCommand, and rules that span several options are checked only after the
 * loop, when all of them are known. Errors are built as finished message texts, whose usage hint
 * names the operation once it has been recognised. The way back from a command to a printable key
 * name is here too.
 */
#include "tools/reg/reg_arguments.h"

#include <array>
#include <utility>

namespace reg_tool {
namespace {

using platform::registry::Hive;

// Folds only the ASCII letters, whatever the locale; other bytes, such as those of UTF-8 text,
// must be equal.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

constexpr std::array<std::pair<std::string_view, Hive>, 6> hive_names{{
    {"HKCU", Hive::current_user},
    {"HKEY_CURRENT_USER", Hive::current_user},
    {"HKLM", Hive::local_machine},
    {"HKEY_LOCAL_MACHINE", Hive::local_machine},
    {"HKCR", Hive::classes_root},
    {"HKEY_CLASSES_ROOT", Hive::classes_root},
}};

// Gives the word as the user types it, so remove becomes "DELETE". The return after the switch is
// for a value outside the enumeration.
std::string_view operation_word(Operation operation) {
    switch (operation) {
    case Operation::query:
        return "QUERY";
    case Operation::add:
        return "ADD";
    case Operation::remove:
        return "DELETE";
    }
    return "";
}

// "ADD" gives: Type "REG ADD /?" for usage. An empty word, used while no operation is known, drops
// its blank too: Type "REG /?" for usage.
std::string usage_hint(std::string_view word) {
    return "Type \"REG " + std::string(word) + (word.empty() ? "" : " ") + "/?\" for usage.\r\n";
}

std::string invalid_syntax(std::string_view word) {
    return "ERROR: Invalid syntax.\r\n" + usage_hint(word);
}

std::string invalid_key_name(std::string_view word) {
    return "ERROR: Invalid key name.\r\n" + usage_hint(word);
}

constexpr std::string_view usage_text =
    "REG QUERY KeyName [/v ValueName | /ve]\r\n"
    "REG ADD KeyName [/v ValueName | /ve] [/t Type] [/s Separator] [/d Data] [/f]\r\n"
    "REG DELETE KeyName [/v ValueName | /ve] [/f]\r\n"
    "\r\n"
    "  KeyName  ROOTKEY\\SubKey, ROOTKEY one of HKCU, HKLM, HKCR (or their full names)\r\n"
    "  Type     REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_DWORD_BIG_ENDIAN,\r\n"
    "           REG_QWORD, REG_BINARY\r\n";

// Splits "HKCU\Software\x" into its hive and the path below it.
bool read_key(std::string_view key, RegCommand& command) {
    // Without a backslash find gives npos and the whole key is the root, so "HKCU" alone is
    // accepted with an empty path.
    const auto slash = key.find('\\');
    const auto root = key.substr(0, slash);
    auto path = slash == std::string_view::npos ? std::string_view() : key.substr(slash + 1);
    // Removes every trailing backslash, which keeps the promise made for RegCommand::path; "HKCU\"
    // ends up the same as "HKCU".
    while (path.ends_with('\\')) {
        path.remove_suffix(1);
    }
    for (const auto& [name, hive] : hive_names) {
        if (same_ignoring_case(name, root)) {
            command.hive = hive;
            command.path = path;
            return true;
        }
    }
    return false;
}

// The size test comes first and guarantees at least one character, so an empty argument never has
// its first character read.
bool is_option(std::string_view argument, std::string_view name) {
    return argument.size() == name.size() + 1 && argument[0] == '/' &&
           same_ignoring_case(argument.substr(1), name);
}

} // namespace

std::expected<std::variant<RegCommand, Usage>, std::string>
parse_arguments(std::span<const std::string_view> arguments) {
    if (arguments.empty()) {
        return std::unexpected(invalid_syntax(""));
    }
    if (arguments.size() == 1 && arguments[0] == "/?") {
        return Usage{std::string(usage_text)};
    }
    RegCommand command;
    if (same_ignoring_case(arguments[0], "query")) {
        command.operation = Operation::query;
    } else if (same_ignoring_case(arguments[0], "add")) {
        command.operation = Operation::add;
    } else if (same_ignoring_case(arguments[0], "delete")) {
        command.operation = Operation::remove;
    } else {
        return std::unexpected(invalid_syntax(""));
    }
    const auto word = operation_word(command.operation);
    // This must come before read_key, which would refuse "/?" as an invalid key name.
    if (arguments.size() == 2 && arguments[1] == "/?") {
        return Usage{std::string(usage_text)};
    }
    if (arguments.size() < 2) {
        return std::unexpected(invalid_syntax(word));
    }
    if (!read_key(arguments[1], command)) {
        return std::unexpected(invalid_key_name(word));
    }

    const bool adding = command.operation == Operation::add;
    bool type_given = false, data_given = false;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const auto argument = arguments[i];
        const bool has_next = i + 1 < arguments.size();
        // A branch is taken only if the option suits the operation, has its operand and was not
        // given before; everything else falls through to the syntax error at the end. /v and /ve
        // fill the same field, so they exclude each other. An operand is taken as it stands: "/v
        // /f" names a value "/f" and does not set force.
        if (is_option(argument, "v") && has_next && !command.value_name) {
            command.value_name = std::string(arguments[++i]);
        } else if (is_option(argument, "ve") && !command.value_name) {
            command.value_name = "";
        } else if (is_option(argument, "f") && command.operation != Operation::query &&
                   !command.force) {
            command.force = true;
        } else if (is_option(argument, "t") && adding && has_next && !type_given) {
            auto type = platform::registry::type_from_name(arguments[++i]);
            // These two types are known by name but cannot be written from /d text, so they count
            // as bad syntax.
            if (!type || *type == platform::registry::ValueType::none ||
                *type == platform::registry::ValueType::link) {
                return std::unexpected(invalid_syntax(word));
            }
            command.type = *type;
            type_given = true;
        } else if (is_option(argument, "d") && adding && has_next && !data_given) {
            command.data = std::string(arguments[++i]);
            // The flag is needed because an empty /d leaves data looking as if it had not been
            // given; type_given does the same for an explicit REG_SZ, the default type.
            data_given = true;
        } else if (is_option(argument, "s") && adding && has_next && !command.separator &&
                   arguments[i + 1].size() == 1) {
            command.separator = arguments[++i][0];
        } else {
            return std::unexpected(invalid_syntax(word));
        }
    }
    const bool names_a_value = command.value_name.has_value();
    // A query must name its value with /v or /ve; a bare key is accepted only for add and delete.
    if (command.operation == Operation::query && !names_a_value) {
        return std::unexpected(invalid_syntax(word));
    }
    // Type, data and separator describe a value, so they need a value name. Without any of them,
    // "add" with just a key is valid.
    if (adding && (type_given || data_given || command.separator) && !names_a_value) {
        return std::unexpected(invalid_syntax(word));
    }
    // Checked after the loop because /s may stand before the /t that allows it.
    if (command.separator && command.type != platform::registry::ValueType::multi_sz) {
        return std::unexpected(invalid_syntax(word));
    }
    return command;
}

std::string full_key_name(const RegCommand& command) {
    std::string name(platform::registry::hive_name(command.hive));
    // A command on the hive itself gives just the hive's name, with no backslash after it.
    if (!command.path.empty()) {
        name += '\\';
        name += command.path;
    }
    return name;
}

} // namespace reg_tool
