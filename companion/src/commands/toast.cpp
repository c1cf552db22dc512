#include "companion/src/commands/toast.h"

#include "platform/webview/bridge/json_mismatch.h"

#include <array>
#include <string_view>

namespace tindleway {
namespace {

using platform::webview::invalid_type;

constexpr std::string_view record = "struct Toast";
constexpr std::size_t member_count = 5;

using Members = std::array<const nlohmann::json*, member_count>;

std::string in_member(std::string error, std::string_view member) {
    return error + " in member `" + std::string(member) + "` of " + std::string(record);
}

std::expected<std::string, std::string> text(const nlohmann::json& value, std::string_view member) {
    if (!value.is_string()) {
        return std::unexpected(in_member(invalid_type(value, "a string"), member));
    }
    return value.get<std::string>();
}

std::expected<std::optional<std::string>, std::string> optional_text(const nlohmann::json* value,
                                                                     std::string_view member) {
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        return std::unexpected(in_member(invalid_type(*value, "a string or null"), member));
    }
    return value->get<std::string>();
}

std::expected<bool, std::string> flag(const nlohmann::json& value, std::string_view member) {
    if (!value.is_boolean()) {
        return std::unexpected(in_member(invalid_type(value, "a boolean"), member));
    }
    return value.get<bool>();
}

// Title, body, image, href and sound, each present or null for absent; required ones checked.
std::expected<Toast, std::string> from_members(const Members& members) {
    constexpr std::array<std::string_view, member_count> names = {"title", "body", "image", "href",
                                                                  "sound"};
    for (std::size_t i : {0u, 1u, 4u}) {
        if (members[i] == nullptr) {
            return std::unexpected("missing member `" + std::string(names[i]) + "` of " +
                                   std::string(record));
        }
    }
    auto title = text(*members[0], names[0]);
    if (!title) {
        return std::unexpected(title.error());
    }
    auto body = text(*members[1], names[1]);
    if (!body) {
        return std::unexpected(body.error());
    }
    auto image = optional_text(members[2], names[2]);
    if (!image) {
        return std::unexpected(image.error());
    }
    auto href = optional_text(members[3], names[3]);
    if (!href) {
        return std::unexpected(href.error());
    }
    auto sound = flag(*members[4], names[4]);
    if (!sound) {
        return std::unexpected(sound.error());
    }
    return Toast{.title = std::move(*title),
                 .body = std::move(*body),
                 .image = std::move(*image),
                 .href = std::move(*href),
                 .sound = *sound};
}

const nlohmann::json* member(const nlohmann::json& object, std::string_view name) {
    auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

} // namespace

std::expected<Toast, std::string> read_toast(const nlohmann::json& value) {
    if (value.is_object()) {
        return from_members({member(value, "title"), member(value, "body"), member(value, "image"),
                             member(value, "href"), member(value, "sound")});
    }
    if (value.is_array()) {
        if (value.size() < member_count) {
            return std::unexpected("invalid length " + std::to_string(value.size()) +
                                   ", expected " + std::string(record) + " with 5 elements");
        }
        if (value.size() > member_count) {
            return std::unexpected("invalid length " + std::to_string(value.size()) +
                                   ", expected fewer elements in array");
        }
        return from_members({&value[0], &value[1], &value[2], &value[3], &value[4]});
    }
    return std::unexpected(invalid_type(value, record));
}

platform::webview::Json write_toast(const Toast& toast) {
    platform::webview::Json object = platform::webview::Json::object();
    object["title"] = toast.title;
    object["body"] = toast.body;
    object["image"] = toast.image ? platform::webview::Json(*toast.image) : nullptr;
    object["href"] = toast.href ? platform::webview::Json(*toast.href) : nullptr;
    object["sound"] = toast.sound;
    return object;
}

} // namespace tindleway
