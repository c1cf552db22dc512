#pragma once

#include <string>

namespace platform::text {

/// True for letters and digits in the wide sense: ASCII letters and digits, characters with the
/// Unicode property Alphabetic, and numbers of the general categories Nd, Nl and No.
bool is_alphanumeric(char32_t c);

/// Appends, as UTF-8, the character's full lower-case mapping taken alone: the root locale and no
/// context, so U+0130 gives "i" and U+0307, and capital sigma always gives small sigma.
void append_lower_case(char32_t c, std::string& out);

} // namespace platform::text
