#pragma once

#include <expected>
#include <gio/gio.h>
#include <string>
#include <string_view>

namespace platform::plugins {

/// What a desktop notification shows; everything else stays at the service's defaults.
struct Notification {
    std::string title;
    std::string body;
};

/// Hands `notification` to the freedesktop notification service on `bus` (the session bus when
/// null), in the name of `app_name`. Answers at once: an error only when no service runs and
/// none can be started; otherwise the service, started by the bus if need be, shows it later
/// and a failure then is not reported. The later steps run on the caller's thread-default main
/// context, so call it from a thread that runs one.
std::expected<void, std::string> show_notification(std::string_view app_name,
                                                   const Notification& notification,
                                                   GDBusConnection* bus = nullptr);

/// `text` with "&", "<" and ">" as entities, for a service that reads markup in bodies.
std::string escape_body_markup(std::string_view text);

} // namespace platform::plugins
