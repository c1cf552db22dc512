/*
 * Runs a Python file server as a child process for the lifetime of one object. The constructor
 * makes a temporary folder, starts the script on it and reads the port from the script's output;
 * tests then steer the server only through files in that folder, and the destructor stops it and
 * deletes the folder.
 */
#pragma once

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::plugins {

/// testdata/file_server.py on a loopback port, serving a temporary folder, for one test.
class TestFileServer {
public:
    TestFileServer() {
        char folder_template[] = "/tmp/updater-test-XXXXXX";
        folder_ = mkdtemp(folder_template);
        int pipe_ends[2];
        EXPECT_EQ(pipe(pipe_ends), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
        const std::string script = std::string(UPDATER_TESTDATA) + "/file_server.py";
        char* argv[] = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                        const_cast<char*>(folder_.c_str()), nullptr};
        EXPECT_EQ(posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's write end closed, a server that exits without printing a port ends the
        // read below instead of leaving it waiting.
        close(pipe_ends[1]);
        FILE* output = fdopen(pipe_ends[0], "r");
        // Blocks until the script has printed its port, so url() is usable once the constructor
        // returns.
        EXPECT_EQ(fscanf(output, "%d", &port_), 1);
        fclose(output);
    }
    ~TestFileServer() {
        kill(pid_, SIGTERM);
        // Waits for the exit before the folder is removed, so the server no longer works in it.
        waitpid(pid_, nullptr, 0);
        std::filesystem::remove_all(folder_);
    }
    // A copy would stop the same process and delete the same folder a second time.
    TestFileServer(const TestFileServer&) = delete;
    TestFileServer& operator=(const TestFileServer&) = delete;

    std::string url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }
    /// Serves the bytes under name, with a status other than 200 or a delay when given.
    void serve(const std::string& name, const std::string& body, int status = 0,
               double delay_seconds = 0) const {
        write(name, body);
        // Settings of an earlier serve() of the same name are cleared first, so leaving out status
        // and delay brings back the plain answer.
        std::filesystem::remove(folder_ / (name + ".status"));
        std::filesystem::remove(folder_ / (name + ".delay"));
        if (status != 0)
            write(name + ".status", std::to_string(status));
        if (delay_seconds > 0)
            write(name + ".delay", std::to_string(delay_seconds));
    }
    /// The requests so far, one "PATH<TAB>ACCEPT" line each.
    std::string requests() const {
        // While no log exists the stream fails to open and the result is empty.
        std::ifstream log(folder_ / "requests.log");
        return {std::istreambuf_iterator<char>(log), {}};
    }

private:
    void write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before a request can follow.
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace platform::plugins
