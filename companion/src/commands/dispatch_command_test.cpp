/*
 * Tests the lookup of command names, the dispatcher's refusals and the two ways `run_command` runs
 * a handler. The global `operator new` is replaced by one that counts, so a test can compare the
 * count before and after a call to show that nothing was allocated. Calls are built by
 * `RecordedCall`, which keeps their answers, and application handles by `CountedApp`, which tells
 * how many are alive. `HeldTasks` stands in for the spawner, so a test decides when and on which
 * thread a task runs.
 */
#include "companion/manifest/app_commands.h"
#include "companion/src/commands/command_wrappers.h"
#include "companion/src/commands/dispatch_command.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {
// Atomic because the replaced `operator new` serves the whole program, including the worker thread
// a test starts.
std::atomic<std::size_t> allocations = 0;
}

// The replacements stay out of line: inlined, GCC pairs malloc with delete and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    // `malloc(0)` may return null, while `operator new` must return a real pointer even for size
    // 0, so one byte is asked for.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form must release with `free` too, since its memory also comes from the `malloc`
// above.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tindleway {
namespace {

using nlohmann::json;
using platform::webview::Answer;
using platform::webview::App;
using platform::webview::Invoke;

TEST(MatchCommand, MatchesEveryRowByItsName) {
    for (const Command& command : command_table) {
        // Compares addresses: the result must be the table's own row, not an equal one.
        EXPECT_EQ(match_command(command.name), &command) << command.name;
    }
}

TEST(MatchCommand, KnowsExactlyTheNamesThePermissionsAreMadeFor) {
    std::set<const Command*> matched;
    for (std::string_view name : app_command_names) {
        const Command* command = match_command(name);
        ASSERT_TRUE(command) << name;
        matched.insert(command);
    }
    // The set holds distinct rows, so a size equal to the table's means that no row is without a
    // name in the list.
    EXPECT_EQ(matched.size(), std::size(command_table));
    EXPECT_TRUE(std::ranges::is_sorted(app_command_names));
}

TEST(MatchCommand, NearMissesMatchNothing) {
    using namespace std::string_view_literals;
    // Varies the case, spaces, separators and ends of names, and goes past the longest ones. The
    // `sv` suffix keeps the length of "toast\0take" at 10; made from a plain literal, the view
    // would stop at the zero byte and test "toast" instead.
    for (std::string_view name :
         {""sv, "pla"sv, "Play"sv, "play "sv, " play"sv, "winpin"sv, "win-pin"sv, "APP_INFO"sv,
          "toast_"sv, "toast_takes"sv, "open_externals"sv, "plugin:event|listen"sv, "toast\0take"sv,
          "begin_browser_sign_in_"sv, "win_toggle_maximise"sv,
          "begin_browser_sign_in_and_more"sv}) {
        EXPECT_FALSE(match_command(name)) << name;
    }
}

TEST(MatchCommand, AllocatesNothing) {
    std::size_t before = allocations.load();
    std::size_t found = 0;
    for (std::string_view name : app_command_names) {
        found += match_command(name) != nullptr;
        // Without its first letter a name must match nothing, so `found` grows by one per name and
        // ends at the table's size.
        found += match_command(name.substr(1)) != nullptr;
    }
    // The count is compared after the loop, with no test macro inside it whose own allocations
    // could be counted.
    EXPECT_EQ(allocations.load(), before);
    EXPECT_EQ(found, std::size(command_table));
}

// A call whose answers are recorded; the first answer is the page's.
struct RecordedCall {
    // Shared with the responder's closure, so answers still arrive here after the call has been
    // moved into a task or destroyed.
    std::shared_ptr<std::vector<Answer>> answers = std::make_shared<std::vector<Answer>>();

    Invoke make(std::string command, json arguments) const {
        platform::webview::Caller caller;
        caller.window_label = "main";
        caller.webview_label = "main";
        caller.page_url = "https://tindleway.test/";
        return Invoke{.command = std::move(command),
                      .arguments = std::move(arguments),
                      .caller = std::move(caller),
                      .responder = platform::webview::Responder(
                          [answers = answers](Answer answer) { answers->push_back(answer); })};
    }
};

// An application handle that stands for nothing; its copies are counted by the token it shares.
struct CountedApp {
    std::shared_ptr<int> token = std::make_shared<int>();
    // Shares ownership of `token` but points to null: copies of the handle raise the token's
    // count, yet there is no application behind it to use.
    App handle() const { return App(std::shared_ptr<platform::webview::AppImpl>(token, nullptr)); }
    // Leaves out the reference held by `token` itself.
    long copies() const { return token.use_count() - 1; }
};

TEST(DispatchCommand, LeavesUnknownAndUnbuiltCommandsUnansweredWithoutAllocating) {
    CountedApp counted;
    App app = counted.handle();
    RecordedCall recorded;
    std::vector<std::string> names = {"nothing_here", "Play", "app_info "};
    for (const Command& command : command_table) {
        // Rows without a handler are known by name but must be refused just like unknown names.
        if (!command.handler) {
            names.emplace_back(command.name);
        }
    }
    for (const std::string& name : names) {
        Invoke call = recorded.make(name, json::object());
        // Read after the call is built, so that only what `dispatch_command` allocates would show.
        std::size_t before = allocations.load();
        EXPECT_FALSE(dispatch_command(app, std::move(call))) << name;
        EXPECT_EQ(allocations.load(), before) << name;
        // `std::move` is only a cast, and a refusal takes nothing out of the call, so its
        // responder can still be asked here.
        EXPECT_FALSE(call.responder.answered()) << name;
    }
    // By now each call has been destroyed, which shows that dropping an unanswered call records no
    // answer either.
    EXPECT_TRUE(recorded.answers->empty());
}

Answer answer_on(const App&, const CommandArgs& args) {
    auto on = args.get<bool>("on");
    if (!on) {
        return std::unexpected(on.error());
    }
    return platform::webview::Json(*on);
}

// Starts nothing: the tasks wait in a list until the test runs them.
struct HeldTasks {
    std::vector<App::Task> tasks;
    auto spawn() {
        // The closure keeps a pointer to this object, so `HeldTasks` must outlive the spawner it
        // gives out.
        return [this](const App&, App::Task task) { tasks.push_back(std::move(task)); };
    }
};

TEST(RunCommand, InTheCallAnswersBeforeReturning) {
    CountedApp counted;
    RecordedCall recorded;
    HeldTasks held;
    const Command command{"pin", answer_on, Runs::in_call, site_pages};
    run_command(command, counted.handle(), recorded.make("pin", json{{"on", true}}), held.spawn());
    EXPECT_TRUE(held.tasks.empty());
    ASSERT_EQ(recorded.answers->size(), 1u);
    EXPECT_EQ(recorded.answers->front(), Answer(platform::webview::Json(true)));
}

TEST(RunCommand, AnArgumentErrorRejectsBeforeTheCommandsWork) {
    // Static, so the lambda below can set it without a capture.
    static bool worked = false;
    const Command command{"open_external",
                          [](const App&, const CommandArgs& args) -> Answer {
                              auto url = args.get<std::string>("url");
                              if (!url) {
                                  return std::unexpected(url.error());
                              }
                              worked = true;
                              return nullptr;
                          },
                          Runs::in_call, site_pages};
    CountedApp counted;
    RecordedCall recorded;
    HeldTasks held;
    run_command(command, counted.handle(), recorded.make("open_external", json::object()),
                held.spawn());
    EXPECT_FALSE(worked);
    ASSERT_EQ(recorded.answers->size(), 1u);
    EXPECT_EQ(recorded.answers->front().error(),
              "invalid args `url` for command `open_external`: command open_external missing "
              "required key url");
}

TEST(RunCommand, ATaskOwnsItsApplicationHandleAndCallAndAnswersFromThere) {
    const Command command{"open_chat_window",
                          [](const App&, const CommandArgs& args) -> Answer {
                              auto c = args.get<std::optional<std::string>>("c");
                              if (!c) {
                                  return std::unexpected(c.error());
                              }
                              return nullptr;
                          },
                          Runs::as_task, site_pages};
    CountedApp counted;
    RecordedCall recorded;
    HeldTasks held;
    {
        // The bridge's handle lives only for its call.
        App bridge_handle = counted.handle();
        run_command(command, bridge_handle, recorded.make("open_chat_window", json{{"c", 5}}),
                    held.spawn());
    }
    EXPECT_TRUE(recorded.answers->empty());
    ASSERT_EQ(held.tasks.size(), 1u);
    // `bridge_handle` is gone and `copies` leaves out the token, so the one remaining copy is the
    // task's.
    EXPECT_EQ(counted.copies(), 1) << "the waiting task holds a handle of its own";

    std::jthread worker([task = std::move(held.tasks.front())]() mutable { task(); });
    worker.join();
    // Removes the moved-from task as well, so that nothing left in the list can add to the count
    // below.
    held.tasks.clear();
    EXPECT_EQ(counted.copies(), 0);
    ASSERT_EQ(recorded.answers->size(), 1u);
    EXPECT_EQ(recorded.answers->front().error(),
              "invalid args `c` for command `open_chat_window`: invalid type: integer `5`, "
              "expected a string or null");
}

} // namespace
} // namespace tindleway
