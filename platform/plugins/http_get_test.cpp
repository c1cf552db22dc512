/*
 * Runs http_get against a local TestFileServer and pins down where it draws the line between an
 * answer and an error. A finished HTTP exchange is a value even with status 500, while an
 * oversized body, a stalled server, a refused connection or an ftp address is an error. Each test
 * builds its own server and passes small_limits, so a failure shows within seconds.
 */
#include "platform/plugins/http_get.h"
#include "platform/plugins/test_file_server.h"

namespace platform::plugins {
namespace {

// The cap of 1000 is repeated in the body sizes and the error text that CapsTheBody expects, so
// they change together.
HttpLimits small_limits() {
    return {.max_body_bytes = 1000,
            .connect_timeout = std::chrono::seconds(2),
            .low_speed_time = std::chrono::seconds(1),
            .low_speed_bytes = 1,
            .total_timeout = std::chrono::seconds(10)};
}

std::string text_of(const std::vector<std::uint8_t>& body) {
    return {body.begin(), body.end()};
}

TEST(HttpGet, AnswersStatusAndBodyAndSendsAccept) {
    TestFileServer server;
    server.serve("a", "the body");
    server.serve("gone", "nothing here", 500);
    const auto answer = http_get(server.url("a"), "application/json", small_limits());
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(text_of(answer->body), "the body");
    const auto failed = http_get(server.url("gone"), "application/octet-stream", small_limits());
    ASSERT_TRUE(failed) << failed.error();
    EXPECT_EQ(failed->status, 500);
    EXPECT_EQ(server.requests(), "/a\tapplication/json\n/gone\tapplication/octet-stream\n");
}

TEST(HttpGet, CapsTheBody) {
    TestFileServer server;
    server.serve("exact", std::string(1000, 'x'));
    server.serve("over", std::string(1001, 'x'));
    const auto exact = http_get(server.url("exact"), "*/*", small_limits());
    ASSERT_TRUE(exact) << exact.error();
    EXPECT_EQ(exact->body.size(), 1000u);
    const auto over = http_get(server.url("over"), "*/*", small_limits());
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), "the answer from " + server.url("over") + " is larger than 1000 bytes");
}

TEST(HttpGet, GivesUpOnAStalledServerAndOnNoServer) {
    TestFileServer server;
    server.serve("slow", "late", 0, 4);
    const auto started = std::chrono::steady_clock::now();
    // The bound checked below is 4 seconds and total_timeout is 10, so passing needs a shorter
    // limit than the total one to end the request.
    EXPECT_FALSE(http_get(server.url("slow"), "*/*", small_limits()));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    const auto refused = http_get("http://127.0.0.1:1/x", "*/*", small_limits());
    ASSERT_FALSE(refused);
    // Only the start is compared, because the reason after the colon comes from the failed
    // connection.
    EXPECT_TRUE(refused.error().starts_with("the request to http://127.0.0.1:1/x failed: "))
        << refused.error();
    EXPECT_FALSE(http_get("ftp://127.0.0.1/x", "*/*", small_limits()));
}

} // namespace
} // namespace platform::plugins
