#pragma once

#include "platform/url/url.h"

#include <optional>
#include <string>
#include <variant>

// What the web views of "main", "chat" and "toasts" may load, open and download. The rules only
// decide; the window code carries out what they answer.
namespace tindleway {

/// The answer to an in-place navigation: load it or stay, and an address to hand to the
/// system's URL handler (only ever with a refusal).
struct NavigationDecision {
    bool allow = false;
    std::optional<platform::url::Url> open_externally;
};

/// Load the whole address, fragment included, in the main web view ("main" is not shown).
struct NavigateMain {
    platform::url::Url url;
};
/// Hand the text to `open_path_in_main`.
struct OpenPathInMain {
    std::string path;
};
/// Hand the address to the system's URL handler.
struct OpenExternally {
    platform::url::Url url;
};
/// What to do instead of a new window, which is always refused.
using NewWindowAction = std::variant<std::monostate, NavigateMain, OpenPathInMain, OpenExternally>;

/// A download the web view is about to start.
struct DownloadRequested {
    platform::url::Url url;
};
/// A download that has ended.
struct DownloadFinished {};
using DownloadEvent = std::variant<DownloadRequested, DownloadFinished>;

/// "main" loads same-site addresses, the program's local pages and "about:" pages in place;
/// any other web or mail link goes to the system instead.
NavigationDecision main_on_navigation(const platform::url::Url& url);

/// "chat" loads same-site addresses and "about:" pages in place; any other web or mail link
/// goes to the system instead.
NavigationDecision chat_on_navigation(const platform::url::Url& url);

/// "toasts" loads only the program's local pages and hands nothing to the system.
NavigationDecision toasts_on_navigation(const platform::url::Url& url);

/// A same-site address asked for in a new window from "main" loads in "main" itself; other web
/// and mail links go to the system.
NewWindowAction main_on_new_window(const platform::url::Url& url);

/// A same-site address asked for in a new window from "chat" goes to "main" as its path and
/// query (fragment dropped); other web and mail links go to the system.
NewWindowAction chat_on_new_window(const platform::url::Url& url);

/// True when the download may go on: a requested one only from a trusted address, a finished
/// one always.
bool on_download(const DownloadEvent& event);

} // namespace tindleway
