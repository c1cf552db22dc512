#include "companion/manifest/app_commands.h"
#include "companion/src/commands/command_wrappers.h"
#include "companion/src/commands/dispatch_command.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <set>
#include <thread>

namespace {
std::atomic<std::size_t> allocations = 0;
}

// The replacements stay out of line: inlined, GCC pairs malloc with delete and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tindleway {
namespace {

using nlohmann::json;
using platform::webview::Answer;
using platform::webview::Invoke;

TEST(MatchCommand, MatchesEveryCommandNameToItsOwnCommand) {
    struct Case {
        std::string_view name;
        CommandId id;
    };
    const Case cases[] = {
        {"play", CommandId::play},
        {"toast", CommandId::toast},
        {"notify", CommandId::notify},
        {"win_pin", CommandId::win_pin},
        {"app_info", CommandId::app_info},
        {"win_close", CommandId::win_close},
        {"game_apps", CommandId::game_apps},
        {"toast_take", CommandId::toast_take},
        {"toast_open", CommandId::toast_open},
        {"toast_size", CommandId::toast_size},
        {"win_minimize", CommandId::win_minimize},
        {"take_sign_in", CommandId::take_sign_in},
        {"open_in_main", CommandId::open_in_main},
        {"check_update", CommandId::check_update},
        {"open_external", CommandId::open_external},
        {"get_autostart", CommandId::get_autostart},
        {"set_autostart", CommandId::set_autostart},
        {"install_update", CommandId::install_update},
        {"epic_game_launch", CommandId::epic_game_launch},
        {"open_chat_window", CommandId::open_chat_window},
        {"take_crash_report", CommandId::take_crash_report},
        {"win_toggle_maximize", CommandId::win_toggle_maximize},
        {"steam_game_installed", CommandId::steam_game_installed},
        {"begin_browser_sign_in", CommandId::begin_browser_sign_in},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(match_command(c.name), c.id) << c.name;
    }
}

TEST(MatchCommand, KnowsExactlyTheNamesThePermissionsAreMadeFor) {
    std::set<CommandId> matched;
    for (std::string_view name : app_command_names) {
        auto id = match_command(name);
        ASSERT_TRUE(id) << name;
        matched.insert(*id);
    }
    EXPECT_EQ(matched.size(), app_command_names.size());
}

TEST(MatchCommand, NearMissesMatchNothing) {
    using namespace std::string_view_literals;
    for (std::string_view name :
         {""sv, "pla"sv, "Play"sv, "play "sv, " play"sv, "winpin"sv, "win-pin"sv, "APP_INFO"sv,
          "toast_"sv, "toast_takes"sv, "open_externals"sv, "plugin:event|listen"sv, "toast\0take"sv,
          "begin_browser_sign_in_"sv, "win_toggle_maximise"sv}) {
        EXPECT_FALSE(match_command(name)) << name;
    }
}

TEST(MatchCommand, AllocatesNothing) {
    std::size_t before = allocations.load();
    int found = 0;
    for (std::string_view name : app_command_names) {
        found += match_command(name).has_value();
        found += match_command(name.substr(1)).has_value();
    }
    EXPECT_EQ(allocations.load(), before);
    EXPECT_EQ(found, 24);
}

// A call whose answers are recorded; the first answer is the page's.
struct RecordedCall {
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

TEST(RunInCall, AnswersTheCommandsValueOnce) {
    RecordedCall recorded;
    run_in_call(recorded.make("win_pin", json{{"on", true}}),
                [](const CommandArgs& args) -> Answer {
                    auto on = args.get<bool>("on");
                    if (!on) {
                        return std::unexpected(on.error());
                    }
                    EXPECT_EQ(args.caller().window_label, "main");
                    return platform::webview::Json(*on);
                });
    ASSERT_EQ(recorded.answers->size(), 1u);
    EXPECT_EQ(recorded.answers->front(), Answer(platform::webview::Json(true)));
}

TEST(RunInCall, AnArgumentErrorRejectsBeforeTheCommandsWork) {
    RecordedCall recorded;
    bool worked = false;
    run_in_call(recorded.make("open_external", json::object()),
                [&](const CommandArgs& args) -> Answer {
                    auto url = args.get<std::string>("url");
                    if (!url) {
                        return std::unexpected(url.error());
                    }
                    worked = true;
                    return nullptr;
                });
    EXPECT_FALSE(worked);
    ASSERT_EQ(recorded.answers->size(), 1u);
    EXPECT_EQ(recorded.answers->front().error(),
              "invalid args `url` for command `open_external`: command open_external missing "
              "required key url");
}

TEST(RunAsTaskOn, AnswersFromTheTaskAfterReturning) {
    RecordedCall recorded;
    std::vector<std::move_only_function<void()>> runtime;
    run_as_task_on(
        [&](std::move_only_function<void()> task) { runtime.push_back(std::move(task)); },
        recorded.make("open_chat_window", json{{"c", 5}}),
        [](const CommandArgs& args) -> Answer {
            auto c = args.get<std::optional<std::string>>("c");
            if (!c) {
                return std::unexpected(c.error());
            }
            return nullptr;
        });
    EXPECT_TRUE(recorded.answers->empty());
    ASSERT_EQ(runtime.size(), 1u);

    std::jthread worker([task = std::move(runtime.front())]() mutable { task(); });
    worker.join();
    ASSERT_EQ(recorded.answers->size(), 1u);
    EXPECT_EQ(recorded.answers->front().error(),
              "invalid args `c` for command `open_chat_window`: invalid type: integer `5`, "
              "expected a string or null");
}

} // namespace
} // namespace tindleway
