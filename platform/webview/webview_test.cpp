// The framework in the real engine: each test runs one application in a child process, whose
// exit code says whether the page saw what it should.

#include "platform/webview/acl/acl.h"
#include "platform/webview/app/app_builder.h"
#include "platform/webview/window/window_builder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace platform::webview {

PageTable test_pages();

namespace {

using namespace std::chrono_literals;

/// Grants each command to the local pages of window "main"; nothing else is admitted.
AccessTable local_main_grants(std::initializer_list<const char*> commands) {
    AccessTable table;
    table.has_app_manifest = true;
    for (const char* command : commands) {
        table.rules[command].push_back(AccessRule{
            .context = LocalContext{}, .windows = {LabelPattern("main")}, .webviews = {}});
    }
    return table;
}

using Check = std::function<void(App& app, const nlohmann::json& report)>;

/// Ends the application: 0 when every expectation held, else 1 with the report on standard
/// error, where the parent process reads it.
void finish(App& app, const nlohmann::json& report) {
    // Counts failures recorded anywhere in the test so far, such as an ADD_FAILURE in a command
    // handler, and not just those of the check.
    bool failed = ::testing::Test::HasFailure();
    if (failed) {
        std::fprintf(stderr, "report: %s\n", report.dump().c_str());
    }
    app.exit(failed ? 1 : 0);
}

/// Runs an application with window "main" on `page` until the page calls "report"; `check`
/// looks at the report. Ends the process: 0 when every expectation held.
[[noreturn]] void run_page(std::string page, AccessTable table, CommandHandler commands,
                           Check check, std::function<void(WindowBuilder&)> configure = {},
                           std::function<void(App&, const Window&)> on_window = {}) {
    // `configure` gets the builder before the window is built, `on_window` the finished window.
    // Besides 0 and 1 the process can end with 2, when the time limit passes, or 3, when the
    // application cannot be built, so a test that expects 0 fails on either. A test whose page
    // does not report has to bring the application to its end in another way.
    AppDescription description;
    description.pages = test_pages();
    description.config.security_policy = {{"default-src", "'self'"}, {"script-src", "'self'"}};
    description.access_table = std::move(table);
    AppBuilder builder;
    builder
        .command_handler([commands, check](App& app, Invoke&& call) {
            // Handled ahead of the test's own commands. The check comes first because `finish`
            // reads the failures it records.
            if (call.command == "report") {
                check(app, call.arguments);
                call.responder.resolve(nullptr);
                finish(app, call.arguments);
                return true;
            }
            // An empty handler must not be called, as std::function would throw. False means that
            // nobody took the command.
            return commands && commands(app, std::move(call));
        })
        .setup([page, configure, on_window](App& app) -> std::expected<void, std::string> {
            WindowBuilder builder("main", LocalPage{page});
            // Set before `configure`, so that a test can still override it.
            builder.inner_size(400, 300);
            if (configure) {
                configure(builder);
            }
            auto window = builder.build(app);
            if (!window) {
                return std::unexpected(window.error());
            }
            if (on_window) {
                on_window(app, *window);
            }
            // A time limit, without which a page that hangs would keep the loop running and the
            // parent waiting. The task holds its own copy of `app`, because setup has returned by
            // the time it wakes.
            app.spawn_blocking([app] {
                std::this_thread::sleep_for(90s);
                std::fprintf(stderr, "the page never reported\n");
                app.exit(2);
            });
            return {};
        });
    auto app = builder.build(std::move(description));
    if (!app) {
        std::fprintf(stderr, "%s\n", app.error().c_str());
        std::exit(3);
    }
    app->run();
}

TEST(LocalScheme, ServesPagesWithTheirTypeAndPolicyAndAnswersUnknownPathsWith404) {
    EXPECT_EXIT(
        run_page(
            "csp.html", local_main_grants({"report"}), {},
            [](App&, const nlohmann::json& report) {
                // Under script-src 'self' the browser blocks an inline script that no hash or
                // nonce admits, while a script file from the page's own origin runs.
                EXPECT_FALSE(report["inline_ran"]) << "the policy lets inline script run";
                EXPECT_TRUE(report["file_ran"]);
                EXPECT_EQ(report["missing_status"], 404);
                EXPECT_EQ(report["script_status"], 200);
                EXPECT_EQ(report["script_type"], "text/javascript");
                std::string policy = report["policy"];
                // The configured directives come first and in order, but script-src has gained a
                // hash after 'self', so only the start of the policy is compared.
                EXPECT_TRUE(policy.starts_with("default-src 'self'; script-src 'self' 'sha256-"))
                    << policy;
            }),
        ::testing::ExitedWithCode(0), "");
}

// Covers the ways a handler may treat its responder: answer at once, not at all, twice, or from a
// task. Returning false reports the command as unknown.
bool bridge_commands(App& app, Invoke&& call) {
    const std::string& command = call.command;
    if (command == "echo") {
        call.responder.resolve(call.arguments);
    } else if (command == "drop") {
        // Taken and let go of without an answer.
    } else if (command == "twice") {
        // The first answer settles the call: the page must see "first" and nothing of the second.
        call.responder.resolve("first");
        call.responder.resolve("second");
    } else if (command == "from_worker") {
        // The task takes its own copy of the responder, since `call` may be gone by the time it
        // runs.
        app.spawn([responder = call.responder] { responder.resolve("worker"); });
    } else if (command == "emit_ping") {
        EXPECT_TRUE(app.emit_to("main", "ping", Json{{"n", 1}}));
        call.responder.resolve(nullptr);
    } else {
        return false;
    }
    return true;
}

TEST(Bridge, AnswersEveryCallOnceAndRefusesWhatItMustNot) {
    // `nothing_here` and `plugin:window|nothing` are granted although nothing implements them, so
    // their calls pass the access check and fail as "not found". `secret` is not in the list, so
    // it is stopped earlier, with "not allowed by ACL".
    auto table =
        local_main_grants({"report", "echo", "nothing_here", "drop", "twice", "from_worker",
                           "emit_ping", "plugin:window|nothing", "plugin:window|is_visible",
                           "plugin:event|listen", "plugin:event|unlisten"});
    EXPECT_EXIT(
        run_page(
            "bridge.html", table, bridge_commands,
            [](App&, const nlohmann::json& r) {
                using nlohmann::json;
                EXPECT_TRUE(r["frozen"]);
                EXPECT_TRUE(r["replaced"]) << "page script replaced the page API";
                EXPECT_EQ(r["echoed"],
                          json::parse(R"({"ok":true,"value":{"a":[1,"two"],"b":null}})"));
                EXPECT_EQ(r["defaults"], json::parse(R"({"ok":true,"value":{}})"));
                EXPECT_EQ(
                    r["unknown"],
                    json::parse(
                        R"({"ok":false,"error":"Command nothing_here not found","type":"string"})"));
                EXPECT_EQ(
                    r["refused"],
                    json::parse(
                        R"({"ok":false,"error":"Command secret not allowed by ACL","type":"string"})"));
                // The handler let go of its responder without using it, and the page must still be
                // told, or its call would stay pending.
                EXPECT_EQ(r["dropped"]["error"], "the command ended without an answer");
                EXPECT_EQ(r["twice"], json::parse(R"({"ok":true,"value":"first"})"));
                EXPECT_EQ(r["worker"], json::parse(R"({"ok":true,"value":"worker"})"));
                EXPECT_EQ(r["framework"]["error"], "Command plugin:window|nothing not found");
                EXPECT_EQ(r["visible"], json::parse(R"({"ok":true,"value":true})"));
                EXPECT_EQ(r["malformed"], json::parse(R"(["malformed bridge message",
                                          "malformed bridge message: no call number",
                                          "malformed bridge message: no command name",
                                          "malformed bridge message"])"));
                EXPECT_EQ(r["huge"]["error"], "malformed bridge message: too large");
                // A malformed message may cost only itself: an ordinary call made afterwards still
                // gets its answer.
                EXPECT_EQ(r["after_malformed"],
                          json::parse(R"({"ok":true,"value":{"still":true}})"));
                // ASSERT, because the next lines index the first element. A failure here returns
                // from the check only; `finish` still runs and exits with 1.
                ASSERT_EQ(r["heard"].size(), 1u) << r["heard"].dump();
                EXPECT_EQ(r["heard"][0]["event"], "ping");
                EXPECT_EQ(r["heard"][0]["payload"], json::parse(R"({"n":1})"));
                // Script inside a frame must find neither object, so both type names read
                // "undefined".
                EXPECT_EQ(
                    r["frame"],
                    json::parse(R"({"frame_bridge":"undefined","frame_handlers":"undefined"})"));
            }),
        ::testing::ExitedWithCode(0), "");
}

TEST(Bridge, AnAnswerForADocumentThatHasGoneIsDropped) {
    auto table = local_main_grants({"report", "slow", "late", "hold"});
    // `held` keeps the responder of "hold" alive. Were it let go, the page would receive the
    // "ended without an answer" error and could not report the call as unanswered. The pointer is
    // shared, so copies of this handler use the same slot.
    auto commands = [held = std::make_shared<std::optional<Responder>>()](App& app, Invoke&& call) {
        if (call.command == "slow") {
            app.spawn([app, responder = call.responder] {
                std::this_thread::sleep_for(200ms);
                (void)app.window("main")->webview().navigate("app://localhost/after.html");
                // Gives the new page time to load, so that the answer, made for a call of the
                // earlier document, arrives when another one is in the window.
                std::this_thread::sleep_for(700ms);
                responder.resolve("meant for the earlier document");
            });
        } else if (call.command == "hold") {
            *held = call.responder;
        } else if (call.command == "late") {
            ADD_FAILURE() << "the earlier document heard its answer after it was gone";
            call.responder.resolve(nullptr);
        } else {
            return false;
        }
        return true;
    };
    EXPECT_EXIT(run_page("stale.html", table, commands,
                         [](App&, const nlohmann::json& report) {
                             EXPECT_EQ(report["held"], "unanswered");
                         }),
                ::testing::ExitedWithCode(0), "");
}

TEST(Webview, NewWindowsAreNeverMadeButTheRuleHearsThem) {
    // Filled by the rule and read by the check. Both run in the child process, so the parent's
    // copy stays empty.
    auto requested = std::make_shared<std::vector<std::string>>();
    auto check = [requested](App& app, const nlohmann::json& report) {
        EXPECT_TRUE(report["opened"]) << "window.open gave the page a window";
        EXPECT_EQ(app.windows().size(), 1u);
        // The order follows the script below: window.open first, then the click on the `blank`
        // element.
        EXPECT_EQ(*requested, (std::vector<std::string>{"app://localhost/opened.html",
                                                        "app://localhost/target.html"}));
    };
    auto rule = [requested](WindowBuilder& builder) {
        // The hook returns nothing, so it can record a request but has no say in whether a window
        // is made.
        builder.on_new_window([requested](const std::string& url) { requested->push_back(url); });
        // Opened from the program's side, which counts as the user's own gesture.
        builder.on_navigation_completed([](const Webview& webview, const NavigationCompleted&) {
            (void)webview.evaluate_script(
                "window.openedWindow = window.open('app://localhost/opened.html');"
                "document.getElementById('blank').click();"
                "window.dispatchEvent(new Event('open-requested'));");
        });
    };
    EXPECT_EXIT(run_page("window.html", local_main_grants({"report"}), {}, check, rule),
                ::testing::ExitedWithCode(0), "");
}

TEST(Webview, RefusedDownloadsLeaveNoFileAndAllowedOnesGoWhereTheEngineProposes) {
    struct Downloads {
        std::vector<DownloadEvent> events;
        // The test's reaction to each event. The download hook is installed before the window
        // exists and this is set afterwards, so the hook reaches it through the shared struct.
        std::function<void(const DownloadEvent&)> next;
    };
    auto downloads = std::make_shared<Downloads>();
    auto check = [downloads] {
        const auto& events = downloads->events;
        // The three are the refused request, the allowed request and the end of the allowed one; a
        // refused download must not send a finished event. ASSERT, because the lines below index
        // the list.
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].url, "https://elsewhere.test/downloads/refused.bin");
        EXPECT_EQ(events[1].url, "https://tindleway.test/downloads/allowed.bin");
        EXPECT_EQ(events[2].kind, DownloadEvent::Kind::finished);
        EXPECT_TRUE(events[2].succeeded);
        std::string file = events[2].destination;
        if (file.starts_with("file://")) {
            file.erase(0, 7);
        }
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
        auto folder = std::filesystem::path(file).parent_path();
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // Adds 1 for each name that begins with "sample". The allowed download accounts for
            // one, so a total of 2 means that another file was written beside it.
            files += entry.path().filename().string().starts_with("sample");
        }
        EXPECT_EQ(files, 1) << "the refused download left a file in " << folder;
    };
    auto rule = [downloads](WindowBuilder& builder) {
        builder.on_download([downloads](const DownloadEvent& event) {
            downloads->events.push_back(event);
            // Called after the event is stored, so a check started by the finished event finds it
            // in the list.
            downloads->next(event);
            // The verdict on the download: true lets it go ahead, and only for the second address.
            return event.url.starts_with("https://tindleway.test/");
        });
    };
    auto start = [downloads, check](App& app, const Window& window) {
        // Has to be set before the first navigation, because the hook calls it without a test and
        // an empty std::function throws. From there the steps chain: the refused request opens the
        // allowed address, and the finished event of that download runs the check and ends the
        // application.
        downloads->next = [app, window, check](const DownloadEvent& event) {
            if (event.kind == DownloadEvent::Kind::finished) {
                app.dispatch([app, check] {
                    check();
                    app.exit(::testing::Test::HasFailure() ? 1 : 0);
                });
            } else if (event.url.starts_with("https://elsewhere.test/")) {
                app.dispatch([window] {
                    (void)window.webview().navigate("https://tindleway.test/downloads/allowed.bin");
                });
            }
        };
        (void)window.webview().navigate("https://elsewhere.test/downloads/refused.bin");
    };
    // No command is granted and no report is awaited. The exit comes from the finished event, or
    // from the time limit in `run_page` if that event never arrives.
    EXPECT_EXIT(run_page("csp.html", local_main_grants({}), {}, {}, rule, start),
                ::testing::ExitedWithCode(0), "");
}

/// Kills this process's web processes, as a crash would end them.
void kill_web_processes() {
    auto parent_of = [](const std::string& pid) {
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string line;
        std::getline(stat, line);
        // The second field of stat is the process name in parentheses, and the name may itself
        // hold spaces or a ')', so parsing starts after the last one. From "42 (a) b) S 7" it
        // keeps "S 7", reads the state S into `line` and the parent 7 into `ppid`.
        auto end = line.rfind(')');
        // Stays 0 when the process has already gone and its stat cannot be read, which ends the
        // walk below.
        int ppid = 0;
        if (end != std::string::npos) {
            std::istringstream(line.substr(end + 2)) >> std::ws >> line >> ppid;
        }
        return ppid;
    };
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string pid = entry.path().filename();
        // Entries of /proc that are not all digits, such as meminfo, are not processes. This also
        // keeps std::stoi below from throwing on them.
        if (!std::all_of(pid.begin(), pid.end(), ::isdigit)) {
            continue;
        }
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        // Linux cuts the name in comm to 15 characters, so the final "s" of WebKitWebProcess is
        // missing.
        if (!name.starts_with("WebKitWebProces")) {
            continue;
        }
        // Climbs from parent to parent, as the web process need not be a direct child. Only
        // descendants of this process are killed, so web processes of tests running at the same
        // time are left alone. Reaching process 1 or 0 ends the walk without a kill.
        for (int up = std::stoi(pid); up > 1; up = parent_of(std::to_string(up))) {
            if (up == getpid()) {
                kill(std::stoi(pid), SIGKILL);
                break;
            }
        }
    }
}

TEST(Webview, AWindowWhoseWebProcessEndsLoadsItsPageAgain) {
    // Counted in the program and not in the page, so the number survives the loss of the web
    // process.
    auto loads = std::make_shared<int>(0);
    auto commands = [loads](App& app, Invoke&& call) {
        if (call.command != "loaded") {
            return false;
        }
        call.responder.resolve(++*loads);
        if (*loads == 1) {
            app.spawn_blocking([] {
                // Leaves time for the answer to reach the page before its process is killed. Only
                // the first load starts this task, so the page that is loaded again lives to
                // report.
                std::this_thread::sleep_for(300ms);
                kill_web_processes();
            });
        }
        return true;
    };
    auto check = [](App&, const nlohmann::json& report) {
        // The count that the second load received: one load before the kill and one after it.
        EXPECT_EQ(report["loads"], 2);
        EXPECT_EQ(report["page"], "app://localhost/crash.html");
    };
    EXPECT_EXIT(run_page("crash.html", local_main_grants({"report", "loaded"}), commands, check),
                ::testing::ExitedWithCode(0), "");
}

/// What the X server holds for a window, by its title.
std::string window_properties(const std::string& title) {
    // Runs xprop through a shell and blocks until it ends. The title stands between single quotes,
    // so it must contain none itself. Error text is merged into the output, where a failing test
    // prints it; if the pipe cannot be opened, the result is empty.
    std::string command = "xprop -name '" + title +
                          "' _NET_WM_STATE _MOTIF_WM_HINTS WM_HINTS WM_NORMAL_HINTS "
                          "_NET_WM_ALLOWED_ACTIONS 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            output += buffer;
        }
        pclose(pipe);
    }
    return output;
}

TEST(WindowBuilder, GivesTheWindowManagerEverySetting) {
    auto configure = [](WindowBuilder& builder) {
        builder.title("pop-ups")
            .decorations(false)
            .transparent(true)
            .always_on_top(true)
            .skip_taskbar(true)
            .focusable(false)
            .resizable(false)
            .maximizable(false);
    };
    auto inspect = [](App& app, const Window& window) {
        app.spawn([app, window] {
            // The window manager sets some of these properties only after the window has appeared,
            // hence the wait. It happens in a task, which leaves the main loop free to show the
            // window meanwhile.
            std::this_thread::sleep_for(1500ms);
            std::string properties = window_properties("pop-ups");
            // The searches for text that must be present also fail on empty output or an xprop
            // error. The two searches for absent actions would pass on such output, so they prove
            // something only together with these.
            EXPECT_NE(properties.find("_NET_WM_STATE_ABOVE"), std::string::npos) << properties;
            EXPECT_NE(properties.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos);
            EXPECT_NE(properties.find("accepts input or input focus: False"), std::string::npos);
            // Motif hints: functions all but maximize, no decorations.
            EXPECT_NE(properties.find("= 0x3, 0x11, 0x0"), std::string::npos) << properties;
            EXPECT_EQ(properties.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos);
            EXPECT_EQ(properties.find("_NET_WM_ACTION_RESIZE"), std::string::npos);
            // A window that cannot be resized has its maximum pinned to its own size, here the 400
            // by 300 that `run_page` sets.
            EXPECT_NE(properties.find("maximum size: 400 by 300"), std::string::npos);
            // When a query fails, value_or supplies the value that breaks the expectation, so an
            // error does not count as a pass.
            EXPECT_FALSE(window.is_decorated().value_or(true));
            EXPECT_FALSE(window.is_focused().value_or(true));
            EXPECT_EQ(window.inner_size().value_or(PhysicalSize{}), (PhysicalSize{400, 300}));
            // The result is an optional inside an expected. A failed query and a display without a
            // primary monitor both become an empty optional.
            auto monitor = window.primary_monitor().value_or(std::nullopt);
            ASSERT_TRUE(monitor);
            EXPECT_GT(monitor->work_area.size.width, 0u);
            EXPECT_EQ(monitor->scale_factor, 1.0);
            if (::testing::Test::HasFailure()) {
                std::fprintf(stderr, "%s\n", properties.c_str());
            }
            app.exit(::testing::Test::HasFailure() ? 1 : 0);
        });
    };
    EXPECT_EXIT(run_page("csp.html", local_main_grants({}), {}, {}, configure, inspect),
                ::testing::ExitedWithCode(0), "");
}

TEST(WindowBuilder, RefusesBadAndTakenLabels) {
    AppDescription description;
    description.pages = test_pages();
    EXPECT_EXIT(
        {
            AppBuilder builder;
            builder.setup([](App& app) -> std::expected<void, std::string> {
                // Takes the label, so that the next build collides with it.
                EXPECT_TRUE(WindowBuilder("main", LocalPage{"csp.html"}).visible(false).build(app));
                auto taken = WindowBuilder("main", LocalPage{"csp.html"}).build(app);
                EXPECT_EQ(taken ? "" : taken.error(), "a window with label `main` already exists");
                for (const char* label : {"", "has space", "quote\"", "é"}) {
                    EXPECT_FALSE(WindowBuilder(label, LocalPage{"csp.html"}).build(app)) << label;
                }
                auto main = app.window("main");
                // Comparing the returned expected with false also fails when it holds an error,
                // which a plain negation would not show.
                EXPECT_TRUE(main && main->is_visible() == false);
                // None of the five refused builds, one for the taken label and four for the bad
                // ones, may leave a window behind.
                EXPECT_EQ(app.windows().size(), 1u);
                app.exit(::testing::Test::HasFailure() ? 1 : 0);
                return {};
            });
            builder.build(std::move(description))->run();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(WindowBuilder, GetOrBuildMakesOneWindowForCallersThatRaceFromTasksAndTheMainThread) {
    AppDescription description;
    description.pages = test_pages();
    EXPECT_EXIT(
        {
            AppBuilder builder;
            builder.setup([](App& app) -> std::expected<void, std::string> {
                auto found = std::make_shared<std::mutex>();
                auto results = std::make_shared<std::vector<FoundWindow>>();
                constexpr int callers = 8;
                for (int i = 0; i < callers; ++i) {
                    app.spawn([app, found, results] {
                        auto window = WindowBuilder("side", LocalPage{"csp.html"})
                                          .visible(false)
                                          .get_or_build(app);
                        EXPECT_TRUE(window) << (window ? "" : window.error());
                        // Guards `results` alone. It is taken after `get_or_build` has returned,
                        // so the calls themselves still race with each other.
                        std::lock_guard lock(*found);
                        if (window) {
                            results->push_back(*window);
                        }
                        // The size is read under the same lock as the push, so just one task, the
                        // one that adds the eighth result, sees 8. The final checks are therefore
                        // queued once, when the other callers have their windows.
                        if (results->size() == callers) {
                            app.dispatch([app, results] {
                                // Counts the results whose `built` is true: one caller made the
                                // window and the other seven were handed it.
                                EXPECT_EQ(std::ranges::count(*results, true, &FoundWindow::built),
                                          1);
                                EXPECT_EQ(app.windows().size(), 1u);
                                // On the main thread it runs at once and finds the same window.
                                auto again =
                                    WindowBuilder("side", LocalPage{"csp.html"}).get_or_build(app);
                                EXPECT_TRUE(again && !again->built);
                                EXPECT_EQ(app.windows().size(), 1u);
                                app.exit(::testing::Test::HasFailure() ? 1 : 0);
                            });
                        }
                    });
                }
                return {};
            });
            builder.build(std::move(description))->run();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(App, WindowEventsReachTheHandlerAndTheLastWindowClosedEndsTheLoop) {
    EXPECT_EXIT(
        {
            auto kinds = std::make_shared<std::vector<WindowEvent::Kind>>();
            AppBuilder builder;
            builder
                .on_window_event([kinds](const Window& window, WindowEvent& event) {
                    kinds->push_back(event.kind());
                    // Once the list has been cleared below, the first close request makes the size
                    // 1: it is prevented and the window is closed again. That second request makes
                    // the size 2 and goes through, which ends the loop. The test thus sees both a
                    // close that was stopped and one that was not.
                    if (event.kind() == WindowEvent::Kind::close_requested && kinds->size() == 1) {
                        event.prevent_close();
                        (void)window.close();
                    }
                })
                .setup([kinds](App& app) -> std::expected<void, std::string> {
                    auto window = WindowBuilder("main", LocalPage{"csp.html"}).build(app);
                    app.spawn([app, window = *window, kinds] {
                        std::this_thread::sleep_for(1s);
                        (void)window.set_size({500, 400});
                        (void)window.set_position({30, 40});
                        // Moving and resizing are asked of the window manager and reported back
                        // later, so the events need time to arrive.
                        std::this_thread::sleep_for(1s);
                        (void)app.run_on_main([kinds] {
                            auto has = [&](WindowEvent::Kind kind) {
                                return std::ranges::count(*kinds, kind) > 0;
                            };
                            EXPECT_TRUE(has(WindowEvent::Kind::moved));
                            EXPECT_TRUE(has(WindowEvent::Kind::resized));
                            if (::testing::Test::HasFailure()) {
                                std::fprintf(stderr, "events missing\n");
                                // Ends the process at once with 1. The test otherwise finishes by
                                // closing the window, and the loop's own exit code of 0 would hide
                                // the failure.
                                std::_Exit(1);
                            }
                            // With the earlier events still listed, the size would be above 1 at
                            // the first close request, and nothing would be prevented.
                            // `run_on_main` waits for this function, so the list is empty before
                            // the close that follows.
                            kinds->clear();
                        });
                        (void)window.close();
                    });
                    return {};
                });
            AppDescription description;
            description.pages = test_pages();
            builder.build(std::move(description))->run();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(App, APageClosingItsOnlyWindowEndsTheProgram) {
    // The page may do nothing but close its window, and it makes no report. Code 0 comes from the
    // loop ending with its last window; if the window stayed open, the time limit would end the
    // run with 2.
    EXPECT_EXIT(run_page("close.html", local_main_grants({"plugin:window|close"}), {}, {}),
                ::testing::ExitedWithCode(0), "");
}

TEST(App, SetupFailureStopsWithTheFrameworksText) {
    EXPECT_EXIT(
        {
            AppBuilder builder;
            builder.setup([](App&) -> std::expected<void, std::string> {
                // This text must appear on standard error behind the framework's own prefix. The
                // process is then expected to abort, so the test looks for a signal and not for an
                // exit code.
                return std::unexpected(std::string("no window today"));
            });
            builder.build(AppDescription{})->run();
        },
        ::testing::KilledBySignal(SIGABRT),
        "Failed to setup app: error encountered during setup hook: no window today");
}

TEST(App, RunOnMainHandsBackTheResultToAWorkerAndRunsInlineOnTheMainThread) {
    EXPECT_EXIT(
        {
            AppBuilder builder;
            builder.setup([](App& app) -> std::expected<void, std::string> {
                auto main_thread = std::this_thread::get_id();
                // Setup runs on the main thread, so the function has to be run directly: queueing
                // it and waiting would block the very thread that should run it.
                EXPECT_EQ(*app.run_on_main([] { return 7; }), 7);
                app.spawn([app, main_thread] {
                    auto ran_on = app.run_on_main([] { return std::this_thread::get_id(); });
                    // A default-constructed id stands for no thread, so a failed call cannot match
                    // `main_thread`.
                    EXPECT_EQ(ran_on.value_or(std::thread::id()), main_thread);
                    app.exit(::testing::Test::HasFailure() ? 1 : 0);
                });
                return {};
            });
            builder.build(AppDescription{})->run();
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace platform::webview
