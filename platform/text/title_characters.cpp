/*
 * Classifies and lower-cases single characters, settling ASCII by plain comparison and asking ICU
 * about the rest. For lower-casing, a character travels through UTF-16 into ICU's string mapping,
 * and each resulting character is appended to the caller's string as UTF-8.
 */
#include "platform/text/title_characters.h"

#include <cstdint>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace platform::text {
namespace {

bool is_ascii_alphanumeric(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

void append_utf8(char32_t c, std::string& out) {
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    UBool failed = false;
    U8_APPEND(bytes, length, U8_MAX_LENGTH, static_cast<UChar32>(c), failed);
    // Surrogates and values past U+10FFFF have no UTF-8 form, so they add nothing.
    if (!failed) {
        out.append(bytes, static_cast<std::size_t>(length));
    }
}

} // namespace

bool is_alphanumeric(char32_t c) {
    if (c < 0x80) {
        return is_ascii_alphanumeric(c);
    }
    const auto code_point = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(code_point, UCHAR_ALPHABETIC)) {
        return true;
    }
    // Many numbers are not Alphabetic, U+00BD for example, so the category decides for them.
    const auto category = u_charType(code_point);
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER ||
           category == U_OTHER_NUMBER;
}

void append_lower_case(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c));
        return;
    }
    // A string of one character leaves the mapping no context to look at.
    UChar source[U16_MAX_LENGTH];
    std::int32_t source_length = 0;
    UBool failed = false;
    U16_APPEND(source, source_length, U16_MAX_LENGTH, static_cast<UChar32>(c), failed);
    // Values past U+10FFFF do not fit UTF-16 and leave the output untouched.
    if (failed) {
        return;
    }
    // Full lower-case mappings are at most three UTF-16 units long.
    UChar lowered[8];
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t lowered_length =
        u_strToLower(lowered, 8, source, source_length, "", &status);
    if (U_FAILURE(status)) {
        append_utf8(c, out);
        return;
    }
    // U16_NEXT advances i itself, by two for a surrogate pair. U+0130 takes two rounds: "i", then
    // U+0307.
    for (std::int32_t i = 0; i < lowered_length;) {
        UChar32 mapped = 0;
        U16_NEXT(lowered, i, lowered_length, mapped);
        append_utf8(static_cast<char32_t>(mapped), out);
    }
}

} // namespace platform::text
