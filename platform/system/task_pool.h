#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::system {

/// Threads that run tasks in the order they were queued; a thread is started only when every
/// running one is busy, up to a fixed number.
class TaskPool {
public:
    using Task = std::move_only_function<void()>;

    explicit TaskPool(std::size_t max_threads);
    /// Drops the tasks that have not started and waits for the running ones.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void spawn(Task task);
    std::size_t thread_count() const;

private:
    void work();

    const std::size_t max_threads_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    std::vector<std::jthread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace platform::system
