#pragma once

#include "companion/src/commands/command_args.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"

namespace tindleway {

/// `open_chat_window` (a task): brings window "chat" forward, telling its page the usable
/// conversation id "c" through "tindleway://chat-open", or creates it on the chat page at that
/// conversation.
platform::webview::Answer open_chat_window_command(const platform::webview::App& app,
                                                   const CommandArgs& args);

} // namespace tindleway
