/*
 * Pins down the hand-over encoding from both sides: an encoded message must decode to an equal
 * one, and bytes that are not exactly one whole message must decode to nothing. An embedded NUL is
 * the one case where the decoded message differs from what was sent.
 */
#include "platform/plugins/hand_over_message.h"

#include <gtest/gtest.h>

namespace platform::plugins {
namespace {

TEST(HandOverMessage, EveryMessageComesBackAsItWasSent) {
    const HandOverMessage messages[] = {
        {{}, ""},
        {{"/usr/bin/tindleway"}, "/home/user"},
        {{"/usr/bin/tindleway", "tindleway://open?path=/a%20b"}, "/"},
        {{"prog", "", "two words", "ünïcødé", "\x01\xff"}, "/tmp/with space"},
    };
    for (const auto& message : messages) {
        EXPECT_EQ(decode_hand_over(encode_hand_over(message)), message);
    }
}

TEST(HandOverMessage, AnEmbeddedNulEndsItsFieldAndAddsNoOther) {
    // The explicit lengths 3 and 4 keep the NUL inside each string; built from the bare literal,
    // they would already stop at "a" and "/x".
    const HandOverMessage sent{{"prog", std::string("a\0b", 3)}, std::string("/x\0y", 4)};
    EXPECT_EQ(decode_hand_over(encode_hand_over(sent)), (HandOverMessage{{"prog", "a"}, "/x"}));
}

TEST(HandOverMessage, AnythingButAWholeMessageIsRefused) {
    const std::string whole = encode_hand_over({{"prog", "arg"}, "/home"});
    // The first NUL closes the leading tag, so this keeps the tag with its terminator and nothing
    // after it.
    const std::string tag_only = encode_hand_over({{}, ""}).substr(0, whole.find('\0') + 1);
    const std::string cases[] = {
        "",
        "garbage",
        tag_only,
        whole.substr(0, whole.size() - 1),
        "X" + whole,
        "single-instance hand-over 2" + whole.substr(whole.find('\0')),
        whole + std::string(max_hand_over_size, 'a') + '\0',
    };
    for (const auto& bytes : cases) {
        EXPECT_EQ(decode_hand_over(bytes), std::nullopt) << bytes.substr(0, 40);
    }
}

} // namespace
} // namespace platform::plugins
