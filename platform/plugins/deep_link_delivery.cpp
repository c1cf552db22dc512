/*
 * Turns command lines into deep links, keeps the latest one and announces later arrivals. A line
 * without an accepted link changes nothing, so the previous link stays current. One mutex guards
 * the schemes, the current link and the listeners.
 */
#include "platform/plugins/deep_link_delivery.h"

#include "platform/plugins/deep_link_args.h"

#include <nlohmann/json.hpp>

namespace platform::plugins {

std::string deep_link_payload(std::span<const platform::url::Url> links) {
    auto texts = nlohmann::json::array();
    for (const auto& link : links) {
        texts.push_back(std::string(link.href()));
    }
    return texts.dump();
}

DeepLinkDelivery::DeepLinkDelivery(std::vector<std::string> schemes)
    : schemes_(std::move(schemes)) {}

void DeepLinkDelivery::set_schemes(std::vector<std::string> schemes) {
    std::lock_guard lock(mutex_);
    schemes_ = std::move(schemes);
}

std::optional<platform::url::Url>
DeepLinkDelivery::link_from(std::span<const std::string> arguments) const {
    std::lock_guard lock(mutex_);
    return deep_link_from_arguments(arguments, schemes_);
}

void DeepLinkDelivery::read_start_arguments(std::span<const std::string> arguments) {
    // Must come before the lock below: link_from takes the same mutex, which is not recursive.
    auto link = link_from(arguments);
    if (!link) {
        return;
    }
    std::lock_guard lock(mutex_);
    current_ = {std::move(*link)};
}

void DeepLinkDelivery::receive_arguments(std::span<const std::string> arguments) {
    auto link = link_from(arguments);
    if (!link) {
        return;
    }
    // Built before the link is moved into `current_`.
    const std::string payload = deep_link_payload(std::span(&*link, 1));
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(mutex_);
        current_ = {std::move(*link)};
        // The map runs in id order, and ids only grow, so listeners are called in the order they
        // began. The copies mean that one removed during this delivery may still be called.
        for (const auto& [id, listener] : listeners_) {
            listeners.push_back(listener);
        }
    }
    // Called without the lock, so a listener may listen, unlisten or ask for the current links.
    for (const auto& listener : listeners) {
        listener(payload);
    }
}

std::vector<platform::url::Url> DeepLinkDelivery::current_links() const {
    std::lock_guard lock(mutex_);
    return current_;
}

DeepLinkDelivery::ListenerId DeepLinkDelivery::listen(Listener listener) {
    std::lock_guard lock(mutex_);
    const ListenerId id = next_id_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void DeepLinkDelivery::unlisten(ListenerId id) {
    std::lock_guard lock(mutex_);
    // An unknown or already removed id has no effect.
    listeners_.erase(id);
}

} // namespace platform::plugins
