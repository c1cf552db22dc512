/*
 * Routes a parsed command to a registry query, add or delete and turns the outcome into a
 * RunResult. Success text goes to `out` with exit code 0, error text to `err` with exit code 1,
 * and nothing is printed here. For add and delete, an unset `value_name` means the key itself,
 * while an empty one means the key's default value, so the two must not be merged.
 */
#include "tools/reg/reg_run.h"

#include "tools/reg/reg_data.h"
#include "tools/reg/reg_output.h"

namespace reg_tool {
namespace {

namespace registry = platform::registry;

constexpr std::string_view completed = "The operation completed successfully.\r\n";
constexpr std::string_view canceled = "The operation was canceled by the user.\r\n";

RunResult failed(std::string text) {
    return {1, "", std::move(text)};
}

RunResult failed(const registry::Error& error) {
    if (error.code == registry::result_code::file_not_found) {
        return failed("ERROR: The system was unable to find the specified registry key or "
                      "value.\r\n");
    }
    return failed("ERROR: " + registry::system_message(error.code) + "\r\n");
}

RunResult succeeded(std::string_view text) {
    return {0, std::string(text), ""};
}

std::string shown_name(const std::string& name) {
    return name.empty() ? "(Default)" : name;
}

// `value_name` must be set, because it is dereferenced without a check; parse_arguments refuses a
// query that has neither /v nor /ve.
RunResult query(const RegCommand& command) {
    auto key = registry::open_key(command.hive, command.path, registry::Access::read);
    if (!key) {
        return failed(key.error());
    }
    const auto& name = *command.value_name;
    auto value = registry::get_value(*key, name);
    std::string line;
    if (value) {
        line = value_line(name, *value);
    } else if (name.empty() && value.error().code == registry::result_code::file_not_found) {
        // An unset default value still counts as a successful query with its own line, whereas a
        // missing named value fails below.
        line = default_not_set_line();
    } else {
        return failed(value.error());
    }
    return succeeded(query_output(full_key_name(command), line));
}

RunResult add(const RegCommand& command, const Confirm& confirm) {
    if (!command.value_name) {
        auto key = registry::create_key(command.hive, command.path);
        return key ? succeeded(completed) : failed(key.error());
    }
    // Converting before the prompt means bad data is reported without asking the user anything.
    // The error is finished text, so it takes the string overload of failed().
    auto value = value_from_data(command);
    if (!value) {
        return failed(value.error());
    }
    const auto& name = *command.value_name;
    // The order matters: `force` skips both the lookup and the question, and the question is put
    // only when the lookup finds a value.
    if (!command.force && registry::get_value(command.hive, command.path, name) &&
        !confirm("Value " + shown_name(name) + " exists, overwrite(Yes/No)? ")) {
        // Answering no leaves the value as it was and still ends with exit code 0.
        return succeeded(canceled);
    }
    auto written = registry::set_key_value(command.hive, command.path, name, *value);
    return written ? succeeded(completed) : failed(written.error());
}

RunResult remove(const RegCommand& command, const Confirm& confirm) {
    if (!command.value_name) {
        if (!command.force && !confirm("Permanently delete the registry key " +
                                       full_key_name(command) + " (Yes/No)? ")) {
            return succeeded(canceled);
        }
        auto deleted = registry::delete_tree(command.hive, command.path);
        return deleted ? succeeded(completed) : failed(deleted.error());
    }
    const auto& name = *command.value_name;
    if (!command.force &&
        !confirm("Delete the registry value " + shown_name(name) + " (Yes/No)? ")) {
        return succeeded(canceled);
    }
    auto deleted = registry::delete_key_value(command.hive, command.path, name);
    return deleted ? succeeded(completed) : failed(deleted.error());
}

} // namespace

RunResult run_command(const RegCommand& command, const Confirm& confirm) {
    switch (command.operation) {
    case Operation::query:
        return query(command);
    case Operation::add:
        return add(command, confirm);
    case Operation::remove:
        return remove(command, confirm);
    }
    return failed(registry::Error{registry::result_code::invalid_parameter});
}

} // namespace reg_tool
