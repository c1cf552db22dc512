#pragma once

#include "tools/asset_compiler/page_file.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace asset_compiler {

/// The C++ source of a function, named with its namespaces ("tindleway::compiled_pages"), that
/// returns the page table of the files (sorted by path), with the script hashes given.
std::expected<std::string, std::string> page_source(const std::vector<PageFile>& files,
                                                    const std::vector<std::string>& script_hashes,
                                                    std::string_view function_name);

} // namespace asset_compiler
