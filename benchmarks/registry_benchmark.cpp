// What the registry costs its callers: a launcher check over the classes root, an autostart
// read and write, and one `reg query` child process as the setup program runs it.
#include "platform/registry/registry.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

// Handed to the spawned process, so the child inherits the store folders that SeededStores puts
// into the environment.
extern char** environ;

namespace {

namespace registry = platform::registry;

constexpr auto run_key = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Shared by the seeding and by reg_query_process, so the query asks for a value that exists.
constexpr auto uninstall_key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tindleway";

// Seeds stores in a temporary folder shaped like a desktop with a few launchers registered.
struct SeededStores {
    std::filesystem::path root;

    SeededStores() {
        // mkdtemp overwrites the trailing X characters in place, so it needs a writable buffer,
        // and the string holds the real folder name afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "registry-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        root = pattern;
        // The variables are set before the first registry write, so that seeding goes to the
        // temporary folder and not to the user's own stores.
        setenv("REGISTRY_USER_DIR", (root / "user").c_str(), 1);
        setenv("REGISTRY_MACHINE_DIR", (root / "machine").c_str(), 1);
        // The Run key is the desktop's autostart folder under the configuration folder.
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        // Each scheme gets the marker value and the open command that protocol_lookup reads; the
        // marker has empty data, so its presence is what counts.
        for (const char* scheme : {"steam", "com.epicgames.launcher", "roblox-player", "fivem"}) {
            const auto key = std::string("Software\\Classes\\") + scheme;
            registry::set_key_value(registry::Hive::current_user, key, "URL Protocol",
                                    registry::string_value(""));
            registry::set_key_value(registry::Hive::current_user, key + "\\shell\\open\\command",
                                    "", registry::string_value("\"/opt/x/launcher\" \"%1\""));
        }
        // Filler: 200 further class keys in the machine hive, so the lookup does not run against a
        // nearly empty store.
        for (int i = 0; i < 200; ++i) {
            registry::set_key_value(registry::Hive::local_machine,
                                    "Software\\Classes\\.ext" + std::to_string(i), "",
                                    registry::string_value("file"));
        }
        registry::set_key_value(registry::Hive::current_user, uninstall_key, "InstallLocation",
                                registry::string_value("\"/home/u/Programs/Tindleway\""));
    }
    // The one instance is a function static, so the folder is removed at normal program exit,
    // after the benchmarks have run.
    ~SeededStores() { std::filesystem::remove_all(root); }
};

SeededStores& stores() {
    // Seeded on the first call and reused later. Each benchmark calls this before its loop, which
    // keeps the seeding untimed and makes the benchmarks independent of their order.
    static SeededStores seeded;
    return seeded;
}

// The reads of one launcher check: the scheme key, its "URL Protocol", its open command.
void protocol_lookup(benchmark::State& state) {
    stores();
    // The accepted types combine as bits, so one mask lets either read return any of the three
    // text types.
    const auto text = registry::accept(registry::ValueType::sz) |
                      registry::accept(registry::ValueType::expand_sz) |
                      registry::accept(registry::ValueType::multi_sz);
    for (auto _ : state) {
        // Both keys are opened anew in each iteration, so opening is part of the measured cost.
        // The dereferences rely on the seeded "steam" key and its command being there.
        auto scheme = registry::open_key(registry::Hive::classes_root, "steam");
        benchmark::DoNotOptimize(registry::get_value(*scheme, "URL Protocol", text));
        auto command = registry::open_key(*scheme, "shell\\open\\command");
        benchmark::DoNotOptimize(registry::get_value(*command, "", text));
    }
}
BENCHMARK(protocol_lookup);

void autostart_read(benchmark::State& state) {
    stores();
    // Written once before the loop, so the read finds its value even if autostart_write has not
    // run.
    registry::set_key_value(registry::Hive::current_user, run_key, "Tindleway",
                            registry::string_value("\"/opt/t/tindleway\" --minimized"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry::get_value(registry::Hive::current_user, run_key,
                                                     "Tindleway",
                                                     registry::accept(registry::ValueType::sz)));
    }
}
BENCHMARK(autostart_read);

// Each write replaces the autostart entry on disk, flushed.
void autostart_write(benchmark::State& state) {
    stores();
    const auto data = registry::string_value("\"/opt/t/tindleway\" --minimized");
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            registry::set_key_value(registry::Hive::current_user, run_key, "Tindleway", data));
    }
}
BENCHMARK(autostart_write)->Unit(benchmark::kMicrosecond);

void reg_query_process(benchmark::State& state) {
    stores();
    // The command line takes the hive as a text prefix, where the calls above take it as an enum
    // value.
    const std::string key = std::string("HKCU\\") + uninstall_key;
    // The array borrows the characters of the key string, which therefore has to outlive the loop;
    // the null pointer marks the end of the arguments.
    char* argv[] = {const_cast<char*>(REG_PROGRAM),       const_cast<char*>("query"),
                    const_cast<char*>(key.c_str()),       const_cast<char*>("/v"),
                    const_cast<char*>("InstallLocation"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's standard output to /dev/null so that it does not mix with the benchmark
    // report; standard error is left alone.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = -1;
        // posix_spawn returns an error number directly, so anything but zero means no child was
        // started and there is nothing to wait for.
        if (posix_spawn(&child, REG_PROGRAM, &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("reg did not start");
            break;
        }
        int status = 0;
        // Waiting inside the loop makes an iteration cover the child's whole life, and it reaps
        // the child so that none pile up.
        waitpid(child, &status, 0);
        // The exit status only has meaning after a normal exit, hence the order of the two tests.
        // The break still reaches the clean-up below the loop.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("reg query failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(reg_query_process)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
