// Fuzz target for the launcher-link allow-list: any bytes; what it accepts stays plain ASCII.
#include "companion/src/rules/launcher_link.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!tindleway::is_launcher_link(text)) {
        return 0;
    }
    bool plain = text.size() <= 400;
    for (unsigned char c : text) {
        plain = plain && c > 0x20 && c < 0x7F && c != '"' && c != '\\';
    }
    if (!plain) {
        std::fprintf(stderr, "accepted a launcher link with a forbidden byte: %.*s\n",
                     static_cast<int>(text.size()), text.data());
        std::abort();
    }
    return 0;
}
