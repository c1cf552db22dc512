/*
 * Runs queued tasks on threads that are started on demand. One mutex guards the queue, the idle
 * count, the stop flag and the thread list; a worker lets go of it while it waits or runs a task,
 * so a task may itself spawn others.
 */
#include "platform/system/task_pool.h"

namespace platform::system {

TaskPool::TaskPool(std::size_t max_threads) : max_threads_(max_threads == 0 ? 1 : max_threads) {}

TaskPool::~TaskPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // Joins the workers with the mutex released, because they need it to see the stop flag.
    threads_.clear();
}

void TaskPool::spawn(Task task) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
        return;
    }
    queue_.push_back(std::move(task));
    // Compares with the whole queue, the new task included: one idle thread and two queued tasks,
    // 1 < 2, start another thread.
    if (idle_ < queue_.size() && threads_.size() < max_threads_) {
        threads_.emplace_back([this] { work(); });
    } else {
        wake_.notify_one();
    }
}

std::size_t TaskPool::thread_count() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void TaskPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (stopping_) {
            return;
        }
        Task task = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        task();
        // Destroys the task's captures before the mutex is taken again.
        task = nullptr;
        lock.lock();
    }
}

} // namespace platform::system
