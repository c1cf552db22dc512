#include "platform/url/form_urlencoded.h"

#include "platform/text/utf8.h"
#include "platform/url/percent_encode.h"

#include <algorithm>

namespace platform::url {
namespace {

std::string decode_form_text(std::string_view text) {
    std::string spaced(text);
    std::ranges::replace(spaced, '+', ' ');
    return platform::text::to_valid_utf8(percent_decode(spaced));
}

constexpr EncodeSet form_set() {
    EncodeSet set{};
    for (int c = 0; c < 256; ++c) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '*' || c == '-' || c == '.' || c == '_';
        set[c] = !kept;
    }
    return set;
}

void append_form_text(std::string& out, std::string_view text) {
    static constexpr EncodeSet set = form_set();
    for (char c : text) {
        if (c == ' ') {
            out.push_back('+');
        } else {
            append_encoded(out, static_cast<unsigned char>(c), set);
        }
    }
}

} // namespace

std::vector<FormPair> parse_form_urlencoded(std::string_view text) {
    std::vector<FormPair> pairs;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('&'), text.size());
        const std::string_view piece = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (piece.empty()) {
            continue;
        }
        const std::size_t equals = piece.find('=');
        const std::string_view name = piece.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
        pairs.push_back({decode_form_text(name), decode_form_text(value)});
    }
    return pairs;
}

std::string serialize_form_pair(std::string_view name, std::string_view value) {
    std::string out;
    append_form_text(out, name);
    out.push_back('=');
    append_form_text(out, value);
    return out;
}

} // namespace platform::url
