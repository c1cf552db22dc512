/*
 * Runs a builder on a thread with a chosen stack size and hands its result back to the waiting
 * caller. The builder and its result share one Job on the caller's stack, so no lock is needed:
 * the caller reads the result only after joining.
 */
#include "companion/src/description_thread.h"

#include "platform/system/os_error.h"

#include <pthread.h>

namespace tindleway {
namespace {

struct Job {
    std::function<platform::webview::AppDescription()> build;
    platform::webview::AppDescription result;
};

void* run_job(void* data) {
    auto& job = *static_cast<Job*>(data);
    job.result = job.build();
    return nullptr;
}

std::string start_failure(int error) {
    return "unable to create thread with 8MiB stack: " + platform::system::os_error_text(error);
}

} // namespace

std::expected<platform::webview::AppDescription, std::string>
build_on_description_thread(std::function<platform::webview::AppDescription()> build,
                            std::size_t stack_bytes) {
    Job job{std::move(build), {}};
    pthread_attr_t attributes;
    if (int error = pthread_attr_init(&attributes)) {
        return std::unexpected(start_failure(error));
    }
    // These pthread calls return their error number instead of setting errno, so it is kept for
    // the message.
    int error = pthread_attr_setstacksize(&attributes, stack_bytes);
    pthread_t thread;
    if (!error) {
        error = pthread_create(&thread, &attributes, run_job, &job);
    }
    // Runs whether or not the thread started; a running thread no longer needs its attributes.
    pthread_attr_destroy(&attributes);
    if (error) {
        return std::unexpected(start_failure(error));
    }
    pthread_join(thread, nullptr);
    return std::move(job.result);
}

} // namespace tindleway
