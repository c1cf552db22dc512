#include "setup/src/webview_runtime.h"

#include <dlfcn.h>

namespace tindleway::setup {

std::optional<std::string> webview_runtime_version(const char* library) {
    // Kept loaded: the web-view module needs the same library right after.
    void* handle = dlopen(library, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        return std::nullopt;
    }
    using VersionPart = unsigned (*)();
    std::string version;
    for (const char* name :
         {"webkit_get_major_version", "webkit_get_minor_version", "webkit_get_micro_version"}) {
        auto part = reinterpret_cast<VersionPart>(dlsym(handle, name));
        if (!part) {
            return std::nullopt;
        }
        if (!version.empty()) {
            version += '.';
        }
        version += std::to_string(part());
    }
    return version;
}

} // namespace tindleway::setup
