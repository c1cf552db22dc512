/*
 * Pins down which conversation ids count as usable and what path the chat page gets with and
 * without one.
 */
#include "companion/src/windows/chat_window.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

TEST(ChatWindow, UsesOnlyShortIdsOfLettersDigitsDashAndUnderscore) {
    // 20 + 4 + 16 bytes make 40, the longest accepted id, with every allowed kind of character in
    // it; the extra "x" further down makes 41 and is refused.
    const std::string longest = std::string(20, 'a') + "Z9-_" + std::string(16, '0');
    ASSERT_EQ(longest.size(), 40u);
    for (std::string_view id :
         {std::string_view("abc"), std::string_view("a"), std::string_view(longest)}) {
        EXPECT_EQ(usable_conversation_id(id), id);
    }
    for (std::string_view id :
         {std::string_view(""), std::string_view(longest + "x"), std::string_view("a b"),
          std::string_view("a.b"), std::string_view("caf\xC3\xA9"), std::string_view("a&c=b"),
          std::string_view("a/b")}) {
        EXPECT_EQ(usable_conversation_id(id), std::nullopt) << id;
    }
}

TEST(ChatWindow, PagePathNamesTheConversationWhenThereIsOne) {
    EXPECT_EQ(chat_page_path(std::nullopt), "/app/chat?in=window");
    EXPECT_EQ(chat_page_path("abc"), "/app/chat?in=window&c=abc");
}

} // namespace
} // namespace tindleway
