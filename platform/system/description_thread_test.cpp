/*
 * Checks that a value is built on another thread with a large enough stack, and that a thread that
 * cannot start gives an error without running the builder.
 */
#include "platform/system/description_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>

namespace platform::system {
namespace {

TEST(DescriptionThread, BuildsOnAThreadWithAnEightMebibyteStack) {
    std::size_t stack = 0;
    std::thread::id builder;
    auto description = build_on_description_thread<std::string>([&] {
        pthread_attr_t attributes;
        // Asks for the running thread's real attributes, not the ones requested at its creation.
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
        builder = std::this_thread::get_id();
        return std::string("built");
    });
    ASSERT_TRUE(description);
    EXPECT_EQ(*description, "built");
    // These variables are written on the other thread without a lock; the join inside the call
    // makes reading them here well ordered.
    EXPECT_GE(stack, description_stack_bytes);
    EXPECT_NE(builder, std::this_thread::get_id());
}

TEST(DescriptionThread, AThreadThatCannotStartIsReportedWithTheSystemsError) {
    bool ran = false;
    auto description = build_on_description_thread<int>(
        [&] {
            ran = true;
            return 0;
        },
        1);
    ASSERT_FALSE(description);
    EXPECT_TRUE(description.error().starts_with("unable to create thread with 8MiB stack: "))
        << description.error();
    EXPECT_NE(description.error().find("os error"), std::string::npos) << description.error();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace platform::system
