#include "platform/text/utf8.h"
#include "platform/url/host.h"
#include "platform/url/percent_encode.h"
#include "platform/url/url.h"

#include <charconv>

namespace platform::url {
namespace {

// A URL record while it is being parsed. A segmented path is held as its serialisation
// ("/a/b"): segments never hold "/", so appending and shortening stay cheap.
struct Record {
    std::string scheme;
    bool special = false;
    std::string username;
    std::string password;
    std::optional<std::string> host;
    std::optional<std::uint16_t> port;
    std::string path;
    bool opaque_path = false;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    void set_scheme(std::string_view name) {
        scheme = name;
        special = default_port(scheme).has_value() || scheme == "file";
    }

    bool is_special() const { return special; }

    bool has_single_segment() const { return !path.empty() && path.rfind('/') == 0; }

    std::string_view first_segment() const {
        const std::string_view rest = std::string_view(path).substr(path.empty() ? 0 : 1);
        return rest.substr(0, rest.find('/'));
    }

    void append_segment(std::string_view segment) {
        path.push_back('/');
        path.append(segment);
    }
};

constexpr int eof = -1;

bool is_alpha(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
char to_lower(int c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_alpha(s[0]) && s[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view s) {
    return s.size() >= 2 && is_windows_drive_letter(s.substr(0, 2)) &&
           (s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#');
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (to_lower(a[i]) != b[i]) {
            return false;
        }
    }
    return true;
}

bool is_single_dot_segment(std::string_view s) {
    return s == "." || equals_ignoring_case(s, "%2e");
}

bool is_double_dot_segment(std::string_view s) {
    return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
           equals_ignoring_case(s, "%2e%2e");
}

void shorten_path(Record& url) {
    if (url.scheme == "file" && url.has_single_segment() &&
        is_normalized_windows_drive_letter(url.first_segment())) {
        return;
    }
    const auto slash = url.path.rfind('/');
    if (slash != std::string::npos) {
        url.path.resize(slash);
    }
}

Record record_of(const Url& url) {
    Record r;
    r.set_scheme(url.scheme());
    r.username = url.username();
    r.password = url.password();
    if (const auto host = url.host()) {
        r.host = std::string(*host);
    }
    r.port = url.port();
    r.path = url.path();
    r.opaque_path = url.has_opaque_path();
    if (const auto query = url.query()) {
        r.query = std::string(*query);
    }
    if (const auto fragment = url.fragment()) {
        r.fragment = std::string(*fragment);
    }
    return r;
}

// Removes leading and trailing C0 controls and spaces and every tab and newline; replaces each
// ill-formed UTF-8 sequence with U+FFFD, as decoding the bytes to characters would.
std::string preprocess(std::string_view input) {
    while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) {
        input.remove_prefix(1);
    }
    while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) {
        input.remove_suffix(1);
    }
    std::string out;
    out.reserve(input.size());
    for (std::size_t i = 0; i < input.size();) {
        const auto byte = static_cast<unsigned char>(input[i]);
        if (byte < 0x80) {
            if (byte != '\t' && byte != '\n' && byte != '\r') {
                out.push_back(static_cast<char>(byte));
            }
            ++i;
        } else if (const auto decoded = text::decode_utf8(input, i)) {
            out.append(input.substr(i, decoded->length));
            i += decoded->length;
        } else {
            out.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return out;
}

enum class State {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
};

std::expected<Record, std::string> parse_record(std::string_view input, const Url* base_url) {
    std::optional<Record> base;
    if (base_url != nullptr) {
        base = record_of(*base_url);
    }
    Record url;
    State state = State::scheme_start;
    std::string buffer;
    bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;
    const auto size = static_cast<std::ptrdiff_t>(input.size());
    const auto remaining_starts_with = [&](std::ptrdiff_t pointer, char c) {
        return pointer + 1 < size && input[pointer + 1] == c;
    };

    for (std::ptrdiff_t pointer = 0;; ++pointer) {
        const int c = pointer < size ? static_cast<unsigned char>(input[pointer]) : eof;
        switch (state) {
        case State::scheme_start:
            if (is_alpha(c)) {
                buffer.push_back(to_lower(c));
                state = State::scheme;
            } else {
                state = State::no_scheme;
                --pointer;
            }
            break;

        case State::scheme:
            if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
                buffer.push_back(to_lower(c));
            } else if (c == ':') {
                url.set_scheme(buffer);
                buffer.clear();
                if (url.scheme == "file") {
                    state = State::file;
                } else if (url.is_special() && base && base->scheme == url.scheme) {
                    state = State::special_relative_or_authority;
                } else if (url.is_special()) {
                    state = State::special_authority_slashes;
                } else if (remaining_starts_with(pointer, '/')) {
                    state = State::path_or_authority;
                    ++pointer;
                } else {
                    url.opaque_path = true;
                    state = State::opaque_path;
                }
            } else {
                buffer.clear();
                state = State::no_scheme;
                pointer = -1;
            }
            break;

        case State::no_scheme:
            if (!base || (base->opaque_path && c != '#')) {
                return std::unexpected("a relative address needs a base address");
            }
            if (base->opaque_path) {
                url.set_scheme(base->scheme);
                url.path = base->path;
                url.opaque_path = true;
                url.query = base->query;
                url.fragment.emplace();
                state = State::fragment;
            } else {
                state = base->scheme != "file" ? State::relative : State::file;
                --pointer;
            }
            break;

        case State::special_relative_or_authority:
            if (c == '/' && remaining_starts_with(pointer, '/')) {
                state = State::special_authority_ignore_slashes;
                ++pointer;
            } else {
                state = State::relative;
                --pointer;
            }
            break;

        case State::path_or_authority:
            if (c == '/') {
                state = State::authority;
            } else {
                state = State::path;
                --pointer;
            }
            break;

        case State::relative:
            url.set_scheme(base->scheme);
            if (c == '/' || (url.is_special() && c == '\\')) {
                state = State::relative_slash;
            } else {
                url.username = base->username;
                url.password = base->password;
                url.host = base->host;
                url.port = base->port;
                url.path = base->path;
                url.query = base->query;
                if (c == '?') {
                    url.query.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url.fragment.emplace();
                    state = State::fragment;
                } else if (c != eof) {
                    url.query.reset();
                    shorten_path(url);
                    state = State::path;
                    --pointer;
                }
            }
            break;

        case State::relative_slash:
            if (url.is_special() && (c == '/' || c == '\\')) {
                state = State::special_authority_ignore_slashes;
            } else if (c == '/') {
                state = State::authority;
            } else {
                url.username = base->username;
                url.password = base->password;
                url.host = base->host;
                url.port = base->port;
                state = State::path;
                --pointer;
            }
            break;

        case State::special_authority_slashes:
            state = State::special_authority_ignore_slashes;
            if (c == '/' && remaining_starts_with(pointer, '/')) {
                ++pointer;
            } else {
                --pointer;
            }
            break;

        case State::special_authority_ignore_slashes:
            if (c != '/' && c != '\\') {
                state = State::authority;
                --pointer;
            }
            break;

        case State::authority:
            if (c == '@') {
                if (at_sign_seen) {
                    buffer.insert(0, "%40");
                }
                at_sign_seen = true;
                for (char b : buffer) {
                    if (b == ':' && !password_token_seen) {
                        password_token_seen = true;
                        continue;
                    }
                    append_encoded(password_token_seen ? url.password : url.username,
                                   static_cast<unsigned char>(b), userinfo_set);
                }
                buffer.clear();
            } else if (c == eof || c == '/' || c == '?' || c == '#' ||
                       (url.is_special() && c == '\\')) {
                if (at_sign_seen && buffer.empty()) {
                    return std::unexpected("the address has credentials but no host");
                }
                pointer -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
                buffer.clear();
                state = State::host;
            } else {
                buffer.push_back(static_cast<char>(c));
            }
            break;

        case State::host:
            if (c == ':' && !inside_brackets) {
                if (buffer.empty()) {
                    return std::unexpected("the address has a port but no host");
                }
                auto host = parse_host(buffer, !url.is_special());
                if (!host) {
                    return std::unexpected(host.error());
                }
                url.host = std::move(*host);
                buffer.clear();
                state = State::port;
            } else if (c == eof || c == '/' || c == '?' || c == '#' ||
                       (url.is_special() && c == '\\')) {
                --pointer;
                if (url.is_special() && buffer.empty()) {
                    return std::unexpected("the address has no host");
                }
                auto host = parse_host(buffer, !url.is_special());
                if (!host) {
                    return std::unexpected(host.error());
                }
                url.host = std::move(*host);
                buffer.clear();
                state = State::path_start;
            } else {
                if (c == '[') {
                    inside_brackets = true;
                } else if (c == ']') {
                    inside_brackets = false;
                }
                buffer.push_back(static_cast<char>(c));
            }
            break;

        case State::port:
            if (is_digit(c)) {
                buffer.push_back(static_cast<char>(c));
            } else if (c == eof || c == '/' || c == '?' || c == '#' ||
                       (url.is_special() && c == '\\')) {
                if (!buffer.empty()) {
                    const auto digits = buffer.find_first_not_of('0');
                    std::uint32_t port = 0;
                    if (digits != std::string::npos) {
                        const std::string_view significant(buffer.data() + digits,
                                                           buffer.size() - digits);
                        if (significant.size() > 5) {
                            return std::unexpected("the port is out of range");
                        }
                        std::from_chars(significant.data(), significant.data() + significant.size(),
                                        port);
                    }
                    if (port > 65535) {
                        return std::unexpected("the port is out of range");
                    }
                    if (default_port(url.scheme) == port) {
                        url.port.reset();
                    } else {
                        url.port = static_cast<std::uint16_t>(port);
                    }
                    buffer.clear();
                }
                state = State::path_start;
                --pointer;
            } else {
                return std::unexpected("the port is not a number");
            }
            break;

        case State::file:
            url.set_scheme("file");
            url.host.emplace();
            if (c == '/' || c == '\\') {
                state = State::file_slash;
            } else if (base && base->scheme == "file") {
                url.host = base->host;
                url.path = base->path;
                url.query = base->query;
                if (c == '?') {
                    url.query.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url.fragment.emplace();
                    state = State::fragment;
                } else if (c != eof) {
                    url.query.reset();
                    if (!starts_with_windows_drive_letter(input.substr(pointer))) {
                        shorten_path(url);
                    } else {
                        url.path.clear();
                    }
                    state = State::path;
                    --pointer;
                }
            } else {
                state = State::path;
                --pointer;
            }
            break;

        case State::file_slash:
            if (c == '/' || c == '\\') {
                state = State::file_host;
            } else {
                if (base && base->scheme == "file") {
                    url.host = base->host;
                    if (!starts_with_windows_drive_letter(input.substr(pointer)) &&
                        is_normalized_windows_drive_letter(base->first_segment())) {
                        url.append_segment(base->first_segment());
                    }
                }
                state = State::path;
                --pointer;
            }
            break;

        case State::file_host:
            if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
                --pointer;
                if (is_windows_drive_letter(buffer)) {
                    // The drive letter stays in the buffer for the path state.
                    state = State::path;
                } else if (buffer.empty()) {
                    url.host.emplace();
                    state = State::path_start;
                } else {
                    auto host = parse_host(buffer, false);
                    if (!host) {
                        return std::unexpected(host.error());
                    }
                    if (*host == "localhost") {
                        host->clear();
                    }
                    url.host = std::move(*host);
                    buffer.clear();
                    state = State::path_start;
                }
            } else {
                buffer.push_back(static_cast<char>(c));
            }
            break;

        case State::path_start:
            if (url.is_special()) {
                state = State::path;
                if (c != '/' && c != '\\') {
                    --pointer;
                }
            } else if (c == '?') {
                url.query.emplace();
                state = State::query;
            } else if (c == '#') {
                url.fragment.emplace();
                state = State::fragment;
            } else if (c != eof) {
                state = State::path;
                if (c != '/') {
                    --pointer;
                }
            }
            break;

        case State::path: {
            const bool slash = c == '/' || (url.is_special() && c == '\\');
            if (c == eof || slash || c == '?' || c == '#') {
                if (is_double_dot_segment(buffer)) {
                    shorten_path(url);
                    if (!slash) {
                        url.append_segment("");
                    }
                } else if (is_single_dot_segment(buffer) && !slash) {
                    url.append_segment("");
                } else if (!is_single_dot_segment(buffer)) {
                    if (url.scheme == "file" && url.path.empty() &&
                        is_windows_drive_letter(buffer)) {
                        buffer[1] = ':';
                    }
                    url.append_segment(buffer);
                }
                buffer.clear();
                if (c == '?') {
                    url.query.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url.fragment.emplace();
                    state = State::fragment;
                }
            } else {
                append_encoded(buffer, static_cast<unsigned char>(c), path_set);
            }
            break;
        }

        case State::opaque_path:
            if (c == '?') {
                url.query.emplace();
                state = State::query;
            } else if (c == '#') {
                url.fragment.emplace();
                state = State::fragment;
            } else if (c == ' ') {
                // A space just before the query or fragment is encoded, so that it survives
                // when they are removed.
                const bool last =
                    remaining_starts_with(pointer, '?') || remaining_starts_with(pointer, '#');
                url.path.append(last ? "%20" : " ");
            } else if (c != eof) {
                append_encoded(url.path, static_cast<unsigned char>(c), c0_control_set);
            }
            break;

        case State::query:
            if (c == '#') {
                url.fragment.emplace();
                state = State::fragment;
            } else if (c != eof) {
                append_encoded(*url.query, static_cast<unsigned char>(c),
                               url.is_special() ? special_query_set : query_set);
            }
            break;

        case State::fragment:
            if (c != eof) {
                append_encoded(*url.fragment, static_cast<unsigned char>(c), fragment_set);
            }
            break;
        }
        if (pointer >= size) {
            break;
        }
    }
    return url;
}

} // namespace

// Writes a record as its serialisation and notes where each part sits.
class Serializer {
public:
    static Url serialize(const Record& r) {
        Url url;
        std::string& out = url.href_;
        out.reserve(r.scheme.size() + r.username.size() + r.password.size() +
                    (r.host ? r.host->size() : 0) + r.path.size() +
                    (r.query ? r.query->size() : 0) + (r.fragment ? r.fragment->size() : 0) + 16);
        out.append(r.scheme);
        url.scheme_end_ = out.size();
        out.push_back(':');
        url.has_host_ = r.host.has_value();
        if (r.host) {
            out.append("//");
            url.username_start_ = out.size();
            if (!r.username.empty() || !r.password.empty()) {
                out.append(r.username);
                url.username_end_ = out.size();
                if (!r.password.empty()) {
                    out.push_back(':');
                    out.append(r.password);
                }
                out.push_back('@');
            } else {
                url.username_end_ = out.size();
            }
            url.host_start_ = out.size();
            out.append(*r.host);
            url.host_end_ = out.size();
            if (r.port) {
                out.push_back(':');
                out.append(std::to_string(*r.port));
            }
        } else {
            url.username_start_ = url.username_end_ = url.host_start_ = url.host_end_ = out.size();
            if (!r.opaque_path && !r.path.empty() && !r.has_single_segment() &&
                r.first_segment().empty()) {
                out.append("/.");
            }
        }
        url.port_ = r.port;
        url.opaque_path_ = r.opaque_path;
        url.path_start_ = out.size();
        out.append(r.path);
        url.path_end_ = out.size();
        url.has_query_ = r.query.has_value();
        if (r.query) {
            out.push_back('?');
            out.append(*r.query);
        }
        url.query_end_ = out.size();
        url.has_fragment_ = r.fragment.has_value();
        if (r.fragment) {
            out.push_back('#');
            out.append(*r.fragment);
        }
        return url;
    }
};

std::expected<Url, std::string> parse(std::string_view input, const Url* base) {
    const std::string prepared = preprocess(input);
    auto record = parse_record(prepared, base);
    if (!record) {
        return std::unexpected(std::move(record.error()));
    }
    return Serializer::serialize(*record);
}

} // namespace platform::url
