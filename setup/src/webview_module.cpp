/*
 * Copies a shared object from memory into an anonymous file, opens it with the dynamic loader and
 * looks up its entry point; a failed step returns the system's or the loader's error text.
 */
#include "setup/src/webview_module.h"

#include "platform/system/file_descriptor.h"
#include "platform/system/os_error.h"

#include <cerrno>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tindleway::setup {

std::expected<WebviewModuleEntry, std::string>
load_webview_module(std::span<const std::uint8_t> module) {
    platform::system::FileDescriptor file{memfd_create("setup-webview", MFD_CLOEXEC)};
    if (!file.valid()) {
        return std::unexpected(platform::system::os_error_text(errno));
    }
    // write may take fewer bytes than offered, so each round goes on from what has been written;
    // an interrupted call is repeated.
    for (std::size_t written = 0; written < module.size();) {
        const auto count = write(file.get(), module.data() + written, module.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return std::unexpected(platform::system::os_error_text(errno));
        }
        written += std::size_t(count);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(file.get());
    // RTLD_NOW resolves the module's functions at once, so a missing symbol fails here and not
    // later in a call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        return std::unexpected(std::string(dlerror()));
    }
    auto entry = reinterpret_cast<WebviewModuleEntry>(dlsym(handle, webview_module_entry));
    if (!entry) {
        return std::unexpected(std::string(dlerror()));
    }
    // The handle stays open on success, as closing it could unload the code that entry points to.
    return entry;
}

} // namespace tindleway::setup
