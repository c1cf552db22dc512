#pragma once

#include "platform/webview/app/invoke.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tindleway {

struct Toast;

/// Reads the named page arguments of one call. A failure is the text the call is rejected with:
/// "invalid args `{key}` for command `{command}`: {why}".
class CommandArgs {
public:
    explicit CommandArgs(const platform::webview::Invoke& call) : call_(call) {}

    /// The argument under `key`, of one of the page argument types: text (std::string), optional
    /// text (missing or null is absent), boolean, number (double), unsigned 32-bit integer, Toast.
    template <class T>
    std::expected<T, std::string> get(std::string_view key) const;

    const platform::webview::Caller& caller() const { return call_.caller; }

private:
    /// The member under `key`, null when missing; the failure when the arguments are no object.
    std::expected<const nlohmann::json*, std::string> member(std::string_view key) const;
    /// The member under `key`; its absence is a failure.
    std::expected<const nlohmann::json*, std::string> required(std::string_view key) const;
    std::string invalid_args(std::string_view key, std::string_view why) const;

    const platform::webview::Invoke& call_;
};

template <>
std::expected<std::string, std::string> CommandArgs::get(std::string_view key) const;
template <>
std::expected<std::optional<std::string>, std::string> CommandArgs::get(std::string_view key) const;
template <>
std::expected<bool, std::string> CommandArgs::get(std::string_view key) const;
template <>
std::expected<double, std::string> CommandArgs::get(std::string_view key) const;
template <>
std::expected<std::uint32_t, std::string> CommandArgs::get(std::string_view key) const;
template <>
std::expected<Toast, std::string> CommandArgs::get(std::string_view key) const;

} // namespace tindleway
