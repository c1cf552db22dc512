// Test helper: claims the single instance the way a program does and reports what it became.
// Usage: single_instance_probe IDENTIFIER HAND_OVERS_TO_WAIT_FOR TIMEOUT_MS [ARGUMENT...]
// It first reads standard input to its end, so that a test can release many at once.
#include "platform/plugins/single_instance.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <glib.h>
#include <string>
#include <unistd.h>
#include <vector>

// The outcome is the first line on standard output, not the exit code: all three hand-over results
// exit with 0, while wrong usage and a failed claim exit with 2.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: single_instance_probe IDENTIFIER HAND_OVERS TIMEOUT_MS [ARG...]\n",
                   stderr);
        return 2;
    }
    char gate[256];
    // Blocks until the last write end of the pipe is closed, which reaches every process sharing
    // it at the same moment.
    while (read(STDIN_FILENO, gate, sizeof gate) > 0) {
    }
    const int wanted = std::atoi(argv[2]);
    const int timeout_ms = std::atoi(argv[3]);
    // The whole command line is handed over, program name included: with the extra arguments
    // "launch" and "3" that makes six strings.
    const std::vector<std::string> arguments(argv, argv + argc);

    // Still null during the claim. The callback captures it by reference and is dispatched only
    // while the loop below runs, when it has been set.
    GMainLoop* loop = nullptr;
    int received = 0;
    auto claim = platform::plugins::claim_single_instance(
        argv[1], arguments, std::filesystem::current_path().string(),
        [&](std::vector<std::string> handed, std::string working_directory) {
            std::printf("received %zu %s\n", handed.size(), working_directory.c_str());
            std::fflush(stdout);
            if (++received == wanted) {
                g_main_loop_quit(loop);
            }
        });
    if (!claim) {
        std::printf("error %s\n", claim.error().c_str());
        std::fflush(stdout);
        return 2;
    }
    if (auto* outcome = std::get_if<platform::plugins::HandOver>(&*claim)) {
        using platform::plugins::HandOver;
        std::puts(*outcome == HandOver::delivered    ? "delivered"
                  : *outcome == HandOver::unanswered ? "unanswered"
                                                     : "unreachable");
        std::fflush(stdout);
        return 0;
    }
    std::puts("primary");
    // Output to a pipe is buffered, so without the flush a reader waiting for this line would get
    // it only when the process ends.
    std::fflush(stdout);
    loop = g_main_loop_new(nullptr, FALSE);
    // With 0 wanted, the process gives the role up again at once. Otherwise the loop ends at the
    // wanted hand-over or at the timeout, and both exit with 0.
    if (wanted > 0) {
        g_timeout_add(
            timeout_ms,
            [](gpointer l) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(l));
                return G_SOURCE_REMOVE;
            },
            loop);
        g_main_loop_run(loop);
    }
    g_main_loop_unref(loop);
    return 0;
}
