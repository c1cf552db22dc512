/*
 * Reads minisign public keys and signatures from their text form and checks Ed25519 signatures
 * with libsodium. Parsing cuts the text into lines, decodes the base64 ones to an exact length and
 * copies fixed ranges into the result. Checking has two entries, one for the whole data and one
 * for a digest built piece by piece with `MinisignPrehash`; both end in `verify_message`, which
 * checks the data's signature and then the one over the trusted comment. Both entries call
 * `ensure_sodium` before they use the library.
 */
#include "platform/crypto/minisign.h"

#include "platform/crypto/base64.h"
#include "platform/crypto/sodium.h"

#include <algorithm>
#include <optional>
#include <sodium.h>
#include <vector>

namespace platform::crypto {
namespace {

constexpr std::string_view untrusted_prefix = "untrusted comment: ";
constexpr std::string_view trusted_prefix = "trusted comment: ";

/// Splits a file into its lines, without their line ends ("\n" or "\r\n").
std::vector<std::string_view> lines_of(std::string_view file) {
    // The views point into `file`, so they are valid only as long as its text is.
    std::vector<std::string_view> lines;
    while (!file.empty()) {
        const auto end = file.find('\n');
        // On a last line without "\n", `end` is `npos` and `substr` takes all that is left.
        auto line = file.substr(0, end);
        while (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        // A final "\n" adds no empty line: "a\nb\n" gives "a" and "b", while "a\n\n" gives "a" and
        // an empty line.
        file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
    }
    return lines;
}

/// Decodes a base64 line that must hold exactly `size` bytes.
std::optional<std::vector<std::uint8_t>> decode_line(std::string_view line, std::size_t size) {
    auto bytes = decode_base64(line);
    // The exact size is what lets the callers index and copy from fixed offsets without further
    // checks.
    if (!bytes || bytes->size() != size)
        return std::nullopt;
    return std::move(*bytes);
}

// The source must hold at least `offset` + N bytes; nothing is checked here.
template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& target, const std::vector<std::uint8_t>& source,
               std::size_t offset) {
    std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(offset), N, target.begin());
}

bool only_empty_lines_after(const std::vector<std::string_view>& lines, std::size_t count) {
    // The clamp keeps the start from passing the end when there are fewer than `count` lines.
    return std::all_of(lines.begin() + static_cast<std::ptrdiff_t>(std::min(count, lines.size())),
                       lines.end(), [](std::string_view line) { return line.empty(); });
}

} // namespace

std::expected<MinisignPublicKey, std::string> parse_minisign_public_key(std::string_view file) {
    const auto lines = lines_of(file);
    if (lines.size() < 2 || !lines[0].starts_with(untrusted_prefix))
        return std::unexpected("a public key begins with an \"untrusted comment: \" line");
    if (!only_empty_lines_after(lines, 2))
        return std::unexpected("a public key has two lines");
    // Two letters for the algorithm, 8 bytes of key id and 32 bytes of key make 42, so the id
    // starts at offset 2 and the key at 10.
    const auto bytes = decode_line(lines[1], 2 + 8 + 32);
    if (!bytes)
        return std::unexpected("the public key line is not the base64 of 42 bytes");
    if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd')
        return std::unexpected("the public key is not an Ed25519 key");
    MinisignPublicKey key;
    copy_into(key.id, *bytes, 2);
    copy_into(key.key, *bytes, 10);
    return key;
}

std::expected<MinisignSignature, std::string> parse_minisign_signature(std::string_view file) {
    const auto lines = lines_of(file);
    if (lines.size() < 4 || !only_empty_lines_after(lines, 4))
        return std::unexpected("a signature has four lines");
    if (!lines[0].starts_with(untrusted_prefix))
        return std::unexpected("a signature begins with an \"untrusted comment: \" line");
    // Laid out like the key line, but with a 64-byte signature from offset 10 on: 2 + 8 + 64 = 74.
    const auto bytes = decode_line(lines[1], 2 + 8 + 64);
    if (!bytes)
        return std::unexpected("the signature line is not the base64 of 74 bytes");
    MinisignSignature signature;
    if ((*bytes)[0] != 'E' || ((*bytes)[1] != 'd' && (*bytes)[1] != 'D'))
        return std::unexpected("the signature is neither of the kind \"Ed\" nor \"ED\"");
    // "ED" means that the signature covers a hash of the data, "Ed" that it covers the data
    // itself; the two verify functions choose by this flag.
    signature.prehashed = (*bytes)[1] == 'D';
    copy_into(signature.key_id, *bytes, 2);
    copy_into(signature.signature, *bytes, 10);
    if (!lines[2].starts_with(trusted_prefix))
        return std::unexpected("the third line of a signature is its \"trusted comment: \"");
    // Kept without its prefix, because the global signature covers only the text after it.
    signature.trusted_comment = std::string(lines[2].substr(trusted_prefix.size()));
    const auto global = decode_line(lines[3], 64);
    if (!global)
        return std::unexpected("the global signature line is not the base64 of 64 bytes");
    copy_into(signature.global_signature, *global, 0);
    return signature;
}

std::string minisign_key_id_text(const MinisignKeyId& id) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    // Goes from the last byte to the first, so an id stored as 01 02 03 04 05 06 07 08 reads
    // "0807060504030201". Within a byte the high half comes first: 0xA7 gives "A7".
    for (auto byte = id.rbegin(); byte != id.rend(); ++byte) {
        text += digits[*byte >> 4];
        text += digits[*byte & 15];
    }
    return text;
}

MinisignPrehash::MinisignPrehash() {
    // `state_` is raw storage that is cast to libsodium's state, so it has to be large enough; a
    // library with a larger state stops the build here.
    static_assert(sizeof(crypto_generichash_state) <= sizeof(state_));
    static_assert(alignof(crypto_generichash_state) <= 64);
    ensure_sodium();
    // No key is given, so this is plain BLAKE2b with the longest digest, 64 bytes.
    crypto_generichash_init(reinterpret_cast<crypto_generichash_state*>(state_.data()), nullptr, 0,
                            crypto_generichash_BYTES_MAX);
}

void MinisignPrehash::update(std::span<const std::uint8_t> piece) {
    // Only the order of the bytes counts, not how they are cut: "ab" then "c" hashes like "abc".
    crypto_generichash_update(reinterpret_cast<crypto_generichash_state*>(state_.data()),
                              piece.data(), piece.size());
}

MinisignDigest MinisignPrehash::finish() {
    MinisignDigest digest{};
    // Ends the hash: the state must not be updated or finished again afterwards. The digest's size
    // has to equal the length given to `crypto_generichash_init`.
    crypto_generichash_final(reinterpret_cast<crypto_generichash_state*>(state_.data()),
                             digest.data(), digest.size());
    return digest;
}

namespace {

std::expected<void, std::string> verify_message(const MinisignPublicKey& key,
                                                const MinisignSignature& signature,
                                                std::span<const std::uint8_t> message) {
    // Compared first so that a wrong key is reported with both ids instead of as a mismatch of the
    // data.
    if (signature.key_id != key.id)
        return std::unexpected("the signature was made with the key " +
                               minisign_key_id_text(signature.key_id) + ", not with the key " +
                               minisign_key_id_text(key.id));
    // `message` is the whole data for an "Ed" signature and its digest for an "ED" one; libsodium
    // returns 0 only when the signature holds.
    if (crypto_sign_verify_detached(signature.signature.data(), message.data(), message.size(),
                                    key.key.data()) != 0)
        return std::unexpected("the signature does not match the data");
    // The second signature covers the 64 signature bytes followed by the trusted comment, so a
    // 10-byte comment gives 74 bytes. This ties the comment to this signature: one taken from
    // another signature fails.
    std::vector<std::uint8_t> global_message(signature.signature.begin(),
                                             signature.signature.end());
    global_message.insert(global_message.end(), signature.trusted_comment.begin(),
                          signature.trusted_comment.end());
    if (crypto_sign_verify_detached(signature.global_signature.data(), global_message.data(),
                                    global_message.size(), key.key.data()) != 0)
        return std::unexpected("the signature of the trusted comment does not hold");
    return {};
}

} // namespace

std::expected<void, std::string> verify_minisign(const MinisignPublicKey& key,
                                                 const MinisignSignature& signature,
                                                 std::span<const std::uint8_t> data) {
    ensure_sodium();
    if (!signature.prehashed)
        return verify_message(key, signature, data);
    // The data is hashed in one piece, with the same result as a caller who feeds it in parts and
    // uses `verify_minisign_digest`.
    MinisignPrehash prehash;
    prehash.update(data);
    return verify_message(key, signature, prehash.finish());
}

std::expected<void, std::string> verify_minisign_digest(const MinisignPublicKey& key,
                                                        const MinisignSignature& signature,
                                                        const MinisignDigest& digest) {
    ensure_sodium();
    // An "Ed" signature covers the data itself, so a digest alone cannot confirm it.
    if (!signature.prehashed)
        return std::unexpected("an \"Ed\" signature is checked against the whole data");
    return verify_message(key, signature, digest);
}

} // namespace platform::crypto
