/*
 * Runs a job on a new thread with a chosen stack size and blocks until it ends, turning pthread
 * error numbers into a text.
 */
#include "platform/system/description_thread.h"

#include "platform/system/os_error.h"

#include <pthread.h>

namespace platform::system {
namespace {

void* run_job(void* data) {
    (*static_cast<std::function<void()>*>(data))();
    return nullptr;
}

std::string start_failure(int error) {
    return "unable to create thread with 8MiB stack: " + os_error_text(error);
}

} // namespace

std::expected<void, std::string> run_on_description_thread(std::function<void()> job,
                                                           std::size_t stack_bytes) {
    pthread_attr_t attributes;
    if (int error = pthread_attr_init(&attributes)) {
        return std::unexpected(start_failure(error));
    }
    // pthread calls return their error and do not set errno. A refused size skips the creation,
    // but the attributes are still destroyed below.
    int error = pthread_attr_setstacksize(&attributes, stack_bytes);
    pthread_t thread;
    if (!error) {
        error = pthread_create(&thread, &attributes, run_job, &job);
    }
    pthread_attr_destroy(&attributes);
    if (error) {
        return std::unexpected(start_failure(error));
    }
    // The thread holds only a pointer to job, so returning before the join would leave it
    // dangling.
    pthread_join(thread, nullptr);
    return {};
}

} // namespace platform::system
