/*
 * Finds a command's row by its name and hands the call over to be run. An index computed at
 * compile time groups the rows by name length, so a lookup compares only names as long as the one
 * asked for. `dispatch_command` passes the row it finds to `run_command`, along with a way to
 * spawn a task on the application.
 */
#include "companion/src/commands/dispatch_command.h"

#include "companion/src/commands/command_wrappers.h"

#include <array>
#include <cstdint>

namespace tindleway {
namespace {

constexpr std::size_t longest_name = [] {
    std::size_t longest = 0;
    for (const Command& command : command_table) {
        longest = std::max(longest, command.name.size());
    }
    return longest;
}();

// The rows grouped by name length, each group in table order: the rows of length n are
// `rows[first[n]]` up to `rows[first[n + 1]]`.
struct LengthIndex {
    std::array<std::uint8_t, std::size(command_table)> rows{};
    // One entry for each length from 0 to `longest_name`, and one more that ends the last group.
    std::array<std::uint8_t, longest_name + 2> first{};
};

// Names of lengths 4, 8 and 4 give `rows` 0, 2, 1, with `first[4]` = 0, `first[5]` to `first[8]` =
// 2 and `first[9]` = 3.
constexpr LengthIndex by_length = [] {
    static_assert(std::size(command_table) <= 255);
    LengthIndex index;
    std::size_t next = 0;
    for (std::size_t length = 0; length <= longest_name; ++length) {
        index.first[length] = std::uint8_t(next);
        for (std::size_t row = 0; row < std::size(command_table); ++row) {
            if (command_table[row].name.size() == length) {
                index.rows[next++] = std::uint8_t(row);
            }
        }
    }
    index.first[longest_name + 1] = std::uint8_t(next);
    return index;
}();

} // namespace

const Command* match_command(std::string_view name) noexcept {
    // Keeps the index `name.size() + 1` below within `first`.
    if (name.size() > longest_name) {
        return nullptr;
    }
    for (std::size_t i = by_length.first[name.size()]; i < by_length.first[name.size() + 1]; ++i) {
        const Command& command = command_table[by_length.rows[i]];
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

bool dispatch_command(platform::webview::App& app, platform::webview::Invoke&& call) {
    const Command* command = match_command(call.command);
    // `call` is not moved from before this check, so a refused call still has its responder.
    if (!command || !command->handler) {
        return false;
    }
    run_command(*command, app, std::move(call),
                [](const platform::webview::App& app, platform::webview::App::Task task) {
                    app.spawn(std::move(task));
                });
    return true;
}

} // namespace tindleway
