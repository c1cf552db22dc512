#include "platform/plugins/hand_over_message.h"

namespace platform::plugins {
namespace {

// Ends with the NUL that closes it, so the tag is a field like the others.
constexpr std::string_view tag{"single-instance hand-over 1\0", 28};

} // namespace

std::string encode_hand_over(const HandOverMessage& message) {
    // Process arguments and paths end at their first NUL, as they do in the system's calls.
    std::string bytes(tag);
    bytes += message.working_directory.c_str();
    bytes += '\0';
    for (const auto& argument : message.arguments) {
        bytes += argument.c_str();
        bytes += '\0';
    }
    return bytes;
}

std::optional<HandOverMessage> decode_hand_over(std::string_view bytes) {
    if (bytes.size() > max_hand_over_size || !bytes.starts_with(tag)) {
        return std::nullopt;
    }
    bytes.remove_prefix(tag.size());
    // NUL cannot occur inside an argument or a path, so every field must be closed by one.
    if (bytes.empty() || bytes.back() != '\0') {
        return std::nullopt;
    }
    HandOverMessage message;
    bool first = true;
    while (!bytes.empty()) {
        const auto end = bytes.find('\0');
        std::string field(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
        if (first) {
            message.working_directory = std::move(field);
            first = false;
        } else {
            message.arguments.push_back(std::move(field));
        }
    }
    return message;
}

} // namespace platform::plugins
