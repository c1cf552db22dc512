#pragma once

#include "companion/src/windows/window_kind.h"

#include <optional>
#include <string>
#include <string_view>

// The smaller second window on the site's chat page ("Friends & Chat").
namespace tindleway {

inline constexpr std::string_view chat_window_label = "chat";

/// Tells the chat page which conversation to show, its id as a JSON string.
inline constexpr std::string_view chat_open_event = "tindleway://chat-open";

/// The conversation id when it can be used: 1 to 40 bytes, each an ASCII letter or digit, "-"
/// or "_". Any other text counts as no id.
std::optional<std::string_view> usable_conversation_id(std::string_view id);

/// The chat page's site path, at one conversation when a usable id is given.
std::string chat_page_path(std::optional<std::string_view> conversation);

/// Window "chat": the site's chat page, opened at a conversation; a close request destroys it,
/// and its geometry is kept between runs.
extern const WindowKind chat_window;

} // namespace tindleway
