/*
 * Normalises a script's line endings, hashes the result with SHA-256 and wraps the base64 digest
 * as a quoted source expression.
 */
#include "tools/asset_compiler/script_hash.h"

#include "platform/crypto/base64.h"
#include "platform/crypto/sha256.h"

namespace asset_compiler {
namespace {

std::string with_line_feeds(std::string_view text) {
    std::string normal;
    normal.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            normal += text[i];
            continue;
        }
        normal += '\n';
        // A CR LF pair yields one line feed, and so does a lone CR: "a\r\nb\rc" becomes "a\nb\nc".
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return normal;
}

} // namespace

std::string script_hash(std::string_view text) {
    return "'sha256-" + platform::crypto::base64(platform::crypto::sha256(with_line_feeds(text))) +
           "'";
}

} // namespace asset_compiler
