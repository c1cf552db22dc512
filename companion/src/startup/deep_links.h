#pragma once

#include "platform/url/url.h"
#include "platform/webview/app/app.h"

#include <functional>
#include <string_view>

// The program's own links: those it was started with and those handed over while it runs. They
// reach the program only; no page hears a link.
namespace tindleway {

/// Hears one "deep-link://new-url" payload: when it is a JSON array of texts that all parse as
/// URLs, hands each link to `handle` in order; otherwise none.
void deep_link_listener(std::string_view payload,
                        const std::function<void(const platform::url::Url&)>& handle);

/// Carries out what a link asks for, on the main thread: shows or moves the main window, and
/// may store the waiting site path or the finished sign-in.
void handle_deep_link(const platform::webview::App& app, const platform::url::Url& link);

/// Listens for links handed over from now on, then handles those the program was started with.
void receive_deep_links(const platform::webview::App& app);

} // namespace tindleway
