#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::plugins {

/// What a later launch hands to the first process.
struct HandOverMessage {
    std::vector<std::string> arguments;
    std::string working_directory;
    friend bool operator==(const HandOverMessage&, const HandOverMessage&) = default;
};

/// The largest message the first process reads; anything longer is dropped.
inline constexpr std::size_t max_hand_over_size = 4 * 1024 * 1024;

/// The byte the first process answers once it has taken a message.
inline constexpr char hand_over_acknowledgement = 'A';

/// The message on the wire: a tag, the working directory and each argument, each ended by NUL.
std::string encode_hand_over(const HandOverMessage& message);

/// The message, or nothing when the bytes are not a whole, well-formed message.
std::optional<HandOverMessage> decode_hand_over(std::string_view bytes);

} // namespace platform::plugins
