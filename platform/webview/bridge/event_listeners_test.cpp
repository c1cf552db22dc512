#include "platform/webview/bridge/event_listeners.h"

#include <gtest/gtest.h>

namespace platform::webview {
namespace {

TEST(EventName, AcceptsTheProgramsEventNamesOnly) {
    for (const char* name : {"tindleway://toast", "update-ready", "a_b", "X9"}) {
        EXPECT_TRUE(is_valid_event_name(name)) << name;
    }
    for (const char* name : {"", "with space", "quote'", "a\"b", "<script>", "é"}) {
        EXPECT_FALSE(is_valid_event_name(name)) << name;
    }
}

TEST(EventListeners, TargetsEachDocumentWithItsOwnHandlers) {
    EventListeners listeners;
    listeners.listen("doc-a", "tindleway://toast", 1);
    listeners.listen("doc-a", "tindleway://toast", 3);
    listeners.listen("doc-b", "tindleway://toast", 1);
    listeners.listen("doc-a", "tindleway://open", 2);

    auto targets = listeners.targets("tindleway://toast");
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].document, "doc-a");
    EXPECT_EQ(targets[0].ids, (std::vector<std::uint64_t>{1, 3}));
    EXPECT_EQ(targets[1].document, "doc-b");
    EXPECT_TRUE(listeners.targets("tindleway://chat-open").empty());
}

TEST(EventListeners, UnlistenRemovesOnlyThatHandlerOfThatDocument) {
    EventListeners listeners;
    listeners.listen("doc-a", "e", 1);
    listeners.listen("doc-b", "e", 1);
    listeners.unlisten("doc-a", "e", 1);
    listeners.unlisten("doc-a", "e", 9);
    listeners.unlisten("doc-c", "nothing", 1);
    auto targets = listeners.targets("e");
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].document, "doc-b");

    listeners.clear();
    EXPECT_TRUE(listeners.targets("e").empty());
}

} // namespace
} // namespace platform::webview
