#include "companion/src/app_state.h"

namespace tindleway {

void ToastQueue::append(Toast toast) {
    std::lock_guard lock(mutex_);
    value_.push_back(std::move(toast));
    if (value_.size() > toast_queue_limit) {
        value_.erase(value_.begin(), value_.end() - static_cast<std::ptrdiff_t>(toast_queue_limit));
    }
}

} // namespace tindleway
