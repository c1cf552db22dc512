/*
 * Picks a file's media type by comparing the end of its path with a fixed extension table.
 */
#include "tools/asset_compiler/media_type.h"

#include <array>
#include <utility>

namespace asset_compiler {

std::optional<std::string_view> media_type_for(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> types = {{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".css", "text/css"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".woff2", "font/woff2"},
        {".ico", "image/x-icon"},
        {".svg", "image/svg+xml"},
        {".json", "application/json"},
    }};
    // The match is case-sensitive, so "/a.PNG" is unknown. "/a.json" does not end in ".js", so the
    // table's order does not matter.
    for (const auto& [extension, type] : types)
        if (path.ends_with(extension))
            return type;
    return std::nullopt;
}

} // namespace asset_compiler
