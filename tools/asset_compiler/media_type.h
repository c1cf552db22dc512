#pragma once

#include <optional>
#include <string_view>

namespace asset_compiler {

/// The media type a page file is served with, by its extension; absent for an unknown one.
std::optional<std::string_view> media_type_for(std::string_view path);

} // namespace asset_compiler
