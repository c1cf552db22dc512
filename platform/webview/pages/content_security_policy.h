#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace platform::webview {

/// The "Content-Security-Policy" header value for a local page: the description's directives,
/// with the recorded script hashes appended to "script-src". Empty when there is no policy.
std::string content_security_policy(const std::map<std::string, std::string>& policy,
                                    std::span<const std::string_view> script_hashes);

} // namespace platform::webview
