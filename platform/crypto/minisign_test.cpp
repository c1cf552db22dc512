/*
 * Checks the minisign parsers and verifiers against key and signature files read from disk. The
 * helpers unwrap each parsed key or signature with value(), so a file that does not parse throws
 * and fails the test that asked for it. The parser tests feed damaged file texts; the verifier
 * tests parse good files and then change the parsed fields, which reaches the checks behind the
 * parser. Error texts are compared in full, so they also fix which check reports first when
 * several would fail.
 */
#include "platform/crypto/minisign.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace platform::crypto {
namespace {

// A file that cannot be opened gives an empty string, not an error; the parsers refuse that text,
// as their malformed cases check.
std::string read_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::string fixture(const std::string& name) {
    return read_text(std::string(MINISIGN_TESTDATA) + "/" + name);
}

std::vector<std::uint8_t> package() {
    const auto text = fixture("package.bin");
    return {text.begin(), text.end()};
}

MinisignPublicKey update_key() {
    return parse_minisign_public_key(read_text(UPDATE_PUBLIC_KEY)).value();
}

MinisignSignature signature(const std::string& name) {
    return parse_minisign_signature(fixture(name)).value();
}

TEST(MinisignPublicKey, ReadsTheKeyFileAndItsId) {
    const auto key = update_key();
    EXPECT_EQ(minisign_key_id_text(key.id), "851AACF8B5FAE7B2");
    const auto other = parse_minisign_public_key(fixture("other.pub")).value();
    EXPECT_EQ(minisign_key_id_text(other.id), "3540E21654DF8BB6");
    auto crlf = read_text(UPDATE_PUBLIC_KEY);
    // The insertion moves the newline from `at` to `at + 1`, so the search resumes at `at + 2`;
    // from `at + 1` it would find the same newline for ever. In "a\nb\n" the first hit is 1, the
    // newline then sits at 2 and the search goes on from 3.
    for (auto at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.insert(at, "\r");
    EXPECT_EQ(parse_minisign_public_key(crlf).value().key, key.key);
}

TEST(MinisignPublicKey, RefusesMalformedFiles) {
    const std::string key_line = "RWSy5/q1+KwahepS7k7vIO2zzzE7lFCA5Pc9gqkxnQevNxlDHRf8NNWl";
    // Each text breaks one rule of the two-line form. The key line packs 2 + 8 + 32 = 42 bytes
    // into exactly 56 base64 characters, so two characters fewer or "AAAA" (three more bytes)
    // gives the wrong length.
    const std::string cases[] = {
        "",
        key_line + "\n",
        "comment: x\n" + key_line + "\n",
        "untrusted comment: x\n",
        "untrusted comment: x\nRWSy5/q1+KwahepS7k7vIO2zzzE7lFCA5Pc9gqkxnQevNxlDHRf8NN\n",
        "untrusted comment: x\n" + key_line + "AAAA\n",
        // A key of another algorithm ("EE" in place of "Ed").
        "untrusted comment: x\nRUWy5/q1+KwahepS7k7vIO2zzzE7lFCA5Pc9gqkxnQevNxlDHRf8NNWl\n",
        "untrusted comment: x\n" + key_line + "\nmore\n",
    };
    for (const auto& file : cases)
        EXPECT_FALSE(parse_minisign_public_key(file)) << file;
}

TEST(MinisignSignature, ReadsBothKindsMadeByMinisign) {
    const auto prehashed = signature("package.bin.minisig");
    EXPECT_TRUE(prehashed.prehashed);
    EXPECT_EQ(prehashed.trusted_comment, "prehashed signature");
    EXPECT_EQ(minisign_key_id_text(prehashed.key_id), "851AACF8B5FAE7B2");
    const auto legacy = signature("package.bin.legacy.minisig");
    EXPECT_FALSE(legacy.prehashed);
    EXPECT_EQ(legacy.trusted_comment, "legacy signature");
}

TEST(MinisignSignature, RefusesMalformedFiles) {
    const auto good = fixture("package.bin.minisig");
    // Offset at which a line starts, counted from 0, found by stepping past `index` newlines. The
    // fixture must have that many, since npos + 1 would wrap round to 0.
    const auto line_start = [&](int index) {
        std::size_t at = 0;
        for (int i = 0; i < index; ++i)
            at = good.find('\n', at) + 1;
        return at;
    };
    // Swaps one line's text and keeps its newline, so the other lines stay in place. The replaced
    // line must end in a newline: without one, substr would be given npos and throw.
    const auto replaced = [&](int index, std::string line) {
        const auto start = line_start(index);
        return good.substr(0, start) + line + good.substr(good.find('\n', start));
    };
    const std::string cases[] = {
        "",
        good.substr(0, line_start(3)),
        replaced(0, "a comment"),
        replaced(1, "RUSy5/q1+Kwah"),
        // "EE" is no signature kind.
        replaced(1, "RUWy5/q1+KwahXzxTZb0Kc6Yi5l/XkDcVKkinvZkkQVjvbRkAE1y0si9T3x19GB+4aFOzYxYxX1Uu"
                    "FCHcAiVrC+yc1xOKxmiNAA="),
        replaced(2, "comment: prehashed signature"),
        replaced(3, "05GNJ9c/YLnbU4EF9WFHWb/+UcSWxkub95AVKH4vvitBOkTW4IduLsd"),
        good + "a fifth line\n",
    };
    for (const auto& file : cases)
        EXPECT_FALSE(parse_minisign_signature(file)) << file;
}

TEST(VerifyMinisign, AcceptsMinisignsOwnSignaturesOfBothKinds) {
    for (const char* name : {"package.bin.minisig", "package.bin.legacy.minisig"})
        EXPECT_TRUE(verify_minisign(update_key(), signature(name), package())) << name;
}

TEST(VerifyMinisign, RefusesEveryChangedPart) {
    struct Case {
        const char* what;
        std::function<void(MinisignSignature&, std::vector<std::uint8_t>&)> change;
        std::string error;
    };
    // A flipped byte in the signature spoils the global signature too, which covers it, yet the
    // data error is expected: the data check must report first. The two trusted comments begin
    // with 'p' and 'l', so writing 'P' changes either. Ids print as little-endian numbers, so
    // flipping the lowest bit of byte 0 shows in the last digit, B2 becoming B3.
    const Case cases[] = {
        {"flipped byte in the data", [](auto&, auto& data) { data[3] ^= 1; },
         "the signature does not match the data"},
        {"a byte more", [](auto&, auto& data) { data.push_back('\n'); },
         "the signature does not match the data"},
        {"flipped byte in the signature", [](auto& s, auto&) { s.signature[10] ^= 0x80; },
         "the signature does not match the data"},
        {"the other kind", [](auto& s, auto&) { s.prehashed = !s.prehashed; },
         "the signature does not match the data"},
        {"changed trusted comment", [](auto& s, auto&) { s.trusted_comment[0] = 'P'; },
         "the signature of the trusted comment does not hold"},
        {"flipped byte in the global signature",
         [](auto& s, auto&) { s.global_signature[63] ^= 1; },
         "the signature of the trusted comment does not hold"},
        {"another key id", [](auto& s, auto&) { s.key_id[0] ^= 1; },
         "the signature was made with the key 851AACF8B5FAE7B3, not with the key "
         "851AACF8B5FAE7B2"},
    };
    for (const char* name : {"package.bin.minisig", "package.bin.legacy.minisig"}) {
        for (const auto& c : cases) {
            // Parsed and read anew for each case, so that one change does not carry over into the
            // next.
            auto changed = signature(name);
            auto data = package();
            c.change(changed, data);
            const auto result = verify_minisign(update_key(), changed, data);
            // Must be an ASSERT: error() may be read only when the result holds no value.
            ASSERT_FALSE(result) << name << ": " << c.what;
            EXPECT_EQ(result.error(), c.error) << name << ": " << c.what;
        }
    }
}

TEST(VerifyMinisign, ChecksADigestMadePieceByPiece) {
    const auto data = package();
    MinisignPrehash prehash;
    // The last piece may be shorter, and a subspan past the end is undefined, hence the minimum:
    // 12 bytes would go in as 5, 5 and 2.
    for (std::size_t at = 0; at < data.size(); at += 5)
        prehash.update(std::span(data).subspan(at, std::min<std::size_t>(5, data.size() - at)));
    const auto digest = prehash.finish();
    EXPECT_TRUE(verify_minisign_digest(update_key(), signature("package.bin.minisig"), digest));
    auto changed = digest;
    changed[0] ^= 1;
    EXPECT_FALSE(verify_minisign_digest(update_key(), signature("package.bin.minisig"), changed));
    // A legacy signature covers the data itself, which a digest cannot stand in for.
    EXPECT_FALSE(
        verify_minisign_digest(update_key(), signature("package.bin.legacy.minisig"), digest));
}

TEST(VerifyMinisign, RefusesASignatureOfAnotherKey) {
    const auto result =
        verify_minisign(update_key(), signature("package.bin.other.minisig"), package());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "the signature was made with the key 3540E21654DF8BB6, not with "
                              "the key 851AACF8B5FAE7B2");
    // The other key's own signature holds under its own key: the refusal is about the key.
    const auto other = parse_minisign_public_key(fixture("other.pub")).value();
    EXPECT_TRUE(verify_minisign(other, signature("package.bin.other.minisig"), package()));
}

} // namespace
} // namespace platform::crypto
