/*
 * Takes the printed answer of a registry query as raw bytes and pulls one string value out of it.
 * The bytes are first decoded into well-formed UTF-8, since the white space helpers walk the text
 * character by character; then the matching line is picked, cut at the type name, trimmed and
 * freed of its outer quotes. The steps after decoding work on views into that one decoded string,
 * so it has to live until the result is copied out.
 */
#include "setup/src/reg_output.h"

#include "platform/text/space_and_control.h"
#include "platform/text/utf8.h"

#include <cstdint>

namespace tindleway::setup {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";
constexpr std::string_view string_type = "REG_SZ";

// The range the byte after a lead byte must lie in, and how many bytes the sequence takes;
// a length of 0 marks a byte that starts no sequence.
struct LeadByte {
    int length;
    std::uint8_t low;
    std::uint8_t high;
};

// The range of the second byte is narrower after four lead bytes: E0 and F0 exclude overlong
// forms, ED excludes surrogates and F4 excludes code points above U+10FFFF. ED also lies in the
// general range E1 to EF, so its test has to come first. 80 to C1 and F5 to FF fall through to
// length 0.
LeadByte lead_byte(std::uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (byte == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    if (byte == 0xED) {
        return {3, 0x80, 0x9F};
    }
    if (byte >= 0xE1 && byte <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (byte == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (byte >= 0xF1 && byte <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    if (byte == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    return {0, 0, 0};
}

// Each maximal part of an ill-formed sequence becomes one U+FFFD, as Unicode recommends.
std::string decode_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (byte < 0x80) {
            text += bytes[i++];
            continue;
        }
        const LeadByte lead = lead_byte(byte);
        // Counts the bytes of this sequence that fit so far. For E2 82 followed by 'c' the length
        // is 3, 82 fits and 'c' does not, so taken stays 2: one replacement is written and 'c' is
        // read as a fresh character.
        std::size_t taken = 1;
        if (lead.length > 0 && i + 1 < bytes.size()) {
            const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
            if (second >= lead.low && second <= lead.high) {
                taken = 2;
                while (taken < static_cast<std::size_t>(lead.length) && i + taken < bytes.size() &&
                       (static_cast<std::uint8_t>(bytes[i + taken]) & 0xC0) == 0x80) {
                    ++taken;
                }
            }
        }
        if (lead.length > 0 && taken == static_cast<std::size_t>(lead.length)) {
            text += bytes.substr(i, taken);
        } else {
            text += replacement_character;
        }
        i += taken;
    }
    return text;
}

std::size_t white_space_prefix(std::string_view text) {
    std::size_t offset = 0;
    while (const auto c = platform::text::decode_utf8(text, offset)) {
        if (!platform::text::is_white_space(c->code_point)) {
            break;
        }
        offset += c->length;
    }
    return offset;
}

std::string_view trim_white_space(std::string_view text) {
    text.remove_prefix(white_space_prefix(text));
    // Characters end where the next one starts: scan forward, remembering the last non-space end.
    std::size_t end = 0;
    std::size_t offset = 0;
    while (const auto c = platform::text::decode_utf8(text, offset)) {
        offset += c->length;
        if (!platform::text::is_white_space(c->code_point)) {
            end = offset;
        }
    }
    return text.substr(0, end);
}

std::optional<std::string_view> matching_line(std::string_view text, std::string_view name) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.substr(white_space_prefix(line)).starts_with(name)) {
            return line;
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> value_from_reg_output(std::string_view output,
                                                 std::string_view value_name) {
    const std::string text = decode_lossy(output);
    const auto line = matching_line(text, value_name);
    if (!line) {
        return std::nullopt;
    }
    // "REG_EXPAND_SZ" does not contain this text, so a line of that type gives none here.
    const auto type_at = line->find(string_type);
    if (type_at == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = line->substr(type_at + string_type.size());
    // Without a second type name find gives npos, and substr then keeps the whole rest.
    value = value.substr(0, value.find(string_type));
    // Trimming comes before the quotes are removed, so blanks just inside the quotes stay part of
    // the value.
    value = trim_white_space(value);
    while (value.starts_with('"')) {
        value.remove_prefix(1);
    }
    while (value.ends_with('"')) {
        value.remove_suffix(1);
    }
    if (value.empty()) {
        return std::nullopt;
    }
    return std::string(value);
}

} // namespace tindleway::setup
