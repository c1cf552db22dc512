#pragma once

#include "platform/webview/app/invoke.h"
#include "platform/webview/bridge/command_args.h"

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tindleway {

/// A pop-up notice waiting for the pop-up window.
struct Toast {
    std::string title;
    std::string body;
    /// Address of a picture.
    std::optional<std::string> image;
    /// Site path the notice opens when clicked.
    std::optional<std::string> href;
    /// Whether the pop-up page plays its chime for it.
    bool sound = false;

    friend bool operator==(const Toast&, const Toast&) = default;
};

/// Reads a notice from a page: an object with its members, or an array of its five members in
/// order. The error explains the first member that does not fit.
std::expected<Toast, std::string> read_toast(const nlohmann::json& value);

/// The notice as the pop-up page receives it: members in order, null for an absent one.
platform::webview::Json write_toast(const Toast& toast);

} // namespace tindleway

/// A `Toast` page argument, read by `read_toast`.
template <>
struct platform::webview::ArgumentReader<tindleway::Toast> {
    static constexpr std::string_view expected = "struct Toast";
    static std::expected<tindleway::Toast, std::string> read(const nlohmann::json& value,
                                                             std::string_view) {
        return tindleway::read_toast(value);
    }
};
