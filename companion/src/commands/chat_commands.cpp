#include "companion/src/commands/chat_commands.h"

#include "companion/src/rules/site_address.h"
#include "companion/src/windows/chat_window.h"

namespace tindleway {
namespace {

void bring_forward(const platform::webview::App& app, const platform::webview::Window& chat,
                   std::optional<std::string_view> conversation) {
    if (conversation) {
        (void)app.emit_to(chat_window_label, chat_open_event,
                          platform::webview::Json(std::string(*conversation)));
    }
    // Each step is worth trying even when the one before it failed.
    (void)chat.unminimize();
    (void)chat.show();
    (void)chat.set_focus();
}

} // namespace

platform::webview::Answer open_chat_window_command(const platform::webview::App& app,
                                                   const CommandArgs& args) {
    const auto c = args.get<std::optional<std::string>>("c");
    if (!c) {
        return std::unexpected(c.error());
    }
    const auto conversation = *c ? usable_conversation_id(**c) : std::nullopt;
    const auto site = site_address();
    const auto page = platform::url::parse(chat_page_path(conversation), &site);
    if (!page) {
        return std::unexpected(page.error());
    }
    auto chat =
        open_window(app, chat_window, platform::webview::ExternalPage{std::string(page->href())});
    if (!chat) {
        return std::unexpected(chat.error());
    }
    if (!chat->built) {
        bring_forward(app, chat->window, conversation);
    }
    return nullptr;
}

} // namespace tindleway
