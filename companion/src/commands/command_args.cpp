#include "companion/src/commands/command_args.h"

#include "companion/src/commands/json_mismatch.h"
#include "companion/src/commands/toast.h"

#include <limits>

namespace tindleway {

std::string CommandArgs::invalid_args(std::string_view key, std::string_view why) const {
    return "invalid args `" + std::string(key) + "` for command `" + call_.command +
           "`: " + std::string(why);
}

std::expected<const nlohmann::json*, std::string> CommandArgs::member(std::string_view key) const {
    const nlohmann::json& arguments = call_.arguments;
    if (!arguments.is_object()) {
        return std::unexpected(invalid_args(key, "command " + call_.command +
                                                     " missing required key " + std::string(key)));
    }
    auto found = arguments.find(key);
    return found == arguments.end() ? nullptr : &*found;
}

std::expected<const nlohmann::json*, std::string>
CommandArgs::required(std::string_view key) const {
    auto value = member(key);
    if (value && *value == nullptr) {
        return std::unexpected(invalid_args(key, "command " + call_.command +
                                                     " missing required key " + std::string(key)));
    }
    return value;
}

template <>
std::expected<std::string, std::string> CommandArgs::get(std::string_view key) const {
    auto value = required(key);
    if (!value) {
        return std::unexpected(value.error());
    }
    if (!(*value)->is_string()) {
        return std::unexpected(invalid_args(key, invalid_type(**value, "a string")));
    }
    return (*value)->get<std::string>();
}

template <>
std::expected<std::optional<std::string>, std::string>
CommandArgs::get(std::string_view key) const {
    auto value = member(key);
    if (!value) {
        return std::unexpected(value.error());
    }
    if (*value == nullptr || (*value)->is_null()) {
        return std::nullopt;
    }
    if (!(*value)->is_string()) {
        return std::unexpected(invalid_args(key, invalid_type(**value, "a string or null")));
    }
    return (*value)->get<std::string>();
}

template <>
std::expected<bool, std::string> CommandArgs::get(std::string_view key) const {
    auto value = required(key);
    if (!value) {
        return std::unexpected(value.error());
    }
    if (!(*value)->is_boolean()) {
        return std::unexpected(invalid_args(key, invalid_type(**value, "a boolean")));
    }
    return (*value)->get<bool>();
}

template <>
std::expected<double, std::string> CommandArgs::get(std::string_view key) const {
    auto value = required(key);
    if (!value) {
        return std::unexpected(value.error());
    }
    if (!(*value)->is_number()) {
        return std::unexpected(invalid_args(key, invalid_type(**value, "a number")));
    }
    return (*value)->get<double>();
}

template <>
std::expected<std::uint32_t, std::string> CommandArgs::get(std::string_view key) const {
    constexpr std::string_view expected = "an unsigned 32-bit integer";
    auto value = required(key);
    if (!value) {
        return std::unexpected(value.error());
    }
    const nlohmann::json& number = **value;
    if (!number.is_number_integer()) {
        return std::unexpected(invalid_args(key, invalid_type(number, expected)));
    }
    constexpr auto max = std::numeric_limits<std::uint32_t>::max();
    bool in_range = number.is_number_unsigned()
                        ? number.get<std::uint64_t>() <= max
                        : number.get<std::int64_t>() >= 0 && number.get<std::int64_t>() <= max;
    if (!in_range) {
        return std::unexpected(invalid_args(key, invalid_value(number, expected)));
    }
    return static_cast<std::uint32_t>(number.get<std::uint64_t>());
}

template <>
std::expected<Toast, std::string> CommandArgs::get(std::string_view key) const {
    auto value = required(key);
    if (!value) {
        return std::unexpected(value.error());
    }
    auto toast = read_toast(**value);
    if (!toast) {
        return std::unexpected(invalid_args(key, toast.error()));
    }
    return std::move(*toast);
}

} // namespace tindleway
