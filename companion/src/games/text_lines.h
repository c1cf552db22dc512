#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tindleway::games {

/// The lines of a text, one at a time: split at line feeds, a carriage return right before a
/// line feed dropped with it, and the piece after a final line feed not counted as a line.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}

    /// The next line; absent after the last.
    std::optional<std::string_view> next();

private:
    std::string_view text_;
    std::size_t offset_ = 0;
};

/// The text without the characters of the Unicode White_Space property at both ends.
std::string_view trim_white_space(std::string_view text);

} // namespace tindleway::games
