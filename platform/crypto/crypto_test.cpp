/*
 * Checks hashing, base64 and random bytes against fixed vectors and simple properties. Two small
 * helpers convert between the text in the tables and the byte sequences that the functions take or
 * return.
 */
#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "platform/crypto/sha256.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform::crypto {
namespace {

std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (auto byte : bytes) {
        // The high four bits come first, so 0xfb becomes "fb".
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Sha256, MatchesPublishedVectors) {
    struct Case {
        std::string input, digest;
    };
    // The 56-character input fits one 64-byte block, but the padding's marker byte and 8-byte
    // length do not fit behind it, so a second block is needed. The million letters run through
    // many blocks.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        // Cut to 60 characters, as one input is a million long.
        EXPECT_EQ(hex(sha256(c.input)), c.digest) << c.input.substr(0, 60);
        // Ties the text overload to the byte overload.
        EXPECT_EQ(sha256(c.input), sha256(bytes_of(c.input)));
    }
}

TEST(Base64, MatchesRfc4648Vectors) {
    struct Case {
        std::string_view input, encoded;
    };
    // The lengths 0 to 6 cover each remainder modulo 3: one byte left over gives two "=", two give
    // one, and none gives no padding.
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"fooba", "Zm9vYmE="},
                          {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64(bytes_of(c.input)), c.encoded);
        EXPECT_EQ(decode_base64(c.encoded), bytes_of(c.input)) << c.encoded;
    }
}

TEST(Base64, UrlAlphabetIsUnpaddedAndUsesDashAndUnderscore) {
    // These 16 bits split into the six-bit values 62, 63 and, filled up with zeros, 60. The
    // alphabets differ only at 62 and 63, "+/" against "-_", while 60 is "8" in both.
    const std::vector<std::uint8_t> bytes = {0xfb, 0xff};
    EXPECT_EQ(base64(bytes), "+/8=");
    EXPECT_EQ(base64url(bytes), "-_8");
    EXPECT_EQ(base64url(bytes_of("foob")), "Zm9vYg");
    // Only the length matters here: 256 bits in groups of six need 43 characters.
    EXPECT_EQ(base64url(std::vector<std::uint8_t>(32, 0)).size(), 43u);
}

TEST(Base64, DecodingRefusesWhatIsNotPaddedStandardBase64) {
    // Covers missing or short padding, the URL alphabet, a foreign character, a space, and data
    // after the padding.
    for (std::string_view bad : {"Zg", "Zg=", "Zm9vYg", "-_8=", "Zm9v!", "Zm9v Zm9v", "Zg==Zg=="})
        EXPECT_FALSE(decode_base64(bad).has_value()) << bad;
}

TEST(RandomBytes, GivesTheCountAskedForAndDiffersBetweenDraws) {
    EXPECT_TRUE(random_bytes(0).empty());
    const auto first = random_bytes(32), second = random_bytes(32);
    EXPECT_EQ(first.size(), 32u);
    // Two equal draws of 32 random bytes have a chance of 1 in 2^256, so this does not fail by
    // accident.
    EXPECT_NE(first, second);
}

} // namespace
} // namespace platform::crypto
