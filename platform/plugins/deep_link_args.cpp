/*
 * Recognises a launch that serves only to deliver a link, through checks that each give up with
 * nullopt: the argument count, the parse, then the scheme.
 */
#include "platform/plugins/deep_link_args.h"

#include <algorithm>
#include <cctype>

namespace platform::plugins {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // The parameters are unsigned because std::tolower is undefined for negative char values other
    // than EOF.
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

std::optional<platform::url::Url> deep_link_from_arguments(std::span<const std::string> arguments,
                                                           std::span<const std::string> schemes) {
    if (arguments.size() != 2) {
        return std::nullopt;
    }
    auto link = platform::url::parse(arguments[1]);
    if (!link) {
        return std::nullopt;
    }
    // Letter case is ignored because a configured scheme may be written "Other-App" while the
    // parsed link carries "other-app".
    const bool configured = std::ranges::any_of(schemes, [&](const std::string& scheme) {
        return equals_ignoring_case(link->scheme(), scheme);
    });
    if (!configured) {
        return std::nullopt;
    }
    return std::move(*link);
}

} // namespace platform::plugins
