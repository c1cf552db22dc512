/*
 * Checks conversation ids, builds the chat page's path and describes the window that shows it. The
 * settings function resolves the path against the site address and uses the form without a
 * conversation, so an id never enters the window's settings. `chat_window` then bundles that
 * function with the label, the close rule and the geometry rule.
 */
#include "companion/src/windows/chat_window.h"

#include "companion/src/rules/navigation_rules.h"
#include "companion/src/rules/site_address.h"
#include "companion/src/windows/webview_settings.h"
#include "companion/src/windows/window_rules.h"
#include "platform/webview/window/window_builder.h"

#include <algorithm>

namespace tindleway {

using platform::webview::Rgba;

constexpr std::size_t max_conversation_id_bytes = 40;

// Compares ASCII ranges directly, so the locale has no say and the bytes of a UTF-8 letter such as
// "é" fail. The result is a view into the caller's text, which must outlive it.
std::optional<std::string_view> usable_conversation_id(std::string_view id) {
    const bool usable = !id.empty() && id.size() <= max_conversation_id_bytes &&
                        std::ranges::all_of(id, [](char c) {
                            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                   (c >= '0' && c <= '9') || c == '-' || c == '_';
                        });
    return usable ? std::optional(id) : std::nullopt;
}

// Expects an id that `usable_conversation_id` has returned. The base path already has a query, so
// the id joins with "&".
std::string chat_page_path(std::optional<std::string_view> conversation) {
    std::string path = "/app/chat?in=window";
    if (conversation) {
        // A usable id is letters, digits, "-" and "_": nothing to escape.
        path += "&c=";
        path += *conversation;
    }
    return path;
}

namespace {

platform::webview::WindowSettings chat_window_settings(const platform::webview::App& app) {
    constexpr Rgba background{14, 13, 17, 255};
    const auto site = site_address();
    platform::webview::WindowBuilder builder(
        std::string(chat_window_label),
        platform::webview::ExternalPage{
            std::string(platform::url::parse(chat_page_path(std::nullopt), &site).value().href())});
    builder.title("Friends & Chat")
        .inner_size(420, 680)
        .min_inner_size(340, 460)
        .centered()
        .visible(true)
        .decorations(false)
        .shadow(true)
        .background_color(background)
        .webview_background_color(background)
        .transparent(false)
        .devtools(false)
        .file_drop(false)
        .on_navigation(navigation_rule(chat_on_navigation))
        .on_new_window(new_window_rule(app, chat_on_new_window))
        .on_download(download_rule);
    configure_webview(builder);
    return builder.settings();
}

} // namespace

const WindowKind chat_window{
    .label = chat_window_label,
    .settings = chat_window_settings,
    .on_close = OnClose::destroy,
    .keeps_geometry = true,
};

} // namespace tindleway
