#pragma once

#include <functional>
#include <glib.h>
#include <string>
#include <thread>

namespace installer {

/// Runs work on its own thread and hands its outcome to the main context, where `done` runs.
/// Texts posted with `post` reach `on_text` on the main context too. Joined when it ends.
class BackgroundJob {
public:
    using Post = std::function<void(std::string text)>;

    BackgroundJob(std::function<void(std::string)> on_text, std::function<void()> done)
        : on_text_(std::move(on_text)), done_(std::move(done)) {}
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;
    ~BackgroundJob() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    /// Starts the work; it receives the function that posts texts.
    void start(std::function<void(const Post&)> work) {
        thread_ = std::thread([this, work = std::move(work)] {
            work([this](std::string text) { run_on_main([this, text] { on_text_(text); }); });
            run_on_main([this] {
                thread_.join();
                done_();
            });
        });
    }

private:
    static void run_on_main(std::function<void()> call) {
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(call)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    std::function<void(std::string)> on_text_;
    std::function<void()> done_;
    std::thread thread_;
};

} // namespace installer
