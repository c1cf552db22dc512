/*
 * Reads single page arguments out of a call's JSON and explains those that do not fit. `get` asks
 * `member` for the value and passes it to the reader of its type, whose explanation `invalid_args`
 * then wraps with key and command. Readers do not convert between kinds of JSON value, except that
 * a number read as double may be an integer.
 */
#include "platform/webview/bridge/command_args.h"

#include "platform/webview/bridge/json_mismatch.h"

#include <limits>

namespace platform::webview {
namespace {

// An unsigned integer of the given width: parsed, or built in code with a signed type.
template <class Unsigned>
std::expected<Unsigned, std::string> read_unsigned(const nlohmann::json& number,
                                                   std::string_view expected) {
    // A number written as 1.0 is floating point and is refused by type, not by value.
    if (!number.is_number_integer()) {
        return std::unexpected(invalid_type(number, expected));
    }
    constexpr std::uint64_t max = std::numeric_limits<Unsigned>::max();
    // The sign is tested before the cast, as -1 would turn into the largest 64-bit value. For 32
    // bits, 4294967295 passes and 4294967296 does not.
    bool in_range =
        number.is_number_unsigned()
            ? number.get<std::uint64_t>() <= max
            : number.get<std::int64_t>() >= 0 && std::uint64_t(number.get<std::int64_t>()) <= max;
    if (!in_range) {
        return std::unexpected(invalid_value(number, expected));
    }
    return static_cast<Unsigned>(number.get<std::uint64_t>());
}

} // namespace

std::string CommandArgs::invalid_args(std::string_view key, std::string_view why) const {
    return invalid_args_text(key, call_.command, why);
}

std::expected<const nlohmann::json*, std::string> CommandArgs::member(std::string_view key) const {
    const nlohmann::json& arguments = call_.arguments;
    if (!arguments.is_object()) {
        // Arguments that are no object count as lacking the key, so even an optional argument
        // fails here.
        return std::unexpected(invalid_args(key, missing_key_text(call_.command, key)));
    }
    auto found = arguments.find(key);
    // The pointer leads into the call's own arguments and is valid only as long as they are.
    return found == arguments.end() ? nullptr : &*found;
}

std::expected<std::string, std::string>
ArgumentReader<std::string>::read(const nlohmann::json& value, std::string_view expected) {
    if (!value.is_string()) {
        return std::unexpected(invalid_type(value, expected));
    }
    return value.get<std::string>();
}

std::expected<bool, std::string> ArgumentReader<bool>::read(const nlohmann::json& value,
                                                            std::string_view expected) {
    if (!value.is_boolean()) {
        return std::unexpected(invalid_type(value, expected));
    }
    return value.get<bool>();
}

std::expected<double, std::string> ArgumentReader<double>::read(const nlohmann::json& value,
                                                                std::string_view expected) {
    if (!value.is_number()) {
        return std::unexpected(invalid_type(value, expected));
    }
    // Integers beyond 2^53 may be rounded.
    return value.get<double>();
}

std::expected<std::uint32_t, std::string>
ArgumentReader<std::uint32_t>::read(const nlohmann::json& value, std::string_view expected) {
    return read_unsigned<std::uint32_t>(value, expected);
}

std::expected<std::uint64_t, std::string>
ArgumentReader<std::uint64_t>::read(const nlohmann::json& value, std::string_view expected) {
    return read_unsigned<std::uint64_t>(value, expected);
}

} // namespace platform::webview
