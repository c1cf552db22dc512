/*
 * Looks up white space in ICU's Unicode data, refusing values past U+10FFFF first.
 */
#include "platform/text/space_and_control.h"

#include <unicode/uchar.h>

namespace platform::text {

bool is_white_space(char32_t c) {
    return c <= 0x10FFFF && u_isUWhiteSpace(static_cast<UChar32>(c));
}

} // namespace platform::text
