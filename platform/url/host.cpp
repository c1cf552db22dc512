/*
 * Turns the host of a URL into its normalised text or an error message. parse_host chooses the
 * path: a bracketed host is parsed as IPv6 and written out again, an opaque host is only checked
 * and percent-encoded, and any other host is treated as a domain. A domain is percent-decoded,
 * checked as UTF-8 and converted to ASCII; only then come the forbidden characters and the IPv4
 * test, so that both see what the escapes stood for.
 */
#include "platform/url/host.h"

#include "platform/text/utf8.h"
#include "platform/url/percent_encode.h"
#include "platform/url/url.h"

#include <array>
#include <cstdint>
#include <optional>

namespace platform::url {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_hex_digit(char c) {
    return hex_value(c) >= 0;
}

bool is_forbidden_host_code_point(unsigned char c) {
    switch (c) {
    case 0x00:
    case 0x09:
    case 0x0A:
    case 0x0D:
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
        return true;
    default:
        return false;
    }
}

// Domains additionally refuse "%", delete and the remaining control characters, which the opaque
// path lets through to the encoder.
bool is_forbidden_domain_code_point(unsigned char c) {
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

using Ipv6Address = std::array<std::uint16_t, 8>;

// Fills the eight pieces from left to right. compress holds the index just after a "::", and the
// pieces written from there on are moved to the end once the input is used up. Malformed input
// gives an absent result.
std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
    Ipv6Address address{};
    int piece_index = 0;
    std::optional<int> compress;
    std::size_t pointer = 0;
    // Reading past the end yields NUL, so looking ahead needs no bounds check of its own.
    const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
    const auto at_end = [&] { return pointer >= input.size(); };

    if (at(pointer) == ':') {
        if (at(pointer + 1) != ':') {
            return std::nullopt;
        }
        pointer += 2;
        // The "::" takes up one index itself, so it stands for at least one zero piece.
        compress = ++piece_index;
    }
    while (!at_end()) {
        if (piece_index == 8) {
            return std::nullopt;
        }
        if (input[pointer] == ':') {
            // The colon after a piece is consumed with that piece, so a colon here completes a
            // "::". A second one is refused because the zeros could not be divided between the
            // two.
            if (compress) {
                return std::nullopt;
            }
            ++pointer;
            compress = ++piece_index;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && !at_end() && is_hex_digit(input[pointer])) {
            value = value * 16 + hex_value(input[pointer]);
            ++pointer;
            ++length;
        }
        if (!at_end() && input[pointer] == '.') {
            if (length == 0) {
                return std::nullopt;
            }
            // The digits just read belong to a dotted IPv4 tail, so they are read again as
            // decimal.
            pointer -= length;
            // The tail fills two pieces and can start no later than index 6.
            if (piece_index > 6) {
                return std::nullopt;
            }
            int numbers_seen = 0;
            while (!at_end()) {
                std::optional<unsigned> ipv4_piece;
                if (numbers_seen > 0) {
                    if (input[pointer] == '.' && numbers_seen < 4) {
                        ++pointer;
                    } else {
                        return std::nullopt;
                    }
                }
                if (at_end() || !is_digit(input[pointer])) {
                    return std::nullopt;
                }
                while (!at_end() && is_digit(input[pointer])) {
                    const unsigned number = input[pointer] - '0';
                    if (!ipv4_piece) {
                        ipv4_piece = number;
                    } else if (*ipv4_piece == 0) {
                        return std::nullopt;
                    } else {
                        *ipv4_piece = *ipv4_piece * 10 + number;
                    }
                    // Checking after each digit also keeps the number from overflowing.
                    if (*ipv4_piece > 255) {
                        return std::nullopt;
                    }
                    ++pointer;
                }
                // Two numbers share a piece: 1.2 becomes 1 * 0x100 + 2 = 0x0102.
                address[piece_index] =
                    static_cast<std::uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) {
                    ++piece_index;
                }
            }
            if (numbers_seen != 4) {
                return std::nullopt;
            }
            break;
        }
        if (!at_end() && input[pointer] == ':') {
            ++pointer;
            // A single colon may not end the address: "1:" fails here, while "1::" goes on to the
            // next round.
            if (at_end()) {
                return std::nullopt;
            }
        } else if (!at_end()) {
            return std::nullopt;
        }
        address[piece_index] = static_cast<std::uint16_t>(value);
        ++piece_index;
    }
    if (compress) {
        // For "1::2", the 2 was stored at index 2 with compress = 2 and piece_index = 3. That
        // gives one swap, of index 7 with index 2, and the zeros end up in between.
        int swaps = piece_index - *compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(address[piece_index], address[*compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        return std::nullopt;
    }
    return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
    // The first longest run of two or more zero pieces is written as "::".
    int compress = -1, best = 1;
    for (int i = 0; i < 8;) {
        int j = i;
        while (j < 8 && address[j] == 0) {
            ++j;
        }
        // Starting best at 1 rules out single zeros, and the strict comparison keeps the earlier
        // of two equal runs.
        if (j - i > best) {
            best = j - i;
            compress = i;
        }
        i = j == i ? i + 1 : j;
    }
    std::string out = "[";
    constexpr std::string_view hex = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) {
        if (i == compress) {
            // The piece before the run has already written one colon, so a second is enough except
            // at the very start. Skipping best - 1 pieces, plus the loop's own step, lands just
            // behind the run: 1, six zeros, 2 gives "[1::2]".
            out += i == 0 ? "::" : ":";
            i += best - 1;
            continue;
        }
        const std::uint16_t piece = address[i];
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const int digit = (piece >> shift) & 0xF;
            // Leading zeros are dropped, but the last digit is written in any case, so a zero
            // piece shows as "0".
            if (digit != 0 || started || shift == 0) {
                out.push_back(hex[digit]);
                started = true;
            }
        }
        if (i != 7) {
            out.push_back(':');
        }
    }
    out.push_back(']');
    return out;
}

// Values past 2^32 are all refused later, so the number saturates instead of overflowing.
constexpr std::uint64_t too_large = std::uint64_t{1} << 40;

// Reads one address part as hexadecimal after "0x", octal after a leading "0" and decimal
// otherwise: "0x10" and "020" are both 16. A bare "0x" has no digits left and counts as 0, while
// "08" is refused as octal.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
    if (input.empty()) {
        return std::nullopt;
    }
    unsigned radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        radix = 16;
        input.remove_prefix(2);
    } else if (input.size() >= 2 && input[0] == '0') {
        radix = 8;
        input.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (char c : input) {
        unsigned digit = 0;
        if (radix == 16 && is_hex_digit(c)) {
            digit = hex_value(c);
        } else if (is_digit(c) && static_cast<unsigned>(c - '0') < radix) {
            digit = c - '0';
        } else {
            return std::nullopt;
        }
        // The cap keeps the next round in range, as 2^40 * 16 + 15 fits easily in 64 bits.
        value = std::min(value * radix + digit, too_large);
    }
    return value;
}

// Splits on "." and drops one empty last part, as both number tests do.
std::string_view last_part(std::string_view input, std::size_t& parts) {
    parts = 1;
    for (char c : input) {
        parts += c == '.';
    }
    if (!input.empty() && input.back() == '.' && parts > 1) {
        input.remove_suffix(1);
        --parts;
    }
    const auto dot = input.rfind('.');
    return dot == std::string_view::npos ? input : input.substr(dot + 1);
}

bool ends_in_a_number(std::string_view input) {
    std::size_t parts = 0;
    const std::string_view last = last_part(input, parts);
    // All-digit parts count even when they do not parse. "09" is bad octal, yet it must reach
    // parse_ipv4 and fail there instead of passing as a domain name.
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) {
        return true;
    }
    return parse_ipv4_number(last).has_value();
}

std::expected<std::string, std::string> parse_ipv4(std::string_view input) {
    if (!input.empty() && input.back() == '.' && input.size() > 1) {
        input.remove_suffix(1);
    }
    std::array<std::uint64_t, 4> numbers{};
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const auto dot = input.find('.', start);
        const auto part = input.substr(start, dot == std::string_view::npos ? dot : dot - start);
        // Checked before storing, so a fifth part cannot be written past the array.
        if (count == 4) {
            return std::unexpected("an IPv4 address has at most four parts");
        }
        const auto number = parse_ipv4_number(part);
        if (!number) {
            return std::unexpected("an IPv4 address part is not a number");
        }
        numbers[count++] = *number;
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (numbers[i] > 255) {
            return std::unexpected("an IPv4 address part is out of range");
        }
    }
    // With two parts the last has 8 * (5 - 2) = 24 bits to fill; with four it has 8 and must stay
    // below 256.
    if (numbers[count - 1] >= (std::uint64_t{1} << (8 * (5 - count)))) {
        return std::unexpected("an IPv4 address is out of range");
    }
    std::uint64_t ipv4 = numbers[count - 1];
    for (std::size_t i = 0; i + 1 < count; ++i) {
        // Earlier parts take the bytes from the top: in "127.1" the 127 is shifted by 24 and added
        // to 1.
        ipv4 += numbers[i] << (8 * (3 - i));
    }
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((ipv4 >> shift) & 0xFF);
        if (shift != 0) {
            out.push_back('.');
        }
    }
    return out;
}

std::expected<std::string, std::string> parse_opaque_host(std::string_view input) {
    for (char c : input) {
        if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
            return std::unexpected("the host holds a forbidden code point");
        }
    }
    std::string out;
    append_encoded(out, input, c0_control_set);
    return out;
}

} // namespace

std::expected<std::string, std::string> parse_host(std::string_view input, bool is_opaque) {
    if (!input.empty() && input.front() == '[') {
        if (input.back() != ']' || input.size() < 2) {
            return std::unexpected("an IPv6 address is not closed");
        }
        // Both brackets are known to be present here, so taking two from the size cannot wrap
        // around.
        const auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) {
            return std::unexpected("an IPv6 address is invalid");
        }
        return serialize_ipv6(*address);
    }
    if (is_opaque) {
        return parse_opaque_host(input);
    }
    // Declared outside the branch because domain may point into it until the conversion below.
    std::string decoded;
    std::string_view domain = input;
    if (input.find('%') != std::string_view::npos) {
        decoded = percent_decode(input);
        domain = decoded;
    }
    // Ill-formed UTF-8 would decode to U+FFFD, which domain to ASCII never admits.
    if (!text::is_valid_utf8(domain)) {
        return std::unexpected("the host is not valid UTF-8");
    }
    auto ascii = domain_to_ascii(domain);
    if (!ascii) {
        return ascii;
    }
    // Decoding happens once, so "%2541" becomes "%41", and a "%" that is still there at this point
    // is refused.
    for (char c : *ascii) {
        if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
            return std::unexpected("the host holds a forbidden code point");
        }
    }
    if (ends_in_a_number(*ascii)) {
        return parse_ipv4(*ascii);
    }
    return ascii;
}

} // namespace platform::url
