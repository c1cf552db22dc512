#include "platform/text/utf8.h"
#include "platform/url/url.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <unicode/uidna.h>

namespace platform::url {
namespace {

struct IdnaCloser {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};
using Idna = std::unique_ptr<UIDNA, IdnaCloser>;

// UTS 46 with the URL Standard's options: CheckBidi, CheckJoiners, nontransitional processing;
// STD3 rules only when strict. CheckHyphens is always off and VerifyDnsLength off unless strict;
// ICU cannot switch them off, so their errors are masked below instead.
Idna open_idna(bool be_strict) {
    std::uint32_t options = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                            UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;
    if (be_strict) {
        options |= UIDNA_USE_STD3_RULES;
    }
    UErrorCode status = U_ZERO_ERROR;
    Idna idna(uidna_openUTS46(options, &status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return idna;
}

const UIDNA* idna(bool be_strict) {
    // ICU's UTS 46 objects are immutable once opened, so one of each serves every thread.
    static const Idna lenient = open_idna(false);
    static const Idna strict = open_idna(true);
    return be_strict ? strict.get() : lenient.get();
}

constexpr std::uint32_t hyphen_errors =
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
constexpr std::uint32_t length_errors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

// Changes to the UTS 46 mapping table after Unicode 15.0, the data of the ICU on this
// platform, that the URL Standard's conformance data relies on: applied before ICU maps the rest.
struct MappingChange {
    char32_t from;
    std::optional<char32_t> to; // none: the character is ignored
};
constexpr MappingChange later_mappings[] = {
    {0x04C0, 0x04CF},       // Cyrillic palochka maps to its small form
    {0x180E, std::nullopt}, // Mongolian vowel separator is ignored
    {0x1E9E, 0x00DF},       // capital sharp s maps to sharp s, not "ss"
    {0x206B, std::nullopt}, // activate symmetric swapping is ignored
    {0x2183, 0x2184},       // reversed roman one hundred maps to its small form
    {0x2F868, 0x36FC},      // compatibility ideograph maps to its decomposition
};

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::optional<std::string> apply_later_mappings(std::string_view domain) {
    std::string out;
    out.reserve(domain.size());
    for (std::size_t i = 0; i < domain.size();) {
        const auto decoded = text::decode_utf8(domain, i);
        if (!decoded) {
            return std::nullopt;
        }
        std::optional<char32_t> c = decoded->code_point;
        for (const auto& change : later_mappings) {
            if (change.from == decoded->code_point) {
                c = change.to;
            }
        }
        if (c) {
            append_utf8(out, *c);
        }
        i += decoded->length;
    }
    return out;
}

bool is_ascii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

std::expected<std::string, std::string> domain_to_ascii(std::string_view domain, bool be_strict) {
    // An ASCII domain is only lower-cased, "xn--" labels included, unless strict.
    if (!be_strict && is_ascii(domain)) {
        std::string out(domain);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c + ('a' - 'A'));
            }
        }
        if (out.empty()) {
            return std::unexpected("the domain is empty");
        }
        return out;
    }
    const UIDNA* converter = idna(be_strict);
    if (converter == nullptr) {
        return std::unexpected("the IDNA converter is unavailable");
    }
    const auto mapped = apply_later_mappings(domain);
    if (!mapped) {
        return std::unexpected("the domain is not valid UTF-8");
    }
    if (mapped->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 4)) {
        return std::unexpected("the domain is too long");
    }
    std::string out(mapped->size() + 64, '\0');
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    auto length =
        uidna_nameToASCII_UTF8(converter, mapped->data(), static_cast<std::int32_t>(mapped->size()),
                               out.data(), static_cast<std::int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(static_cast<std::size_t>(length));
        info = UIDNA_INFO_INITIALIZER;
        status = U_ZERO_ERROR;
        length = uidna_nameToASCII_UTF8(converter, mapped->data(),
                                        static_cast<std::int32_t>(mapped->size()), out.data(),
                                        static_cast<std::int32_t>(out.size()), &info, &status);
    }
    if (U_FAILURE(status)) {
        return std::unexpected("the domain cannot be converted to ASCII");
    }
    std::uint32_t errors = info.errors & ~hyphen_errors;
    if (!be_strict) {
        errors &= ~length_errors;
    }
    if (errors != 0) {
        return std::unexpected("the domain is not a valid internationalised name");
    }
    out.resize(static_cast<std::size_t>(length));
    if (out.empty()) {
        return std::unexpected("the domain is empty");
    }
    return out;
}

} // namespace platform::url
