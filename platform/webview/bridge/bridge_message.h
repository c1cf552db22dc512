#pragma once

#include "platform/webview/app/invoke.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace platform::webview {

/// The most a page may send in one call; larger messages are refused unread.
inline constexpr std::size_t max_bridge_message_bytes = 8 * 1024 * 1024;

/// The deepest nesting of arrays and objects a message may hold, the call object counting as one.
/// Far above any real call, and far below what the stack allows the recursive copies and
/// comparisons of a JSON value; deeper messages are refused.
inline constexpr int max_bridge_message_depth = 256;

/// A call as the page API sends it through the relay of the bridge world.
struct BridgeCall {
    std::string command;
    nlohmann::json arguments;
};

/// One message of the relay: who sent it and what it asks for.
struct BridgeMessage {
    /// The page API's number for the call, to route the answer; absent when unreadable.
    std::optional<std::uint64_t> id;
    /// The random token of the sending document, chosen by the relay.
    std::string document;
    /// The sending document's address as the bridge world sees it.
    std::string page_url;
    /// The call, or why it is refused.
    std::expected<BridgeCall, std::string> call;
};

/// Reads one relay message. Never fails: a message it cannot read comes back as a refused call.
BridgeMessage parse_bridge_message(std::string_view text);

/// The relay's answer for one call, as JSON text.
std::string bridge_answer(std::optional<std::uint64_t> id, const Answer& answer);

} // namespace platform::webview
