#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace asset_compiler {

/// One file of a page folder, ready to be written into the generated table.
struct PageFile {
    /// Served path with its leading "/" ("/index.html").
    std::string path;
    std::string media_type;
    std::vector<std::uint8_t> brotli;
};

} // namespace asset_compiler
