/*
 * Checks join_path where "/" is the preferred separator.
 */
#include "companion/src/games/join_path.h"

#include <gtest/gtest.h>

namespace tindleway::games {
namespace {

TEST(JoinPath, PutsOneSeparatorBetweenFolderAndName) {
    EXPECT_EQ(join_path("/home/player/Steam", "steamapps"), "/home/player/Steam/steamapps");
    EXPECT_EQ(join_path("/home/player/Steam/", "steamapps"), "/home/player/Steam/steamapps");
    EXPECT_EQ(join_path("/", "steamapps"), "/steamapps");
    EXPECT_EQ(join_path("", "steamapps"), "steamapps");
    // A backslash is an ordinary character here, so the separator added is still "/".
    EXPECT_EQ(join_path("D:\\SteamLibrary", "steamapps"), "D:\\SteamLibrary/steamapps");
}

} // namespace
} // namespace tindleway::games
