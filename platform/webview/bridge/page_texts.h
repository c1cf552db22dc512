#pragma once

// The texts a page sees when the framework refuses or fails its call. Pages and tests read them,
// so each is spelled here only.

#include "platform/webview/bridge/event_listeners.h"

#include <string>
#include <string_view>

namespace platform::webview {

/// A call that no permission rule admits.
inline std::string not_allowed_text(std::string_view command) {
    return "Command " + std::string(command) + " not allowed by ACL";
}

/// An admitted call that no handler knows.
inline std::string not_found_text(std::string_view command) {
    return "Command " + std::string(command) + " not found";
}

/// An argument that cannot be read: `why` explains what was wrong with it.
inline std::string invalid_args_text(std::string_view key, std::string_view command,
                                     std::string_view why) {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
           "`: " + std::string(why);
}

/// Why an argument is missing, inside `invalid_args_text`; also when the arguments are no object.
inline std::string missing_key_text(std::string_view command, std::string_view key) {
    return "command " + std::string(command) + " missing required key " + std::string(key);
}

/// A message the page API never sends; `detail` says what is wrong when that is known.
inline std::string malformed_message_text(std::string_view detail = {}) {
    std::string text = "malformed bridge message";
    if (!detail.empty()) {
        text += ": " + std::string(detail);
    }
    return text;
}

/// A call whose handler let go of it without answering.
inline constexpr std::string_view no_answer_text = "the command ended without an answer";

/// A call from a web view that is not the only web view of its window.
inline constexpr std::string_view not_a_webview_window_text =
    "current webview is not a WebviewWindow";

/// An event name outside the rule of `is_valid_event_name`; one too long is not repeated.
inline std::string invalid_event_name_text(std::string_view event) {
    if (event.size() > max_event_name_bytes) {
        return "invalid event name: " + std::to_string(event.size()) + " bytes, at most " +
               std::to_string(max_event_name_bytes);
    }
    return "invalid event name `" + std::string(event) + "`";
}

/// A listener beyond what one document may hold.
inline std::string too_many_listeners_text() {
    return "too many event listeners: a page may hold at most " +
           std::to_string(max_listeners_per_document);
}

} // namespace platform::webview
