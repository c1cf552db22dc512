#pragma once

#include "companion/src/commands/toast.h"
#include "platform/plugins/self_updater.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tindleway {

/// A browser sign-in in progress.
struct PendingSignIn {
    /// The proof-key verifier: 43 characters of unpadded base64url.
    std::string verifier;
    std::chrono::steady_clock::time_point started;
};

/// A finished browser sign-in waiting for the page.
struct SignInResult {
    std::string code;
    /// The verifier of the sign-in the code finishes.
    std::string verifier;
};

/// The self-updater's description of an update, with the settings it was found under.
using UpdateDescription = platform::plugins::Update;

/// An update that is downloaded, verified and waiting to be installed.
struct ReadyUpdate {
    UpdateDescription update;
    std::vector<std::uint8_t> bytes;
};

/// How many pop-up notices the queue keeps, the newest.
inline constexpr std::size_t toast_queue_limit = 10;

/// A value behind its own lock. Each operation holds the lock for itself alone, so no caller can
/// hold it across waiting, input or output, or a call into the framework.
template <class T>
class Locked {
public:
    /// Stores a new value; the old one is dropped once the lock is released.
    void replace(T value) {
        {
            std::lock_guard lock(mutex_);
            std::swap(value_, value);
        }
    }

    /// Moves the value out and leaves the field empty.
    T take() {
        std::lock_guard lock(mutex_);
        return std::exchange(value_, T{});
    }

    /// Copies out what `part` returns for the value.
    template <class F>
    auto read(F&& part) const {
        std::lock_guard lock(mutex_);
        return std::forward<F>(part)(std::as_const(value_));
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

/// The pop-up notices waiting for the pop-up window, oldest first; never more than
/// `toast_queue_limit` once an append has finished.
class ToastQueue {
public:
    /// Queues a notice at the end, then drops the oldest until at most `toast_queue_limit` remain.
    void append(Toast toast);
    /// Moves every queued notice out and leaves the queue empty.
    std::vector<Toast> take();

private:
    std::mutex mutex_;
    std::vector<Toast> toasts_;
};

/// The program's shared state, every field empty at start and each locked on its own.
struct AppState {
    /// A site path waiting for the main window.
    Locked<std::optional<std::string>> pending_path;
    ToastQueue toast_queue;
    Locked<std::optional<PendingSignIn>> pending_sign_in;
    Locked<std::optional<SignInResult>> sign_in_result;
    Locked<std::optional<ReadyUpdate>> ready_update;
};

} // namespace tindleway
