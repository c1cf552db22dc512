#pragma once

#include "platform/webview/app/invoke.h"
#include "platform/webview/bridge/page_texts.h"

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform::webview {

/// How a page argument of type `T` is read from its JSON value. Specialise it for a type of your
/// own with two members:
///   static constexpr std::string_view expected;  // what a page must send: "a string"
///   static std::expected<T, std::string> read(const nlohmann::json& value,
///                                             std::string_view expected);
/// `read` explains a value it refuses; `expected` is the text to explain with (it grows
/// " or null" for an optional argument). Text, boolean, number (double) and unsigned 32-bit and
/// 64-bit integers are read here.
template <class T>
struct ArgumentReader;

template <>
struct ArgumentReader<std::string> {
    static constexpr std::string_view expected = "a string";
    static std::expected<std::string, std::string> read(const nlohmann::json& value,
                                                        std::string_view expected);
};
template <>
struct ArgumentReader<bool> {
    static constexpr std::string_view expected = "a boolean";
    static std::expected<bool, std::string> read(const nlohmann::json& value,
                                                 std::string_view expected);
};
template <>
struct ArgumentReader<double> {
    static constexpr std::string_view expected = "a number";
    static std::expected<double, std::string> read(const nlohmann::json& value,
                                                   std::string_view expected);
};
template <>
struct ArgumentReader<std::uint32_t> {
    static constexpr std::string_view expected = "an unsigned 32-bit integer";
    static std::expected<std::uint32_t, std::string> read(const nlohmann::json& value,
                                                          std::string_view expected);
};
template <>
struct ArgumentReader<std::uint64_t> {
    static constexpr std::string_view expected = "an unsigned 64-bit integer";
    static std::expected<std::uint64_t, std::string> read(const nlohmann::json& value,
                                                          std::string_view expected);
};

/// Reads the named page arguments of one call. A failure is the text the call is rejected with:
/// "invalid args `{key}` for command `{command}`: {why}". Members with other keys are ignored.
class CommandArgs {
public:
    explicit CommandArgs(const Invoke& call) : call_(call) {}

    /// The argument under `key`, read by `ArgumentReader<T>`. A `std::optional<T>` is absent when
    /// the member is missing or null; any other type needs its member.
    template <class T>
    std::expected<T, std::string> get(std::string_view key) const;

    const Caller& caller() const { return call_.caller; }
    const std::string& command() const { return call_.command; }

private:
    /// The member under `key`, null when missing; the failure when the arguments are no object.
    std::expected<const nlohmann::json*, std::string> member(std::string_view key) const;
    std::string invalid_args(std::string_view key, std::string_view why) const;

    const Invoke& call_;
};

namespace detail {
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
} // namespace detail

template <class T>
std::expected<T, std::string> CommandArgs::get(std::string_view key) const {
    auto value = member(key);
    if (!value) {
        return std::unexpected(value.error());
    }
    if constexpr (detail::is_optional<T>::value) {
        using Reader = ArgumentReader<typename T::value_type>;
        if (*value == nullptr || (*value)->is_null()) {
            return T(std::nullopt);
        }
        auto read = Reader::read(**value, std::string(Reader::expected) + " or null");
        if (!read) {
            return std::unexpected(invalid_args(key, read.error()));
        }
        return T(std::move(*read));
    } else {
        if (*value == nullptr) {
            return std::unexpected(invalid_args(key, missing_key_text(call_.command, key)));
        }
        auto read = ArgumentReader<T>::read(**value, ArgumentReader<T>::expected);
        if (!read) {
            return std::unexpected(invalid_args(key, read.error()));
        }
        return std::move(*read);
    }
}

} // namespace platform::webview
