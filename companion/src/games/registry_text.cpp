/*
 * Turns registry text into UTF-8. Both read_registry_text overloads ask the registry for the text
 * types only and hand the result to registry_text, so an open key and a path give the same answer.
 */
#include "companion/src/games/registry_text.h"

#include <algorithm>

namespace tindleway::games {
namespace {

using platform::registry::ValueType;

// Must list the same types as the test in registry_text; a type added in one place only is still
// refused.
constexpr platform::registry::TypeMask text_types =
    platform::registry::accept(ValueType::sz) | platform::registry::accept(ValueType::expand_sz) |
    platform::registry::accept(ValueType::multi_sz);

} // namespace

std::optional<std::string> registry_text(const platform::registry::Value& value) {
    if (value.type != ValueType::sz && value.type != ValueType::expand_sz &&
        value.type != ValueType::multi_sz) {
        return std::nullopt;
    }
    std::string text = platform::registry::utf16_to_utf8(value.data);
    // Trailing NULs go before the replacement below, so the terminators of "one\0two\0\0" leave no
    // line feeds and the result is "one\ntwo".
    while (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    if (value.type == ValueType::multi_sz) {
        std::ranges::replace(text, '\0', '\n');
    }
    return text;
}

std::optional<std::string> read_registry_text(const platform::registry::Key& key,
                                              std::string_view name) {
    auto value = platform::registry::get_value(key, name, text_types);
    if (!value) {
        return std::nullopt;
    }
    return registry_text(*value);
}

std::optional<std::string> read_registry_text(platform::registry::Hive hive, std::string_view path,
                                              std::string_view name) {
    auto value = platform::registry::get_value(hive, path, name, text_types);
    if (!value) {
        return std::nullopt;
    }
    return registry_text(*value);
}

} // namespace tindleway::games
