#include "companion/src/commands/notification_commands.h"

#include "companion/src/rules/sanitize_text.h"

namespace tindleway {

platform::plugins::Notification clean_notification(std::string_view title, std::string_view body) {
    return {.title = sanitize_text(title, 80), .body = sanitize_text(body, 200)};
}

platform::webview::Answer notify_command(const platform::webview::App& app,
                                         const CommandArgs& args) {
    const auto title = args.get<std::string>("title");
    if (!title) {
        return std::unexpected(title.error());
    }
    const auto body = args.get<std::string>("body");
    if (!body) {
        return std::unexpected(body.error());
    }
    const auto shown = platform::plugins::show_notification(app.description().config.identifier,
                                                            clean_notification(*title, *body));
    if (!shown) {
        return std::unexpected(shown.error());
    }
    return nullptr;
}

} // namespace tindleway
