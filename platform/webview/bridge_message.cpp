/*
 * Turns the text of a page's message into a call, and an answer back into text. The message is
 * JSON in two layers: an envelope with the document and address, whose "call" member is a string
 * that is parsed again. Failures are carried in the result's `call` as an error, beside whatever
 * was read before them.
 */
#include "platform/webview/bridge_message.h"

namespace platform::webview {
namespace {

constexpr std::string_view malformed = "malformed bridge message";

std::expected<BridgeCall, std::string> read_call(const nlohmann::json& call) {
    auto command = call.find("cmd");
    // The order matters: the string is borrowed only after its type is known.
    if (command == call.end() || !command->is_string() ||
        command->get_ref<const std::string&>().empty()) {
        return std::unexpected(std::string(malformed) + ": no command name");
    }
    auto arguments = call.find("args");
    // Missing arguments become an empty object; present ones pass unchanged, even null or an
    // array.
    return BridgeCall{
        .command = command->get<std::string>(),
        .arguments = arguments == call.end() ? nlohmann::json::object() : *arguments,
    };
}

std::optional<std::uint64_t> read_id(const nlohmann::json& call) {
    auto id = call.find("id");
    // A parsed 7 is accepted; -1, 7.0, "7" and integers beyond 64 bits are not unsigned numbers
    // and give no id.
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
    // Starts out as a failure, so each early return below already refuses the call.
    BridgeMessage message{.id = std::nullopt,
                          .document = {},
                          .page_url = {},
                          .call = std::unexpected(std::string(malformed))};
    if (text.size() > max_bridge_message_bytes) {
        message.call = std::unexpected(std::string(malformed) + ": too large");
        return message;
    }
    // With exceptions off, invalid JSON yields a discarded value, which also fails the object
    // check.
    auto envelope = nlohmann::json::parse(text, nullptr, false);
    if (!envelope.is_object()) {
        return message;
    }
    message.document = text_member(envelope, "document");
    message.page_url = text_member(envelope, "url");
    auto call_text = envelope.find("call");
    if (call_text == envelope.end() || !call_text->is_string()) {
        return message;
    }
    auto call = nlohmann::json::parse(call_text->get_ref<const std::string&>(), nullptr, false);
    if (!call.is_object()) {
        return message;
    }
    // Read before the command, so a call without a command name is still answered under its
    // number.
    message.id = read_id(call);
    if (!message.id) {
        message.call = std::unexpected(std::string(malformed) + ": no call number");
        return message;
    }
    message.call = read_call(call);
    return message;
}

std::string bridge_answer(std::optional<std::uint64_t> id, const Answer& answer) {
    Json reply = Json::object();
    // A null id marks an answer to a message whose number could not be read.
    reply["id"] = id ? Json(*id) : Json(nullptr);
    reply["ok"] = answer.has_value();
    if (answer) {
        reply["value"] = *answer;
    } else {
        reply["error"] = answer.error();
    }
    return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace platform::webview
