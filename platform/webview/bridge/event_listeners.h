#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform::webview {

/// The longest event name, in bytes.
inline constexpr std::size_t max_event_name_bytes = 256;
/// The most listeners one document may hold, over all its events.
inline constexpr std::size_t max_listeners_per_document = 1024;

/// Event names are 1 to `max_event_name_bytes` letters, digits and "-", "/", ":", "_"
/// ("myapp://ready").
bool is_valid_event_name(std::string_view name);

/// Which documents of one web view listen to which events, by the page API's handler numbers.
class EventListeners {
public:
    /// The handlers of one document that hear an event.
    struct Target {
        std::string document;
        std::vector<std::uint64_t> ids;
    };

    /// Adds a listener, or keeps one already there; false, adding nothing, when the document
    /// already holds `max_listeners_per_document` others.
    bool listen(const std::string& document, const std::string& event, std::uint64_t id);
    void unlisten(const std::string& document, const std::string& event, std::uint64_t id);
    /// Forgets every listener, as when the web view shows a new document.
    void clear() {
        listeners_.clear();
        counts_.clear();
    }
    std::vector<Target> targets(std::string_view event) const;

private:
    bool holds(std::string_view document, std::string_view event, std::uint64_t id) const;

    // event name -> document token -> handler numbers
    std::map<std::string, std::map<std::string, std::set<std::uint64_t>, std::less<>>, std::less<>>
        listeners_;
    // document token -> how many listeners it holds
    std::map<std::string, std::size_t, std::less<>> counts_;
};

} // namespace platform::webview
