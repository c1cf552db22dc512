#include "platform/webview/bridge/json_mismatch.h"

namespace platform::webview {
namespace {

// A scalar as JSON text; bytes that are not UTF-8 are replaced rather than thrown on.
std::string shown(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The value as the explanation names it: its kind, and the value itself for scalars.
std::string describe(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return "boolean `" + shown(value) + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return "integer `" + shown(value) + "`";
    case nlohmann::json::value_t::number_float:
        return "floating point `" + shown(value) + "`";
    case nlohmann::json::value_t::string:
        return "string " + shown(value);
    case nlohmann::json::value_t::array:
        return "array";
    case nlohmann::json::value_t::object:
        return "object";
    case nlohmann::json::value_t::binary:
    case nlohmann::json::value_t::discarded:
        break;
    }
    return "value";
}

} // namespace

std::string invalid_type(const nlohmann::json& value, std::string_view expected) {
    return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

std::string invalid_value(const nlohmann::json& value, std::string_view expected) {
    return "invalid value: " + describe(value) + ", expected " + std::string(expected);
}

} // namespace platform::webview
