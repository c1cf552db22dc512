#pragma once

#include <string>
#include <string_view>

namespace asset_compiler {

/// The page-policy source that admits a script file: "'sha256-" + base64 digest + "'", taken over
/// the text with its line endings made "\n", as the engine hashes the script it has read.
std::string script_hash(std::string_view text);

} // namespace asset_compiler
