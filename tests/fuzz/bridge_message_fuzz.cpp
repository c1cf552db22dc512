// Fuzz target for the bridge's message reader: any bytes, read as a whole relay message, as the
// call text inside one, and deep inside the arguments of a call. Whatever it accepts is a named
// call no deeper than the bound, and the value it hands on can be copied, compared, written and
// destroyed.
#include "platform/webview/bridge/bridge_message.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using platform::webview::BridgeMessage;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bridge message reader: %s\n", what);
    std::abort();
}

// The nesting of a value, counted without recursion.
int depth_of(const nlohmann::json& root) {
    int deepest = 0;
    std::vector<std::pair<const nlohmann::json*, int>> stack = {{&root, 1}};
    while (!stack.empty()) {
        auto [value, depth] = stack.back();
        stack.pop_back();
        if (!value->is_structured()) {
            continue;
        }
        deepest = std::max(deepest, depth);
        for (const auto& item : *value) {
            stack.emplace_back(&item, depth + 1);
        }
    }
    return deepest;
}

void check(const BridgeMessage& message) {
    if (!message.call) {
        if (message.call.error().rfind("malformed bridge message", 0) != 0) {
            fail("refused without the malformed-message text");
        }
        return;
    }
    if (!message.id) {
        fail("accepted a call without its number");
    }
    if (message.call->command.empty()) {
        fail("accepted a call without a command name");
    }
    // The call object and its "args" member hold the arguments.
    if (depth_of(message.call->arguments) > platform::webview::max_bridge_message_depth - 1) {
        fail("accepted arguments nested beyond the bound");
    }
    nlohmann::json copy = message.call->arguments;
    if (copy != message.call->arguments) {
        fail("a copy of the arguments differs from them");
    }
    (void)copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    (void)platform::webview::bridge_answer(message.id, platform::webview::Answer(std::move(copy)));
}

// A call whose arguments nest the rest of the input: the first byte picks a depth around the
// bound or, with its top bit, one of up to a quarter million levels; the third picks arrays,
// objects or both.
std::string nested_call(std::string_view input) {
    if (input.size() < 3) {
        return {};
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(input[i]); };
    const std::size_t depth =
        byte(0) < 128 ? byte(0) * 3u : ((std::size_t(byte(0) & 127) << 8) | byte(1)) * 8u;
    std::string open, close;
    for (std::size_t level = 0; level < depth; ++level) {
        const bool object = (byte(2) >> (level % 8)) & 1;
        open += object ? R"({"k":)" : "[";
        close += object ? '}' : ']';
    }
    std::ranges::reverse(close);
    return R"({"id":1,"cmd":"c","args":{"ignored":)" + open + std::string(input.substr(3)) + close +
           "}}";
}

// The call text as the relay sends it: a JSON string inside the envelope.
std::string in_envelope(const std::string& call) {
    nlohmann::json envelope = {{"document", "d"}, {"url", "https://tindleway.test/"}};
    envelope["call"] = call;
    return envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    check(platform::webview::parse_bridge_message(text));

    check(platform::webview::parse_bridge_message(in_envelope(text)));
    check(platform::webview::parse_bridge_message(in_envelope(nested_call(text))));
    return 0;
}
