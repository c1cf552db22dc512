#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::url {

/// One name-value pair of an application/x-www-form-urlencoded text.
struct FormPair {
    std::string name;
    std::string value;
    friend bool operator==(const FormPair&, const FormPair&) = default;
};

/// The pairs of an application/x-www-form-urlencoded text, such as a URL's query, in order:
/// split at "&" with empty pieces skipped, each piece split at its first "=" (none gives an
/// empty value), "+" read as a space, percent escapes decoded, and bytes that do not form
/// UTF-8 read as U+FFFD.
std::vector<FormPair> parse_form_urlencoded(std::string_view text);

/// One pair written the way a form writes it ("name=value"): spaces as "+", and every byte but
/// ASCII letters, digits and "*-._" percent-encoded.
std::string serialize_form_pair(std::string_view name, std::string_view value);

} // namespace platform::url
