#pragma once

#include "platform/url/url.h"

#include <optional>
#include <span>
#include <string>

namespace platform::plugins {

/// The link that a command line (program path first) delivers: present only when the line
/// holds exactly one argument after the program path and it parses as a URL whose scheme is
/// one of `schemes` (compared without regard to letter case).
std::optional<platform::url::Url> deep_link_from_arguments(std::span<const std::string> arguments,
                                                           std::span<const std::string> schemes);

} // namespace platform::plugins
