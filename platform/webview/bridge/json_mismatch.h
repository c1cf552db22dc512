#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform::webview {

/// Explains a JSON value of the wrong kind: "invalid type: integer `1`, expected a boolean".
std::string invalid_type(const nlohmann::json& value, std::string_view expected);

/// Explains a JSON value of the right kind out of range: "invalid value: integer `-1`, expected
/// ...".
std::string invalid_value(const nlohmann::json& value, std::string_view expected);

} // namespace platform::webview
