/*
 * Exercises the name rule and the listener registry through their public functions, each registry
 * test on a fresh object. The cases concentrate on the bookkeeping: a document's total has to
 * follow additions, repeats, removals and clearing exactly, and a lookup has to return the right
 * handlers for each document.
 */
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
    EXPECT_TRUE(is_valid_event_name(std::string(max_event_name_bytes, 'a')));
    EXPECT_FALSE(is_valid_event_name(std::string(max_event_name_bytes + 1, 'a')));
    EXPECT_FALSE(is_valid_event_name(std::string(4 << 20, 'a')));
}

// Ids 0 to 1023 are split between two events, 512 each, so the cap of 1024 is met only when the
// total spans events.
TEST(EventListeners, ADocumentHoldsABoundedNumberOfListeners) {
    EventListeners listeners;
    for (std::uint64_t id = 0; id < max_listeners_per_document; ++id) {
        ASSERT_TRUE(listeners.listen("doc-a", id % 2 ? "odd" : "even", id)) << id;
    }
    // The same listener again is kept; a new one is refused, for this document only.
    EXPECT_TRUE(listeners.listen("doc-a", "even", 0));
    EXPECT_FALSE(listeners.listen("doc-a", "other", 5000));
    // A refused listener must not leave its document behind as a target with no handlers.
    EXPECT_TRUE(listeners.targets("other").empty());
    EXPECT_TRUE(listeners.listen("doc-b", "other", 5000));

    // Letting one go makes room for one; forgetting the document makes room for all.
    listeners.unlisten("doc-a", "odd", 1);
    // The second removal finds nothing and must leave the total at 1023: 5001 then fits and 5002
    // does not.
    listeners.unlisten("doc-a", "odd", 1);
    EXPECT_TRUE(listeners.listen("doc-a", "other", 5001));
    EXPECT_FALSE(listeners.listen("doc-a", "other", 5002));
    // Were the totals kept here, the first listen of the loop would already be refused.
    listeners.clear();
    for (std::uint64_t id = 0; id < max_listeners_per_document; ++id) {
        ASSERT_TRUE(listeners.listen("doc-a", "e", id)) << id;
    }
}

TEST(EventListeners, ListeningAgainAddsNothing) {
    EventListeners listeners;
    listeners.listen("doc-a", "e", 1);
    // 2048 repeats leave the total at 1, so handler 2 still fits afterwards.
    for (std::size_t i = 0; i < 2 * max_listeners_per_document; ++i) {
        ASSERT_TRUE(listeners.listen("doc-a", "e", 1));
    }
    EXPECT_TRUE(listeners.listen("doc-a", "e", 2));
}

TEST(EventListeners, TargetsEachDocumentWithItsOwnHandlers) {
    EventListeners listeners;
    listeners.listen("doc-a", "tindleway://toast", 1);
    listeners.listen("doc-a", "tindleway://toast", 3);
    // Handler numbers are per document: both documents use 1, and neither entry may swallow the
    // other.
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
    // By now "doc-a" has no entry under "e", and the event "nothing" was never heard, so both
    // calls must return without touching anything.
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
