#include "companion/src/build_settings.h"
#include "companion/src/rules/launcher_link.h"

#include <gtest/gtest.h>
#include <string>

namespace tindleway {
namespace {

using namespace std::string_literals;

TEST(LauncherLink, AcceptsExactlyTheFixedShapes) {
    const std::string join = "fivem://connect/" + std::string(build::fivem_join_domain) + "/join/";
    const std::string epic_apps = "com.epicgames.launcher://apps/";
    const std::string minecraft = "minecraft://?addExternalServer=";
    const std::string steam_run = "steam://run/440";
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        // Length and characters, before any prefix.
        {"", false},
        {steam_run + std::string(400 - steam_run.size(), '/'), true},
        {steam_run + std::string(401 - steam_run.size(), '/'), false},
        {"steam://run/440\t", false},
        {"steam://run/440\n", false},
        {"steam://run/\xC2\xA0"
         "440",
         false},
        {"steam://run/440\xE3\x80\x80", false},
        {"steam://run/440\"", false},
        {"steam://run/440\\", false},
        {"steam://run/440\0"s, false},
        {"steam://run/440\xFF", false},
        {"steam://run/\xD9\xA4", false},
        // Steam community files: rule 1 alone.
        {"steam://url/CommunityFilePage/1", true},
        {"steam://url/CommunityFilePage/" + std::string(20, '9'), true},
        {"steam://url/CommunityFilePage/" + std::string(21, '9'), false},
        {"steam://url/CommunityFilePage/", false},
        {"steam://url/CommunityFilePage/123/", false},
        {"steam://url/CommunityFilePage/12a", false},
        // Steam kinds.
        {"steam://run/" + std::string(20, '1'), true},
        {"steam://run/" + std::string(21, '1'), false},
        {"steam://run/", false},
        {"steam://run", false},
        {"steam://store/440", true},
        {"steam://store/440/", true},
        {"steam://store/440///", true},
        {"steam://install/440", true},
        {"steam://rungameid/440", true},
        {"steam://store//440", false},
        {"steam://STORE/440", false},
        {"steam://url/440", false},
        {"steam://url/CommunityFilePag/1", false},
        {"steam://open/440", false},
        {"steam://run/440/extra", false},
        {"STEAM://run/440", false},
        // Epic Games Launcher.
        {epic_apps + "Fortnite%3A4fe75bbc%3ASugar?action=launch&silent=true", true},
        {epic_apps + "a.b_c-d:e%20?action=launch", true},
        {epic_apps + std::string(120, 'a') + "?action=launch", true},
        {epic_apps + std::string(121, 'a') + "?action=launch", false},
        {epic_apps + "?action=launch", false},
        {epic_apps + "Fortnite", false},
        {epic_apps + "Fortnite?action=launch&silent=false", false},
        {epic_apps + "Fortnite?silent=true&action=launch", false},
        {epic_apps + "Fortnite?action=launch&silent=true&x=1", false},
        {epic_apps + "Fort/nite?action=launch", false},
        {"com.epicgames.launcher://store/p/fortnite_battle-royale2", true},
        {"com.epicgames.launcher://store/p/" + std::string(120, 'a'), true},
        {"com.epicgames.launcher://store/p/" + std::string(121, 'a'), false},
        {"com.epicgames.launcher://store/p/", false},
        {"com.epicgames.launcher://store/p/fort.nite", false},
        {"com.epicgames.launcher://store/fortnite", false},
        {"com.epicgames.launcher://library", false},
        // Roblox.
        {"roblox://placeId=1818", true},
        {"roblox://placeId=" + std::string(20, '1'), true},
        {"roblox://placeId=" + std::string(21, '1'), false},
        {"roblox://placeId=", false},
        {"roblox://placeId=18a", false},
        {"roblox://experiences/start?placeId=1818", true},
        {"roblox://experiences/start?placeId=", false},
        {"roblox://experiences/start?placeId=1&x=2", false},
        {"roblox://placeid=1818", false},
        {"roblox://", false},
        // FiveM.
        {join + "abc123", true},
        {join + std::string(20, 'Z'), true},
        {join + std::string(21, 'Z'), false},
        {join + "abc-123", false},
        {join, false},
        {join.substr(0, join.size() - 1), false},
        {"fivem://connect/" + std::string(build::fivem_join_domain), true},
        {"fivem://connect/play.example.org:30120", true},
        {"fivem://connect/127.0.0.1:30120", true},
        {"fivem://connect/" + std::string(100, 'a'), true},
        {"fivem://connect/" + std::string(101, 'a'), false},
        {"fivem://connect/", false},
        {"fivem://connect/host/path", false},
        {"fivem://connect/host_name", false},
        {"fivem://join/abc123", false},
        // Minecraft.
        {minecraft + "My%20Server|play.example.org:25565", true},
        {minecraft + std::string(120, 'n') + "|" + std::string(120, 'a'), true},
        {minecraft + std::string(121, 'n') + "|host", false},
        {minecraft + "name|" + std::string(121, 'a'), false},
        {minecraft + "My Server|host", false},
        {minecraft + "name|host/path", false},
        {minecraft + "name|host|other", false},
        {minecraft + "name", false},
        {minecraft + "|host", false},
        {minecraft + "name|", false},
        {"minecraft://connect/host", false},
        // Other schemes.
        {"https://elsewhere.test/", false},
        {"javascript:alert(1)", false},
        {"file:///bin/sh", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_launcher_link(c.text), c.accepted) << testing::PrintToString(c.text);
    }
}

} // namespace
} // namespace tindleway
