#include "setup/src/dispatch_setup_command.h"

#include <gtest/gtest.h>

namespace tindleway::setup {
namespace {

TEST(MatchSetupCommand, KnowsExactlyTheFourNames) {
    struct Case {
        std::string_view name;
        std::optional<SetupCommand> command;
    };
    const Case cases[] = {
        {"launch", SetupCommand::launch},
        {"install", SetupCommand::install},
        {"open_page", SetupCommand::open_page},
        {"setup_info", SetupCommand::setup_info},
        {"setup", std::nullopt},
        {"Install", std::nullopt},
        {"launc", std::nullopt},
        {"launch ", std::nullopt},
        {"open_pagE", std::nullopt},
        {"setup_infos", std::nullopt},
        {"plugin:window|close", std::nullopt},
        {"", std::nullopt},
        {std::string_view("launch\0", 7), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(match_setup_command(c.name), c.command) << c.name;
    }
}

} // namespace
} // namespace tindleway::setup
