/*
 * Records who hears which event in two maps that change together: the nested one holds the handler
 * numbers, the other each document's total over all events. Adding and removing keep that total
 * equal to the numbers stored, so the cap is checked without walking the events. Emptied entries
 * are pruned, so a lookup finds only documents that still listen.
 */
#include "platform/webview/bridge/event_listeners.h"

#include <algorithm>

namespace platform::webview {

bool is_valid_event_name(std::string_view name) {
    // The length is tested first, so an oversized name is refused without being scanned.
    return !name.empty() && name.size() <= max_event_name_bytes &&
           std::ranges::all_of(name, [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '/' || c == ':' || c == '_';
           });
}

bool EventListeners::listen(const std::string& document, const std::string& event,
                            std::uint64_t id) {
    // Must come before the cap: a document at 1024 listeners may repeat one it has, and a repeat
    // must not raise the total.
    if (holds(document, event, id)) {
        return true;
    }
    std::size_t& count = counts_[document];
    if (count >= max_listeners_per_document) {
        return false;
    }
    listeners_[event][document].insert(id);
    ++count;
    return true;
}

bool EventListeners::holds(std::string_view document, std::string_view event,
                           std::uint64_t id) const {
    auto by_event = listeners_.find(event);
    if (by_event == listeners_.end()) {
        return false;
    }
    auto by_document = by_event->second.find(document);
    return by_document != by_event->second.end() && by_document->second.contains(id);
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
    // Only a number really erased lowers the total, so a repeated call cannot take it below zero.
    if (by_document->second.erase(id) != 0 && --counts_[document] == 0) {
        counts_.erase(document);
    }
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
        // The ids are copied in ascending order, so the result stays valid when listeners change.
        targets.push_back({document, {ids.begin(), ids.end()}});
    }
    return targets;
}

} // namespace platform::webview
