/*
 * Wraps simdjson lookups so that callers get an optional, an empty text or false instead of error
 * codes. Both member readers go through last_member, so a value of the wrong kind reads the same
 * as an absent one.
 */
#include "companion/src/games/json_reading.h"

namespace tindleway::games {
namespace {

std::optional<simdjson::dom::element> last_member(simdjson::dom::element value,
                                                  std::string_view name) {
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    // The scan runs on after a match because simdjson keeps repeated keys as separate members:
    // {"a":1,"a":2} yields 2.
    std::optional<simdjson::dom::element> found;
    for (const simdjson::dom::key_value_pair member : object) {
        if (member.key == name) {
            found = member.value;
        }
    }
    return found;
}

} // namespace

std::optional<simdjson::dom::element> parse_json(simdjson::dom::parser& parser,
                                                 std::string_view text) {
    simdjson::dom::element root;
    if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return root;
}

std::string_view text_member(simdjson::dom::element value, std::string_view name) {
    const auto member = last_member(value, name);
    std::string_view text;
    if (!member || member->get_string().get(text) != simdjson::SUCCESS) {
        return {};
    }
    // The view points into the parser's own storage, so it ends with the parser's next parse, like
    // the element.
    return text;
}

bool is_true_member(simdjson::dom::element value, std::string_view name) {
    const auto member = last_member(value, name);
    bool flag = false;
    return member && member->get_bool().get(flag) == simdjson::SUCCESS && flag;
}

} // namespace tindleway::games
