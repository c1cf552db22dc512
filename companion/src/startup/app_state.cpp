/*
 * Appends to and empties the notice queue; both operations hold the queue's mutex throughout, so a
 * take never sees a queue over its limit.
 */
#include "companion/src/startup/app_state.h"

namespace tindleway {

void ToastQueue::append(Toast toast) {
    std::lock_guard lock(mutex_);
    toasts_.push_back(std::move(toast));
    if (toasts_.size() > toast_queue_limit) {
        toasts_.erase(toasts_.begin(),
                      toasts_.end() - static_cast<std::ptrdiff_t>(toast_queue_limit));
    }
}

std::vector<Toast> ToastQueue::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(toasts_, {});
}

} // namespace tindleway
