/*
 * Checks the guard from inside one process and across several. The fixture gives a test its own
 * runtime folder and GLib context; the test's thread takes the first role and keeps iterating that
 * context while later launches run on worker threads, because a hand-over blocks until the context
 * has read and acknowledged it. Callbacks fill received_ on the iterating thread, so it needs no
 * lock. Some tests speak to the socket directly with raw bytes, and the last ones spawn a probe
 * program where a real crash or a race between processes is needed.
 */
#include "platform/plugins/hand_over_message.h"
#include "platform/plugins/single_instance.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform::plugins {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The thread is kept so that a test can show the callback ran where the context is iterated, not
// on the launch's worker.
struct Received {
    std::vector<std::string> arguments;
    std::string working_directory;
    std::thread::id thread;
};

// Connects to a socket, sends bytes, ends its side and answers everything sent back.
std::string exchange_raw(const std::string& path, const std::string& bytes,
                         bool end_sending = true) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy() writes no terminator; the zero-initialised address supplies it.
    path.copy(address.sun_path, path.size());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return "not connected";
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // The peer may close while a long message is still going out. MSG_NOSIGNAL turns that into
        // an error instead of a SIGPIPE that would kill the test, and the loop then goes on to
        // read whatever reply there is.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        sent += n;
    }
    if (end_sending) {
        // Closes the sending direction only: the peer sees the end of the message and can still
        // reply.
        shutdown(fd, SHUT_WR);
    }
    std::string reply;
    char buffer[64];
    ssize_t n;
    // Runs until the peer closes or the connection fails, so with end_sending false the call
    // blocks for as long as the peer keeps the silent connection open.
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
        reply.append(buffer, n);
    }
    close(fd);
    return reply;
}

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/single-instance-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime_ = pattern;
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        context_ = g_main_context_new();
    }
    void TearDown() override {
        // The test body's locals are gone by now, so a PrimaryInstance held there has ended before
        // its context and its folder go away.
        g_main_context_unref(context_);
        fs::remove_all(runtime_);
        unsetenv("XDG_RUNTIME_DIR");
    }

    // Serves for first and later launches alike. In a later launch the callback is passed but it
    // is the first claim's callback that records the hand-over, so received_ is not touched from
    // the worker thread.
    std::expected<InstanceClaim, std::string> claim(std::vector<std::string> arguments = {},
                                                    const HandOverLimits& limits = {}) {
        return claim_single_instance(
            identifier_, arguments, "/work/dir",
            [this](auto arguments, auto working_directory) {
                received_.push_back({std::move(arguments), std::move(working_directory),
                                     std::this_thread::get_id()});
            },
            context_, limits);
    }

    // Uses EXPECT because the ASSERT macros return without a value and so need a void function.
    // The guard is moved out of the variant, and its lifetime then follows the caller's variable.
    PrimaryInstance claim_primary() {
        auto result = claim();
        EXPECT_TRUE(result.has_value()) << result.error();
        EXPECT_TRUE(std::holds_alternative<PrimaryInstance>(*result));
        return std::move(std::get<PrimaryInstance>(*result));
    }

    // Runs the main context until a job of another thread has finished.
    template <typename T>
    T run_until_ready(std::future<T> job) {
        // The job is polled, not waited for: the acknowledgement it needs is sent by the context
        // that this very thread runs, so blocking in get() would hold both up until the answer
        // timeout.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (job.wait_for(0s) != std::future_status::ready &&
               std::chrono::steady_clock::now() < deadline) {
            // FALSE keeps the iteration from blocking when nothing is ready, so the job and the
            // deadline are looked at again about every millisecond.
            g_main_context_iteration(context_, FALSE);
            std::this_thread::sleep_for(1ms);
        }
        // Let the main context take what the job's last message left behind.
        for (int i = 0; i < 20; ++i) {
            g_main_context_iteration(context_, FALSE);
        }
        // After a missed deadline this still blocks until the job ends; the deadline only stops
        // the iterating.
        return job.get();
    }

    std::future<std::string> hand_over_from_thread(std::vector<std::string> arguments,
                                                   HandOverLimits limits = {}) {
        // Arguments and limits are captured by value because the job outlives this call. The async
        // policy forces a real thread: a deferred job would never report ready to wait_for in
        // run_until_ready.
        return std::async(std::launch::async, [this, arguments, limits] {
            auto result = claim(arguments, limits);
            if (!result) {
                return "error " + result.error();
            }
            if (std::holds_alternative<PrimaryInstance>(*result)) {
                return std::string("primary");
            }
            switch (std::get<HandOver>(*result)) {
            case HandOver::delivered:
                return std::string("delivered");
            case HandOver::unanswered:
                return std::string("unanswered");
            case HandOver::primary_unreachable:
                return std::string("unreachable");
            }
            return std::string();
        });
    }

    fs::path socket_path() const { return runtime_ / (identifier_ + ".sock"); }
    fs::path lock_path() const { return runtime_ / (identifier_ + ".lock"); }

    fs::path runtime_;
    // Not const, since a test may switch to another identifier; socket_path() and lock_path()
    // follow the current value.
    std::string identifier_ = "com.example.guard";
    GMainContext* context_ = nullptr;
    std::vector<Received> received_;
};

TEST_F(SingleInstance, LaterLaunchesHandTheirArgumentsToTheFirstOnItsMainContext) {
    auto primary = claim_primary();
    EXPECT_EQ(primary.socket_path(), socket_path());
    // The lists cover what a careless encoding would lose: a space inside an argument, non-ASCII
    // text, an empty last argument, and no arguments at all.
    const std::vector<std::vector<std::string>> launches = {
        {"/usr/bin/app"},
        {"/usr/bin/app", "--minimized"},
        {"/usr/bin/app", "tindleway://open?path=/x y", "ünïcødé", ""},
        {},
    };
    // Each launch is finished before the next starts, so received_ has the same order as launches
    // and can be compared by index.
    for (const auto& arguments : launches) {
        EXPECT_EQ(run_until_ready(hand_over_from_thread(arguments)), "delivered");
    }
    ASSERT_EQ(received_.size(), launches.size());
    for (std::size_t i = 0; i < launches.size(); ++i) {
        EXPECT_EQ(received_[i].arguments, launches[i]);
        EXPECT_EQ(received_[i].working_directory, "/work/dir");
        EXPECT_EQ(received_[i].thread, std::this_thread::get_id());
    }
}

TEST_F(SingleInstance, EndingThePrimaryRemovesItsSocketAndFreesTheRole) {
    {
        auto primary = claim_primary();
        EXPECT_TRUE(fs::exists(socket_path()));
    }
    EXPECT_FALSE(fs::exists(socket_path()));
    // Claiming again in the same process shows that the lock itself was let go, not just the
    // socket file removed.
    auto next = claim_primary();
    EXPECT_EQ(run_until_ready(hand_over_from_thread({"again"})), "delivered");
}

TEST_F(SingleInstance, TheLockTellsWhetherAFirstProcessRunsWithoutTakingItsRole) {
    // An expected that holds an error equals no bool, so this comparison fails on an error as well
    // as on true.
    EXPECT_EQ(is_instance_running(identifier_), false);
    {
        auto primary = claim_primary();
        EXPECT_EQ(is_instance_running(identifier_), true);
        // A delivered hand-over after the query shows that asking did not disturb the running
        // primary.
        EXPECT_EQ(run_until_ready(hand_over_from_thread({"still"})), "delivered");
    }
    // The lock file stays behind the ended primary; it no longer counts.
    ASSERT_TRUE(fs::exists(lock_path()));
    EXPECT_EQ(is_instance_running(identifier_), false);
    EXPECT_FALSE(is_instance_running("../escape").has_value());
}

TEST_F(SingleInstance, WithoutAReachablePrimaryALaunchGivesUpAfterItsTries) {
    // A primary that holds the lock but is not listening (yet, or any more).
    const int lock = open(lock_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // An flock lock belongs to the open file description, so it stands in the way of a claim from
    // this same process that opens the file anew.
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run_until_ready(hand_over_from_thread({"x"})), "unreachable");
    // The default 40 tries have 39 pauses of 25 ms between them, so giving up takes at least 975
    // ms. Only a lower bound is checked, as a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 39 * 25ms);
    close(lock);
    EXPECT_TRUE(received_.empty());
}

TEST_F(SingleInstance, APrimaryThatNeverAnswersLeavesTheLaunchUnanswered) {
    const int lock = open(lock_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path().string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes connections into the backlog without any accept(). The launch therefore
    // connects and sends, but nobody reads or answers, which makes it "unanswered" and not
    // "unreachable".
    ASSERT_EQ(listen(listener, 4), 0);

    HandOverLimits limits;
    // Replaces the default of ten seconds, which the launch would otherwise wait out in full.
    limits.answer_timeout = 300ms;
    EXPECT_EQ(run_until_ready(hand_over_from_thread({"x"}, limits)), "unanswered");
    close(listener);
    close(lock);
}

TEST_F(SingleInstance, HostileConnectionsAreDroppedAndThePrimaryKeepsWorking) {
    auto primary = claim_primary();
    const std::string path = socket_path();
    const std::string whole = encode_hand_over({{"prog", "arg"}, "/home"});
    // One that connects and says nothing stays open throughout.
    auto silent = std::async(std::launch::async, [&] { return exchange_raw(path, "", false); });
    // In order: no bytes at all, text that is no message, a valid message short of its last byte,
    // more than the size limit, and four zero bytes.
    const std::string hostile[] = {
        "",
        "garbage",
        whole.substr(0, whole.size() - 1),
        std::string(max_hand_over_size + 1024, 'a'),
        std::string(4, '\0'),
    };
    for (const auto& bytes : hostile) {
        // Capturing by reference works because run_until_ready collects the job before this round
        // ends and bytes changes.
        auto reply = std::async(std::launch::async, [&] { return exchange_raw(path, bytes); });
        // An empty reply means connected but not acknowledged; a failed connection would give "not
        // connected" and fail here too.
        EXPECT_EQ(run_until_ready(std::move(reply)), "") << bytes.substr(0, 20);
    }
    EXPECT_TRUE(received_.empty());
    EXPECT_EQ(run_until_ready(hand_over_from_thread({"after"})), "delivered");
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].arguments, std::vector<std::string>{"after"});
    // Still waiting in recv(), so the other connections and the good hand-over did not cost the
    // silent one its place.
    EXPECT_EQ(silent.wait_for(0s), std::future_status::timeout);
    { auto ended = std::move(primary); }
    EXPECT_EQ(silent.get(), "") << "the silent one is let go when the primary ends";
}

TEST_F(SingleInstance, RunningOutOfDescriptorsNeitherSpinsNorLosesTheHandOver) {
    auto primary = claim_primary();
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path().string().copy(address.sun_path, sizeof address.sun_path - 1);
    // Succeeds although the context is not running: the connection waits in the listen backlog,
    // with the message and the end of sending queued behind it, until the listener accepts.
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string message = encode_hand_over({{"prog", "late"}, "/"});
    ASSERT_EQ(send(client, message.data(), message.size(), MSG_NOSIGNAL), ssize_t(message.size()));
    shutdown(client, SHUT_WR);

    rlimit old_limit{};
    getrlimit(RLIMIT_NOFILE, &old_limit);
    rlimit low = old_limit;
    // Only the soft limit is lowered, which keeps the filling short and lets the old value be
    // restored afterwards, since the hard limit stays as it was.
    low.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    for (int fd; (fd = dup(0)) >= 0;) {
        fillers.push_back(fd);
    }
    int dispatches = 0;
    for (int i = 0; i < 50; ++i) {
        // The iteration returns TRUE when it dispatched something. A listener that kept watching
        // the pending connection would be ready in all 50 rounds; the bound of 2 leaves room for
        // the failed accept and one more dispatch.
        dispatches += g_main_context_iteration(context_, FALSE) ? 1 : 0;
    }
    for (int fd : fillers) {
        close(fd);
    }
    // Descriptors and limit are given back before the loop below, where accepting the waiting
    // connection needs a free descriptor.
    setrlimit(RLIMIT_NOFILE, &old_limit);
    EXPECT_LE(dispatches, 2) << "the listener spins on a socket it cannot accept from";

    char reply = 0;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // MSG_DONTWAIT keeps this thread iterating the context, which has to resume accepting before
    // any reply can come.
    while (recv(client, &reply, 1, MSG_DONTWAIT) != 1 &&
           std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(context_, FALSE);
        std::this_thread::sleep_for(1ms);
    }
    close(client);
    EXPECT_EQ(reply, hand_over_acknowledgement);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].arguments, (std::vector<std::string>{"prog", "late"}));
}

TEST_F(SingleInstance, OnlyTheSameUserCanHandOver) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    auto primary = claim_primary();
    // Open the way for another user, so that only the credential check stands between.
    chmod(runtime_.c_str(), 0711);
    // Connecting to a Unix socket needs write permission on its file, and the folder's 0711 lets
    // others pass through it.
    chmod(socket_path().c_str(), 0777);
    const std::string path = socket_path();
    const std::string message = encode_hand_over({{"prog", "from nobody"}, "/"});
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user is switched, the process no longer has the right to
        // change its group.
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(3);
        }
        const std::string reply = exchange_raw(path, message);
        // _exit() runs neither destructors nor exit handlers, so the child's copy of primary
        // cannot remove the socket the parent is serving.
        _exit(reply == "not connected" ? 4 : reply.empty() ? 0 : 1);
    }
    int status = 0;
    // WNOHANG lets the parent keep iterating; the child sits in recv() until the primary has
    // handled its connection.
    while (waitpid(child, &status, WNOHANG) == 0) {
        g_main_context_iteration(context_, FALSE);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no user switch, 4: no connection, 1: acknowledged";
    EXPECT_TRUE(received_.empty());
}

TEST_F(SingleInstance, SetUpProblemsAreClearErrors) {
    for (const char* identifier : {"", "../elsewhere", "a/b", ".hidden", "sp ace"}) {
        identifier_ = identifier;
        const auto result = claim();
        ASSERT_FALSE(result.has_value()) << identifier;
        EXPECT_NE(result.error().find("cannot name a single-instance socket"), std::string::npos)
            << result.error();
    }

    identifier_ = "com.example.guard";
    auto deep = runtime_;
    // The runtime folder's path has 27 characters and each "/nested" adds 7, so the loop stops at
    // 104. With "/com.example.guard.sock" that makes 127, above the 107 a Unix socket address can
    // hold beside its terminator.
    while (deep.string().size() < 100) {
        deep /= "nested";
    }
    fs::create_directories(deep);
    for (auto folder = deep; folder != runtime_; folder = folder.parent_path()) {
        // A runtime folder is expected to be private to its user, so this leaves the length as the
        // reason to refuse.
        chmod(folder.c_str(), 0700);
    }
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    const auto result = claim();
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find("too long"), std::string::npos) << result.error();
    EXPECT_NE(result.error().find("at most 107"), std::string::npos) << result.error();
}

// Starts the probe with its standard input and output on pipes.
struct Probe {
    pid_t pid = -1;
    int output = -1;
};

// gate_fd becomes the probe's standard input and stays the caller's to close. The caller must pass
// the result to finish(), which closes the output pipe and reaps the process.
Probe start_probe(const std::string& identifier, int hand_overs, int gate_fd,
                  std::vector<std::string> extra = {}) {
    int out[2];
    // O_CLOEXEC keeps the pipe out of probes spawned later, which would otherwise hold its ends
    // open. The copies that dup2 makes in the child do not carry the flag.
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, gate_fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> words = {SINGLE_INSTANCE_PROBE, identifier, std::to_string(hand_overs),
                                      "30000"};
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& word : words) {
        // argv points into the strings of words, so words must be complete before this loop and
        // live until the spawn.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    Probe probe;
    EXPECT_EQ(
        posix_spawn(&probe.pid, SINGLE_INSTANCE_PROBE, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, finish() would never see the end of the output.
    close(out[1]);
    probe.output = out[0];
    return probe;
}

// Reads single bytes so that nothing after the newline is taken away from a later finish().
std::string read_line(int fd) {
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

std::string finish(Probe& probe) {
    std::string all;
    char buffer[256];
    ssize_t n;
    // Reads to the end before waiting for the process; the other way round, a probe blocked on a
    // full pipe would never exit.
    while ((n = read(probe.output, buffer, sizeof buffer)) > 0) {
        all.append(buffer, n);
    }
    close(probe.output);
    int status = 0;
    waitpid(probe.pid, &status, 0);
    return all;
}

TEST_F(SingleInstance, AStaleSocketLeftByACrashIsRecovered) {
    const int no_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    Probe crashed = start_probe(identifier_, 1000, no_input);
    close(no_input);
    // Waits for the probe to report its role, so that the kill cannot come before the socket
    // exists.
    ASSERT_EQ(read_line(crashed.output), "primary");
    // SIGKILL cannot be caught, so no cleanup runs: the kernel frees the lock with the process,
    // but the socket file stays.
    kill(crashed.pid, SIGKILL);
    finish(crashed);
    ASSERT_TRUE(fs::is_socket(socket_path())) << "the crash leaves its socket behind";

    // Binding to a path that already exists fails, so this claim succeeds only if the stale file
    // is cleared first.
    auto primary = claim_primary();
    EXPECT_EQ(run_until_ready(hand_over_from_thread({"after the crash"})), "delivered");
    ASSERT_EQ(received_.size(), 1u);
}

TEST_F(SingleInstance, TwentyProcessesStartedAtOnceLeaveExactlyOnePrimary) {
    constexpr int count = 20;
    int gate[2];
    ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
    std::vector<Probe> probes;
    for (int i = 0; i < count; ++i) {
        probes.push_back(
            start_probe(identifier_, count - 1, gate[0], {"launch", std::to_string(i)}));
    }
    close(gate[0]);
    // This was the last write end, as the probes' copies closed on exec. All the probes see their
    // standard input end at the same moment.
    close(gate[1]);

    std::map<std::string, int> outcomes;
    int hand_overs = 0;
    for (auto& probe : probes) {
        const std::string output = finish(probe);
        // The first output line names the outcome; without a newline, the whole output is taken.
        outcomes[output.substr(0, output.find('\n'))] += 1;
        // The 6 counts the probe's whole command line: program, identifier, hand-over count,
        // "30000", "launch" and the index. The leading newline ties the match to the start of a
        // line.
        for (std::size_t at = output.find("\nreceived 6 /"); at != std::string::npos;
             at = output.find("\nreceived 6 /", at + 1)) {
            ++hand_overs;
        }
    }
    EXPECT_EQ(outcomes["primary"], 1);
    EXPECT_EQ(outcomes["delivered"], count - 1);
    // Summed over all outputs, so a hand-over that was lost or received twice shows up even when
    // the outcomes look right.
    EXPECT_EQ(hand_overs, count - 1);
}

} // namespace
} // namespace platform::plugins
