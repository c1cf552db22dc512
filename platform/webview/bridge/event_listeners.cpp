#include "platform/webview/bridge/event_listeners.h"

#include <algorithm>

namespace platform::webview {

bool is_valid_event_name(std::string_view name) {
    return !name.empty() && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '/' || c == ':' || c == '_';
    });
}

void EventListeners::listen(const std::string& document, const std::string& event,
                            std::uint64_t id) {
    listeners_[event][document].insert(id);
}

void EventListeners::unlisten(const std::string& document, const std::string& event,
                              std::uint64_t id) {
    auto by_event = listeners_.find(event);
    if (by_event == listeners_.end()) {
        return;
    }
    auto by_document = by_event->second.find(document);
    if (by_document == by_event->second.end()) {
        return;
    }
    by_document->second.erase(id);
    if (by_document->second.empty()) {
        by_event->second.erase(by_document);
    }
    if (by_event->second.empty()) {
        listeners_.erase(by_event);
    }
}

std::vector<EventListeners::Target> EventListeners::targets(std::string_view event) const {
    std::vector<Target> targets;
    auto by_event = listeners_.find(event);
    if (by_event == listeners_.end()) {
        return targets;
    }
    for (const auto& [document, ids] : by_event->second) {
        targets.push_back({document, {ids.begin(), ids.end()}});
    }
    return targets;
}

} // namespace platform::webview
