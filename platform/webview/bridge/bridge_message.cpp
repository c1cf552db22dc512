/*
 * Turns the text of a relay message into a call with its sender, and an answer into JSON text.
 * Reading takes two passes, one over the envelope and one over the text under its "call" member,
 * both through the same depth-bounded reader. The result starts out as a refusal and is filled in
 * step by step, so an early return keeps whatever was learned before it.
 */
#include "platform/webview/bridge/bridge_message.h"

#include "platform/webview/bridge/page_texts.h"

namespace platform::webview {
namespace {

// Reads four hex digits at `at`, each shifting the earlier ones up by four bits: "d83d" gives
// 0xD83D. Gives nothing when fewer than four characters remain or one is no hex digit.
std::optional<unsigned> code_unit(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) {
        return std::nullopt;
    }
    unsigned unit = 0;
    for (char digit : text.substr(at, 4)) {
        unit <<= 4;
        if (digit >= '0' && digit <= '9') {
            unit |= unsigned(digit - '0');
        } else if (digit >= 'a' && digit <= 'f') {
            unit |= unsigned(digit - 'a' + 10);
        } else if (digit >= 'A' && digit <= 'F') {
            unit |= unsigned(digit - 'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    return unit;
}

bool is_high_surrogate(unsigned unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(unsigned unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A page's strings may hold lone surrogates, which JSON.stringify writes as "\udXXX" escapes and a
// strict reader refuses. They become U+FFFD, as in the engine's own conversion to UTF-8.
std::string without_lone_surrogates(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // An escaped quote inside a string does not get here, because the branches below skip the
        // character after a backslash.
        if (c == '"') {
            in_string = !in_string;
        }
        // A backslash at the very end is copied as it is, which keeps `text[i + 1]` below in
        // range.
        if (!in_string || c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        auto unit = text[i + 1] == 'u' ? code_unit(text, i + 2) : std::nullopt;
        if (!unit) {
            out.append(text.substr(i, 2));
            ++i;
            continue;
        }
        std::size_t length = 6;
        bool lone = is_low_surrogate(*unit);
        if (is_high_surrogate(*unit)) {
            auto next = text.substr(i + 6, 2) == "\\u" ? code_unit(text, i + 8) : std::nullopt;
            lone = !next || !is_low_surrogate(*next);
            length = lone ? 6 : 12;
        }
        out.append(lone ? std::string_view("\\ufffd") : text.substr(i, length));
        // The loop's own increment adds the last character.
        i += length - 1;
    }
    return out;
}

/// A parsed message text: discarded when it is no JSON. A value nested too deeply is left out
/// while parsing, so what was read stays shallow, and `too_deep` says that it was.
struct ReadJson {
    nlohmann::json value;
    bool too_deep = false;
};

// The parser itself keeps its nesting on the heap, not the stack; the bound keeps the value it
// builds shallow.
ReadJson parse_bounded(std::string_view text) {
    ReadJson read;
    read.value = nlohmann::json::parse(
        text,
        [&read](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                               event == nlohmann::json::parse_event_t::array_start;
            // The outermost value opens at depth 0, so depth 255 is the 256th level and the last
            // one kept. Returning false leaves the value out while the parser reads on.
            if (opens && depth >= max_bridge_message_depth) {
                read.too_deep = true;
                return false;
            }
            return true;
        },
        false);
    return read;
}

ReadJson read_json(std::string_view text) {
    ReadJson read = parse_bounded(text);
    // The rewrite runs only after a failed parse and replaces that first result whole, `too_deep`
    // included.
    if (read.value.is_discarded() && text.find("\\u") != std::string_view::npos) {
        read = parse_bounded(without_lone_surrogates(text));
    }
    return read;
}

std::expected<BridgeCall, std::string> read_call(const nlohmann::json& call) {
    auto command = call.find("cmd");
    if (command == call.end() || !command->is_string() ||
        command->get_ref<const std::string&>().empty()) {
        return std::unexpected(malformed_message_text("no command name"));
    }
    auto arguments = call.find("args");
    return BridgeCall{
        .command = command->get<std::string>(),
        .arguments = arguments == call.end() ? nlohmann::json::object() : *arguments,
    };
}

// A negative, fractional or quoted number counts as no number.
std::optional<std::uint64_t> read_id(const nlohmann::json& call) {
    auto id = call.find("id");
    if (id == call.end() || !id->is_number_unsigned()) {
        return std::nullopt;
    }
    return id->get<std::uint64_t>();
}

std::string text_member(const nlohmann::json& object, const char* name) {
    auto member = object.find(name);
    return member != object.end() && member->is_string() ? member->get<std::string>()
                                                         : std::string();
}

} // namespace

BridgeMessage parse_bridge_message(std::string_view text) {
    BridgeMessage message{.id = std::nullopt,
                          .document = {},
                          .page_url = {},
                          .call = std::unexpected(malformed_message_text())};
    if (text.size() > max_bridge_message_bytes) {
        message.call = std::unexpected(malformed_message_text("too large"));
        return message;
    }
    auto [envelope, envelope_too_deep] = read_json(text);
    if (!envelope.is_object() || envelope_too_deep) {
        return message;
    }
    message.document = text_member(envelope, "document");
    message.page_url = text_member(envelope, "url");
    auto call_text = envelope.find("call");
    if (call_text == envelope.end() || !call_text->is_string()) {
        return message;
    }
    auto [call, too_deep] = read_json(call_text->get_ref<const std::string&>());
    if (!call.is_object()) {
        return message;
    }
    // The number is read before the depth is judged, so that a call nested too deeply is still
    // refused under its own number. That works because only the deep values were left out of
    // `call`.
    message.id = read_id(call);
    if (!message.id) {
        message.call = std::unexpected(malformed_message_text("no call number"));
        return message;
    }
    if (too_deep) {
        message.call = std::unexpected(malformed_message_text("nested too deeply"));
        return message;
    }
    message.call = read_call(call);
    return message;
}

std::string bridge_answer(std::optional<std::uint64_t> id, const Answer& answer) {
    Json reply = Json::object();
    reply["id"] = id ? Json(*id) : Json(nullptr);
    reply["ok"] = answer.has_value();
    if (answer) {
        reply["value"] = *answer;
    } else {
        reply["error"] = answer.error();
    }
    // With the default handler `dump` throws on text that is not UTF-8; `replace` writes U+FFFD
    // instead.
    return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace platform::webview
