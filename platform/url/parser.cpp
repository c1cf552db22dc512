/*
 * Turns address text, optionally resolved against a base Url, into a Url or an error message. The
 * parse function trims and cleans the input, a character-driven state machine fills a Record with
 * owned strings, and Serializer then joins those strings into one href and records the offset of
 * each part. The states share one input position and one text buffer, so a change to how a state
 * leaves either of them affects the state that follows. Host text is handed to parse_host, and the
 * other parts are percent-encoded as they are appended, so the serialising step copies them
 * unchanged.
 */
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
    // Cached by set_scheme, so the scheme is changed through that method; assigning scheme
    // directly would leave this flag stale.
    bool special = false;
    std::string username;
    std::string password;
    std::optional<std::string> host;
    std::optional<std::uint16_t> port;
    std::string path;
    // When true, path is plain text without segments, such as the part after "mailto:", and the
    // segment helpers do not apply to it.
    bool opaque_path = false;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    // Expects a name already in lower case, since the comparison with "file" is exact. "file" is
    // tested separately so that it counts as special whether or not it has a default port.
    void set_scheme(std::string_view name) {
        scheme = name;
        special = default_port(scheme).has_value() || scheme == "file";
    }

    bool is_special() const { return special; }

    // The last "/" being at index 0 means exactly one segment: "/C:" and "/" qualify, "/a/b" and
    // the empty path do not.
    bool has_single_segment() const { return !path.empty() && path.rfind('/') == 0; }

    // An empty segment is meaningful: appending "" to "/a" gives "/a/", which is how a trailing
    // slash is represented.
    void append_segment(std::string_view segment) {
        path.push_back('/');
        path.append(segment);
    }
};

// The first segment of a segmented path's serialisation.
std::string_view first_segment(std::string_view path) {
    // Skips the leading "/", so "/C:/x" yields "C:". The check for an empty path matters because
    // substr(1) on an empty view throws.
    const std::string_view rest = path.substr(path.empty() ? 0 : 1);
    return rest.substr(0, rest.find('/'));
}

// Makes an owned string from a view into the base, keeping absent distinct from empty, so the
// record does not depend on the base's storage.
std::optional<std::string> copy_of(std::optional<std::string_view> part) {
    return part ? std::optional<std::string>(*part) : std::nullopt;
}

// Input bytes are read as unsigned char, 0 to 255, so -1 cannot collide with a real byte.
constexpr int eof = -1;

// Takes int so that eof can be passed directly; it falls outside both ranges and yields false.
bool is_alpha(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
char to_lower(int c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

bool is_scheme_code_point(char c) {
    return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
}

std::string ascii_lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = to_lower(c);
    }
    return out;
}

// The backslash counts as a delimiter for special schemes only; elsewhere it is left in the
// authority text.
bool ends_authority(char c, bool special) {
    return c == '/' || c == '?' || c == '#' || (special && c == '\\');
}

bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_alpha(s[0]) && s[1] == ':';
}

// The letter must be a whole segment: "C:", "C:/x" and "C|?q" match, but "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view s) {
    return s.size() >= 2 && is_windows_drive_letter(s.substr(0, 2)) &&
           (s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#');
}

// Only a is lower-cased, so b must be passed in lower case already; otherwise equal texts would
// compare as different.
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

// An encoded dot counts as a dot, in either case of the hex digit, so "%2E" is treated like ".".
bool is_single_dot_segment(std::string_view s) {
    return s == "." || equals_ignoring_case(s, "%2e");
}

bool is_double_dot_segment(std::string_view s) {
    return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
           equals_ignoring_case(s, "%2e%2e");
}

// Drops the last segment by cutting at the last "/": "/a/b" becomes "/a", "/a" becomes empty, and
// an empty path stays empty. A file path holding just a drive letter, "/C:", is kept, so ".."
// cannot climb above the drive.
void shorten_path(Record& url) {
    if (url.scheme == "file" && url.has_single_segment() &&
        is_normalized_windows_drive_letter(first_segment(url.path))) {
        return;
    }
    const auto slash = url.path.rfind('/');
    if (slash != std::string::npos) {
        url.path.resize(slash);
    }
}

// True when preprocessing would only trim the ends: no tab or newline, and plain ASCII.
bool needs_no_cleaning(std::string_view input) {
    // Lets the common case go on without a copy. A byte of 0x80 or more forces the slow route
    // because it may belong to ill-formed UTF-8.
    for (char c : input) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\t' || byte == '\n' || byte == '\r' || byte >= 0x80) {
            return false;
        }
    }
    return true;
}

std::string_view trim_controls_and_spaces(std::string_view input) {
    // The cast matters where char is signed: bytes of 0x80 and above would be negative there, and
    // UTF-8 text at the ends would be trimmed as if it were controls.
    while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) {
        input.remove_prefix(1);
    }
    while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) {
        input.remove_suffix(1);
    }
    return input;
}

// Removes every tab and newline and replaces each ill-formed UTF-8 sequence with U+FFFD, as
// decoding the bytes to characters would.
std::string clean(std::string_view input) {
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
            // Well-formed sequences are copied byte for byte, so the result is still UTF-8 and
            // later steps can search it for ASCII delimiters without hitting the middle of a
            // character.
            out.append(input.substr(i, decoded->length));
            i += decoded->length;
        } else {
            out.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return out;
}

// The names describe what is expected at the current position. Several states consume a whole run
// of characters in one step, so a state is not necessarily entered once per character.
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

// Expects input already trimmed and cleaned, and a base that is either null or has a scheme. The
// returned record owns its text.
std::expected<Record, std::string> parse_record(std::string_view input, const Url* base) {
    Record url;
    State state = State::scheme_start;
    // Shared by the port, file_host and path states, and expected to be empty on entry to each.
    // The one exception is a drive letter that file_host leaves for path.
    std::string buffer;
    const auto size = static_cast<std::ptrdiff_t>(input.size());
    // Looks at the character after the current one, not at the current one, and is false at the
    // end of the input.
    const auto remaining_starts_with = [&](std::ptrdiff_t pointer, char c) {
        return pointer + 1 < size && input[pointer + 1] == c;
    };

    // The increment runs after each state, so "--pointer" before a break makes the next state read
    // the same character again, and an extra "++pointer" skips one. The index is signed because
    // stepping back from position 0 gives -1 for a moment.
    for (std::ptrdiff_t pointer = 0;; ++pointer) {
        const int c = pointer < size ? static_cast<unsigned char>(input[pointer]) : eof;
        switch (state) {
        case State::scheme_start:
            if (is_alpha(c)) {
                std::ptrdiff_t end = pointer + 1;
                while (end < size && is_scheme_code_point(input[end])) {
                    ++end;
                }
                if (end < size && input[end] == ':') {
                    url.set_scheme(ascii_lowercase(input.substr(pointer, end - pointer)));
                    state = State::scheme;
                    pointer = end - 1;
                    break;
                }
            }
            // Without a leading letter or a ":" after the candidate, the text is relative and is
            // read again from its start.
            state = State::no_scheme;
            --pointer;
            break;

        case State::scheme: // at the ":" after the scheme
            // "file" is tested before the general special cases because it is special too but has
            // its own states for drive letters and hosts.
            if (url.scheme == "file") {
                state = State::file;
            } else if (url.is_special() && base && base->scheme() == url.scheme) {
                state = State::special_relative_or_authority;
            } else if (url.is_special()) {
                state = State::special_authority_slashes;
            } else if (remaining_starts_with(pointer, '/')) {
                // The "/" just seen is skipped here, so path_or_authority looks at the character
                // after it.
                state = State::path_or_authority;
                ++pointer;
            } else {
                url.opaque_path = true;
                state = State::opaque_path;
            }
            break;

        case State::no_scheme:
            // A base with an opaque path has no segments to resolve against, so just a fragment
            // can be applied to it: "#x" works, "x" and the empty text fail.
            if (!base || (base->has_opaque_path() && c != '#')) {
                return std::unexpected("a relative address needs a base address");
            }
            if (base->has_opaque_path()) {
                url.set_scheme(base->scheme());
                url.path = base->path();
                url.opaque_path = true;
                url.query = copy_of(base->query());
                // Creates a present but empty fragment, which the fragment state needs because it
                // dereferences the optional; a lone "#" thus stays distinct from no fragment.
                url.fragment.emplace();
                state = State::fragment;
            } else {
                state = base->scheme() != "file" ? State::relative : State::file;
                --pointer;
            }
            break;

        case State::special_relative_or_authority:
            if (c == '/' && remaining_starts_with(pointer, '/')) {
                state = State::special_authority_ignore_slashes;
                ++pointer;
            } else {
                // A special scheme equal to the base's but without "//" is relative: "http:c"
                // resolves like "c" against an http base.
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
            // base is non-null here and in relative_slash, because the transitions leading to
            // relative require a base.
            url.set_scheme(base->scheme());
            if (c == '/' || (url.is_special() && c == '\\')) {
                state = State::relative_slash;
            } else {
                // Starts as a full copy of the base without its fragment, then discards what the
                // input replaces. Empty input therefore gives the base minus its fragment, "?"
                // replaces the query, and "#" keeps it.
                url.username = base->username();
                url.password = base->password();
                url.host = copy_of(base->host());
                url.port = base->port();
                url.path = base->path();
                url.query = copy_of(base->query());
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
                // A single slash keeps the base's authority but not its path, which is still empty
                // here, so "/x" replaces the whole path.
                url.username = base->username();
                url.password = base->password();
                url.host = copy_of(base->host());
                url.port = base->port();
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
            // Surplus slashes and backslashes are skipped one at a time; the first other
            // character, or the end of the input, starts the authority.
            if (c != '/' && c != '\\') {
                state = State::authority;
                --pointer;
            }
            break;

        case State::authority: {
            // Everything before the authority's last "@" is userinfo, any earlier "@" in it
            // encoded, and its first ":" starts the password.
            std::ptrdiff_t end = pointer;
            while (end < size && !ends_authority(input[end], url.is_special())) {
                ++end;
            }
            const std::string_view authority = input.substr(pointer, end - pointer);
            // In "a@b:c@h" the last "@" is at index 5, so the userinfo is "a@b:c", the username
            // comes from "a@b", the password from "c", and pointer moves forward 6 to the "h".
            const auto at = authority.rfind('@');
            if (at != std::string_view::npos) {
                if (at + 1 == authority.size()) {
                    return std::unexpected("the address has credentials but no host");
                }
                const std::string_view userinfo = authority.substr(0, at);
                const auto colon = userinfo.find(':');
                // Without a colon, the position is npos and substr takes the whole userinfo as the
                // username.
                append_encoded(url.username, userinfo.substr(0, colon), userinfo_set);
                if (colon != std::string_view::npos) {
                    append_encoded(url.password, userinfo.substr(colon + 1), userinfo_set);
                }
                pointer += static_cast<std::ptrdiff_t>(at) + 1;
            }
            state = State::host;
            --pointer;
            break;
        }

        case State::host: {
            std::ptrdiff_t end = pointer;
            // A ":" within brackets belongs to the address, so "[::1]:80" splits at the colon
            // after "]" and not at the first one.
            bool inside_brackets = false;
            while (end < size && !(input[end] == ':' && !inside_brackets) &&
                   !ends_authority(input[end], url.is_special())) {
                if (input[end] == '[') {
                    inside_brackets = true;
                } else if (input[end] == ']') {
                    inside_brackets = false;
                }
                ++end;
            }
            const std::string_view text = input.substr(pointer, end - pointer);
            const bool port_follows = end < size && input[end] == ':';
            if (port_follows && text.empty()) {
                return std::unexpected("the address has a port but no host");
            }
            if (url.is_special() && text.empty()) {
                return std::unexpected("the address has no host");
            }
            // The second argument selects an opaque host for non-special schemes. An empty text
            // gets this far only for those schemes and without a port.
            auto host = parse_host(text, !url.is_special());
            if (!host) {
                return std::unexpected(host.error());
            }
            url.host = std::move(*host);
            state = port_follows ? State::port : State::path_start;
            // With a port, pointer stays on the ":" and the increment steps past it; otherwise it
            // stops one short, so path_start reads the delimiter or the end.
            pointer = port_follows ? end : end - 1;
            break;
        }

        case State::port:
            if (is_digit(c)) {
                buffer.push_back(static_cast<char>(c));
            } else if (c == eof || c == '/' || c == '?' || c == '#' ||
                       (url.is_special() && c == '\\')) {
                if (!buffer.empty()) {
                    // Leading zeros are dropped before the length check, so "00080" is 80. At most
                    // five digits remain, 99999 at the largest, which fits the 32-bit value; the
                    // range test then rejects anything above 65535. All zeros find no significant
                    // digit and give port 0.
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
                    // The scheme's default port is stored as no port, so both spellings serialise
                    // alike. A scheme without a default compares unequal to any number and keeps
                    // its port.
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
            // Needed when the state is reached through a relative input, where no scheme has been
            // set yet.
            url.set_scheme("file");
            // A file address has a host even when none is written, so it serialises with "//"; a
            // base's host may replace this empty one below.
            url.host.emplace();
            if (c == '/' || c == '\\') {
                state = State::file_slash;
            } else if (base && base->scheme() == "file") {
                url.host = copy_of(base->host());
                url.path = base->path();
                url.query = copy_of(base->query());
                if (c == '?') {
                    url.query.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url.fragment.emplace();
                    state = State::fragment;
                } else if (c != eof) {
                    url.query.reset();
                    // An input such as "C:/x" names its own drive, so the base's path is cleared;
                    // any other relative input removes just the last segment.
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
                if (base && base->scheme() == "file") {
                    url.host = copy_of(base->host());
                    if (!starts_with_windows_drive_letter(input.substr(pointer)) &&
                        is_normalized_windows_drive_letter(first_segment(base->path()))) {
                        url.append_segment(first_segment(base->path()));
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
                // The leading "/" is consumed here because append_segment writes its own; leaving
                // it would add an empty first segment.
                if (c != '/') {
                    --pointer;
                }
            }
            break;

        case State::path: {
            const bool slash = c == '/' || (url.is_special() && c == '\\');
            if (c == eof || slash || c == '?' || c == '#') {
                // At a delimiter the buffer holds one finished segment. "a/../b" adds "/a",
                // shortens it to empty, then adds "/b".
                if (is_double_dot_segment(buffer)) {
                    shorten_path(url);
                    // A dot segment at the end still leaves a trailing slash: "/a/b/.." becomes
                    // "/a/". When a slash follows, the next segment supplies it instead.
                    if (!slash) {
                        url.append_segment("");
                    }
                } else if (is_single_dot_segment(buffer) && !slash) {
                    url.append_segment("");
                } else if (!is_single_dot_segment(buffer)) {
                    // Just the first segment of a file path can be a drive letter, so "C|" is
                    // normalised to "C:" there and left alone deeper in the path. shorten_path
                    // relies on the ":" form.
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
                // The run up to the next delimiter is encoded at once.
                std::ptrdiff_t end = pointer;
                while (end < size && input[end] != '/' && input[end] != '?' && input[end] != '#' &&
                       !(url.is_special() && input[end] == '\\')) {
                    ++end;
                }
                append_encoded(buffer, input.substr(pointer, end - pointer), path_set);
                // Stops on the last encoded character, so the increment brings the delimiter, or
                // the end, to the branch above.
                pointer = end - 1;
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
                // Works byte by byte, so a multi-byte character is passed on as its separate
                // bytes.
                append_encoded(url.path, static_cast<unsigned char>(c), c0_control_set);
            }
            break;

        case State::query:
            if (c == '#') {
                url.fragment.emplace();
                state = State::fragment;
            } else if (c != eof) {
                // Takes everything up to the first "#" in one run; a further "?" is ordinary query
                // text. The special schemes use their own encoding set.
                const auto hash = input.find('#', pointer);
                const auto end = hash == std::string_view::npos ? input.size() : hash;
                append_encoded(*url.query, input.substr(pointer, end - pointer),
                               url.is_special() ? special_query_set : query_set);
                pointer = static_cast<std::ptrdiff_t>(end) - 1;
            }
            break;

        case State::fragment:
            if (c != eof) {
                // Nothing ends a fragment, so a later "#" or "?" is part of it.
                append_encoded(*url.fragment, input.substr(pointer), fragment_set);
                pointer = size - 1;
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
    // Appends strictly in href order, because each offset is the length of the text written so
    // far; moving an append without its offset would make the parts point at the wrong text.
    static Url serialize(const Record& r) {
        Url url;
        std::string& out = url.href_;
        // The extra 16 covers the punctuation and port: with a host, ":", "//", ":", "@",
        // ":65535", "?" and "#" take at most 13 characters.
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
            // A password without a username still needs the separators and gives ":p@". The
            // username's end is noted before the ":" or "@", and the host's start after the "@".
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
            // Without a host, these offsets share one position, so the username and host ranges
            // are empty.
            url.username_start_ = url.username_end_ = url.host_start_ = url.host_end_ = out.size();
            // A hostless path starting with "//" would be read back as an authority. "foo:/..//p"
            // has the path "//p" and is written "foo:/.//p". The "/." goes in before path_start_
            // is noted, so it is not part of the path.
            if (!r.opaque_path && !r.path.empty() && !r.has_single_segment() &&
                first_segment(r.path).empty()) {
                out.append("/.");
            }
        }
        url.port_ = r.port;
        url.opaque_path_ = r.opaque_path;
        url.path_start_ = out.size();
        out.append(r.path);
        url.path_end_ = out.size();
        // The flag tells an empty query, "a?", from none at all, which the offsets alone would not
        // make plain.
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
    input = trim_controls_and_spaces(input);
    // Declared outside the if because input becomes a view into it and must remain valid until
    // parse_record returns.
    std::string cleaned;
    if (!needs_no_cleaning(input)) {
        cleaned = clean(input);
        input = cleaned;
    }
    if (base != nullptr && base->scheme().empty()) {
        base = nullptr; // a default-constructed Url is no base
    }
    auto record = parse_record(input, base);
    if (!record) {
        return std::unexpected(std::move(record.error()));
    }
    return Serializer::serialize(*record);
}

} // namespace platform::url
