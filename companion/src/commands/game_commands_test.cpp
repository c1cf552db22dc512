/*
 * Runs the game commands through their rows in the command table, against registry values and
 * files that each test sets up. `call` looks the row up, runs its handler within the call and
 * returns the one answer it gave. This covers the table entry, the reading of arguments and the
 * lookup together, up to the exact JSON or the start of the error text.
 */
#include "companion/src/commands/command_wrappers.h"
#include "companion/src/commands/dispatch_command.h"
#include "companion/src/games/test_fixture.h"

namespace tindleway {
namespace {

namespace registry = platform::registry;
using platform::webview::Answer;

class GameCommands : public games::ScratchMachine {
protected:
    // Points the data folder at the scratch folder, so the Epic lookup reads the file a test
    // writes under "data/". It must be set before a command runs.
    GameCommands() { ::setenv("XDG_DATA_HOME", path("data").c_str(), 1); }
    ~GameCommands() override { ::unsetenv("XDG_DATA_HOME"); }

    // Runs the command the table has under that name, as the dispatcher does in the call.
    Answer call(std::string command, nlohmann::json arguments) {
        const Command* row = match_command(command);
        EXPECT_TRUE(row && row->handler && row->runs == Runs::in_call) << command;
        // The expectation above only records a failure and lets the function go on, so a missing
        // row or handler has to be stopped here before it is used.
        if (!row || !row->handler) {
            return std::unexpected(std::string("no such command"));
        }
        // The responder refers to this local vector, so the answer must arrive before `call`
        // returns. That is why the row is required to be `Runs::in_call`.
        std::vector<Answer> answers;
        run_in_call(
            platform::webview::App(nullptr),
            platform::webview::Invoke{.command = std::move(command),
                                      .arguments = std::move(arguments),
                                      .caller = {"main", "main", "https://tindleway.test/"},
                                      .responder = platform::webview::Responder([&](Answer answer) {
                                          answers.push_back(std::move(answer));
                                      })},
            row->handler);
        // A handler that answered twice or not at all fails here, even if its first answer was
        // right.
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? Answer(std::unexpected("no answer")) : answers.front();
    }
};

TEST_F(GameCommands, GameAppsIgnoresItsArguments) {
    ASSERT_TRUE(registry::set_key_value(registry::Hive::current_user, "Software\\Classes\\steam",
                                        "URL Protocol", registry::string_value("")));
    // A string in place of an object would fail any reading of a named argument, so success shows
    // that none is read.
    const Answer answer = call("game_apps", "not an object");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->dump(),
              R"({"steam":true,"epic":false,"roblox":false,"fivem":false,"minecraft":false})");
}

TEST_F(GameCommands, SteamGameInstalledNeedsAnUnsigned32BitApp) {
    ASSERT_TRUE(registry::set_key_value(registry::Hive::current_user,
                                        "Software\\Valve\\Steam\\Apps\\4294967295", "Installed",
                                        registry::dword_value(1)));
    // 4294967295 is the largest 32-bit unsigned value, and it must reach the registry key's name
    // unchanged.
    EXPECT_EQ(call("steam_game_installed", {{"app", 4294967295u}}), Answer(true));
    // Zero is a valid argument; it is merely not installed, so the answer is false and not an
    // error.
    EXPECT_EQ(call("steam_game_installed", {{"app", 0}}), Answer(false));
    // Missing, negative, text, and 4294967296, one above the largest value, which must be rejected
    // rather than wrapped round to 0.
    for (const nlohmann::json& arguments :
         {nlohmann::json::object(), nlohmann::json{{"app", -1}}, nlohmann::json{{"app", "10"}},
          nlohmann::json{{"app", 4294967296u}}}) {
        const Answer answer = call("steam_game_installed", arguments);
        ASSERT_FALSE(answer) << arguments;
        EXPECT_TRUE(
            answer.error().starts_with("invalid args `app` for command `steam_game_installed`: "))
            << answer.error();
    }
}

TEST_F(GameCommands, EpicGameLaunchAnswersTheLinkOrNull) {
    write("data/com.epicgames.eglv2/installations.jsonl",
          R"({"namespace":"ns","itemId":"item","artifactId":"Puzzle"})"
          "\n");
    // The title matches without regard to case, but the link spells the name as the file does. The
    // colons between its three parts are written as %3A.
    EXPECT_EQ(call("epic_game_launch", {{"title", "PUZZLE"}}),
              Answer("com.epicgames.launcher://apps/ns%3Aitem%3APuzzle?action=launch&silent=true"));
    EXPECT_EQ(call("epic_game_launch", {{"title", "Other"}}), Answer(nullptr));
    EXPECT_EQ(call("epic_game_launch", {{"title", ""}}), Answer(nullptr));
    const Answer refused = call("epic_game_launch", {{"title", 5}});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(
        refused.error().starts_with("invalid args `title` for command `epic_game_launch`: "));
}

} // namespace
} // namespace tindleway
