#include "companion/src/rules/launcher_link.h"

#include "companion/src/build_settings.h"
#include "platform/text/space_and_control.h"
#include "platform/text/utf8.h"

namespace tindleway {
namespace {

static_assert(build::fivem_join_domain.size() == 6,
              "TINDLEWAY_FIVEM_JOIN_DOMAIN is six characters: the FiveM join-link shape needs it");

constexpr std::size_t max_launcher_link_bytes = 400;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_alphanumeric(char c) {
    return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_epic_item(char c) {
    return is_alphanumeric(c) || c == '%' || c == ':' || c == '.' || c == '_' || c == '-';
}
bool is_epic_slug(char c) {
    return is_alphanumeric(c) || c == '_' || c == '-';
}
bool is_server_address(char c) {
    return is_alphanumeric(c) || c == '.' || c == ':' || c == '-';
}
bool is_server_name(char c) {
    return is_alphanumeric(c) || c == '%' || c == '-' || c == '_' || c == '.';
}

// True when `text` is 1 to `max` bytes, each of the class.
template <typename Class>
bool is_run_of(std::string_view text, std::size_t max, Class in_class) {
    if (text.empty() || text.size() > max) {
        return false;
    }
    for (char c : text) {
        if (!in_class(c)) {
            return false;
        }
    }
    return true;
}

bool is_id(std::string_view text) {
    return is_run_of(text, 20, is_digit);
}

// Refuses ill-formed UTF-8 as well: its characters cannot be told apart.
bool holds_forbidden_character(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            // ASCII white space (tab to carriage return, space) is a control or the space.
            if (platform::text::is_control(byte) || byte == ' ' || byte == '"' || byte == '\\') {
                return true;
            }
            ++i;
            continue;
        }
        const auto decoded = platform::text::decode_utf8(text, i);
        if (!decoded || platform::text::is_control(decoded->code_point) ||
            platform::text::is_white_space(decoded->code_point)) {
            return true;
        }
        i += decoded->length;
    }
    return false;
}

// Removes `prefix` from the front of `text` when it is there.
bool consume(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

bool is_steam_link(std::string_view rest) {
    while (!rest.empty() && rest.back() == '/') {
        rest.remove_suffix(1);
    }
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) {
        return false;
    }
    const auto kind = rest.substr(0, slash);
    const bool known_kind =
        kind == "run" || kind == "store" || kind == "install" || kind == "rungameid";
    return known_kind && is_id(rest.substr(slash + 1));
}

bool is_epic_link(std::string_view rest) {
    if (consume(rest, "apps/")) {
        const auto question = rest.find('?');
        if (question == std::string_view::npos) {
            return false;
        }
        const auto action = rest.substr(question + 1);
        return is_run_of(rest.substr(0, question), 120, is_epic_item) &&
               (action == "action=launch&silent=true" || action == "action=launch");
    }
    if (consume(rest, "store/p/")) {
        return is_run_of(rest, 120, is_epic_slug);
    }
    return false;
}

bool is_roblox_link(std::string_view rest) {
    if (consume(rest, "placeId=") || consume(rest, "experiences/start?placeId=")) {
        return is_id(rest);
    }
    return false;
}

bool is_fivem_link(std::string_view text, std::string_view rest) {
    std::string_view join = rest;
    if (text.size() >= 28 && consume(join, build::fivem_join_domain) && consume(join, "/join/")) {
        return is_run_of(join, 20, is_alphanumeric);
    }
    return is_run_of(rest, 100, is_server_address);
}

bool is_minecraft_link(std::string_view rest) {
    const auto bar = rest.find('|');
    if (bar == std::string_view::npos) {
        return false;
    }
    return is_run_of(rest.substr(0, bar), 120, is_server_name) &&
           is_run_of(rest.substr(bar + 1), 120, is_server_address);
}

} // namespace

bool is_launcher_link(std::string_view text) {
    if (text.size() > max_launcher_link_bytes || holds_forbidden_character(text)) {
        return false;
    }
    // The first family whose prefix the text begins with decides alone.
    std::string_view rest = text;
    if (consume(rest, "steam://url/CommunityFilePage/")) {
        return is_id(rest);
    }
    if (consume(rest, "steam://")) {
        return is_steam_link(rest);
    }
    if (consume(rest, "com.epicgames.launcher://")) {
        return is_epic_link(rest);
    }
    if (consume(rest, "roblox://")) {
        return text.size() > 16 && is_roblox_link(rest);
    }
    if (consume(rest, "fivem://connect/")) {
        return is_fivem_link(text, rest);
    }
    if (consume(rest, "minecraft://?addExternalServer=")) {
        return is_minecraft_link(rest);
    }
    return false;
}

} // namespace tindleway
