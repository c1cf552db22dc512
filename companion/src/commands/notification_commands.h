#pragma once

#include "companion/src/commands/command_args.h"
#include "platform/plugins/desktop_notifications.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"

#include <string_view>

namespace tindleway {

/// The notification a page asks for: title cut to 80 characters and body to 200, both cleaned
/// of control characters.
platform::plugins::Notification clean_notification(std::string_view title, std::string_view body);

/// `notify`: shows a desktop notification of "title" and "body" in the program's name; the
/// error is the notification service's.
platform::webview::Answer notify_command(const platform::webview::App& app,
                                         const CommandArgs& args);

} // namespace tindleway
