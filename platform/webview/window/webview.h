#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace platform::webview {

struct WindowImpl;

/// Why a page failed to load, sorted the way navigation rules need it.
enum class LoadError {
    cannot_connect,
    host_name_not_resolved,
    server_unreachable,
    timeout,
    connection_reset,
    disconnected,
    certificate,
    invalid_response,
    cancelled,
    other,
};

/// The end of one navigation of the top frame.
struct NavigationCompleted {
    /// The address that loaded, or that failed to load.
    std::string url;
    /// Absent when the page loaded.
    std::optional<LoadError> error;
};

/// What a right click landed on.
struct ContextMenuTarget {
    bool editable = false;
    bool has_selection = false;
};

/// A download the page started, or its end.
struct DownloadEvent {
    enum class Kind { requested, finished };
    Kind kind = Kind::requested;
    std::string url;
    /// Where the file went, for a finished download.
    std::string destination;
    bool succeeded = false;
};

/// The one web view of a window. Every operation may be called from any thread; it runs on the
/// main thread and fails when the window is gone.
class Webview {
public:
    Webview(std::weak_ptr<WindowImpl> window, std::string label);

    const std::string& label() const { return label_; }

    std::expected<void, std::string> navigate(const std::string& url) const;
    /// The address of the page it shows, or is loading.
    std::expected<std::string, std::string> url() const;
    /// Runs a script in the page's own script world; nothing waits for its result.
    std::expected<void, std::string> evaluate_script(const std::string& script) const;

    /// The user agent it sends.
    std::expected<std::string, std::string> user_agent() const;

private:
    std::weak_ptr<WindowImpl> window_;
    std::string label_;
};

} // namespace platform::webview
