#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform::webview {

/// Event names are letters, digits and "-", "/", ":", "_" ("myapp://ready").
bool is_valid_event_name(std::string_view name);

/// Which documents of one web view listen to which events, by the page API's handler numbers.
class EventListeners {
public:
    /// The handlers of one document that hear an event.
    struct Target {
        std::string document;
        std::vector<std::uint64_t> ids;
    };

    void listen(const std::string& document, const std::string& event, std::uint64_t id);
    void unlisten(const std::string& document, const std::string& event, std::uint64_t id);
    /// Forgets every listener, as when the web view shows a new document.
    void clear() { listeners_.clear(); }
    std::vector<Target> targets(std::string_view event) const;

private:
    // event name -> document token -> handler numbers
    std::map<std::string, std::map<std::string, std::set<std::uint64_t>>, std::less<>> listeners_;
};

} // namespace platform::webview
