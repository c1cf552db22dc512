/*
 * Checks the proof-key functions against the published example, then checks the form and freshness
 * of generated values.
 */
#include "platform/crypto/base64.h"
#include "platform/crypto/pkce.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace platform::crypto {
namespace {

bool is_base64url_text(std::string_view text) {
    return std::ranges::all_of(text, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

TEST(Pkce, MatchesTheExampleOfRfc7636AppendixB) {
    const std::vector<std::uint8_t> octets = {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                                              125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                                              191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
    // Encoded here because pkce_verifier() takes no input; the known octets replace its random
    // bytes.
    const std::string verifier = base64url(octets);
    EXPECT_EQ(verifier, "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    EXPECT_EQ(pkce_challenge(verifier), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, VerifiersAreFresh43CharacterBase64urlTexts) {
    const std::string first = pkce_verifier();
    const std::string second = pkce_verifier();
    for (const auto& verifier : {first, second}) {
        // 32 bytes are 256 bits at 6 bits a character: 42 characters hold only 252, so a 43rd is
        // needed. The challenge encodes a 32-byte digest and so has the same length.
        EXPECT_EQ(verifier.size(), 43u);
        EXPECT_TRUE(is_base64url_text(verifier)) << verifier;
        const std::string challenge = pkce_challenge(verifier);
        EXPECT_EQ(challenge.size(), 43u);
        EXPECT_TRUE(is_base64url_text(challenge)) << challenge;
    }
    // Two draws of 256 random bits are equal with negligible probability.
    EXPECT_NE(first, second);
}

} // namespace
} // namespace platform::crypto
