#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace platform::crypto {

/// The 8 bytes that name a minisign key pair; signatures carry the id of the key that made them.
using MinisignKeyId = std::array<std::uint8_t, 8>;

/// A minisign public key: its id and its Ed25519 key.
struct MinisignPublicKey {
    MinisignKeyId id{};
    std::array<std::uint8_t, 32> key{};
};

/// A minisign signature file's contents.
struct MinisignSignature {
    /// "ED": the signature is over the BLAKE2b-512 digest of the data; "Ed": over the data itself.
    bool prehashed = false;
    MinisignKeyId key_id{};
    std::array<std::uint8_t, 64> signature{};
    /// The text after "trusted comment: ", covered by the global signature.
    std::string trusted_comment;
    /// Signs the signature followed by the trusted comment.
    std::array<std::uint8_t, 64> global_signature{};
};

/// Reads a public-key file: an "untrusted comment: " line, then the base64 key line.
std::expected<MinisignPublicKey, std::string> parse_minisign_public_key(std::string_view file);

/// Reads a signature file: untrusted comment, signature line, "trusted comment: " line and the
/// global signature line.
std::expected<MinisignSignature, std::string> parse_minisign_signature(std::string_view file);

/// A key id as minisign prints it: the id read as a little-endian number, in upper-case hex.
std::string minisign_key_id_text(const MinisignKeyId& id);

/// The BLAKE2b-512 digest that a prehashed ("ED") signature signs.
using MinisignDigest = std::array<std::uint8_t, 64>;

/// Computes the digest of data that arrives piece by piece, so that it is ready once the last
/// piece is in.
class MinisignPrehash {
public:
    MinisignPrehash();
    void update(std::span<const std::uint8_t> piece);
    MinisignDigest finish();

private:
    alignas(64) std::array<unsigned char, 384> state_;
};

/// Checks that the signature was made by this key, that it holds for the data and that its
/// global signature holds for the trusted comment.
std::expected<void, std::string> verify_minisign(const MinisignPublicKey& key,
                                                 const MinisignSignature& signature,
                                                 std::span<const std::uint8_t> data);

/// The same check for a prehashed signature, given the data's digest in place of the data.
std::expected<void, std::string> verify_minisign_digest(const MinisignPublicKey& key,
                                                        const MinisignSignature& signature,
                                                        const MinisignDigest& digest);

} // namespace platform::crypto
