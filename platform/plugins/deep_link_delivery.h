#pragma once

#include "platform/url/url.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::plugins {

/// The name of the application event that announces links arriving while the program runs.
inline constexpr std::string_view new_url_event = "deep-link://new-url";

/// The payload of `new_url_event`: a JSON array of the links' texts.
std::string deep_link_payload(std::span<const platform::url::Url> links);

/// Deep-link delivery for a set of URL schemes: the links the process holds now, and the
/// in-process listeners that hear each link handed over later. Links go to listeners only,
/// never to pages.
class DeepLinkDelivery {
public:
    /// Hears one `new_url_event`, as its payload text.
    using Listener = std::function<void(const std::string& payload)>;
    using ListenerId = std::uint64_t;

    DeepLinkDelivery() = default;
    explicit DeepLinkDelivery(std::vector<std::string> schemes);

    /// Sets the schemes whose links are delivered; before this, none are.
    void set_schemes(std::vector<std::string> schemes);

    /// Reads the process's own command line (program path first): a link on it becomes current.
    void read_start_arguments(std::span<const std::string> arguments);

    /// Reads a later launch's command line: a link on it becomes current and is sent to every
    /// listener, in the order they began listening. Listeners run on the calling thread.
    void receive_arguments(std::span<const std::string> arguments);

    /// The current links: at most one, the last link read.
    std::vector<platform::url::Url> current_links() const;

    ListenerId listen(Listener listener);
    void unlisten(ListenerId id);

private:
    std::optional<platform::url::Url> link_from(std::span<const std::string> arguments) const;

    mutable std::mutex mutex_;
    std::vector<std::string> schemes_;
    std::vector<platform::url::Url> current_;
    std::map<ListenerId, Listener> listeners_;
    ListenerId next_id_ = 1;
};

} // namespace platform::plugins
