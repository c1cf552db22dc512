#include "platform/system/os_error.h"

#include <cstring>

namespace platform::system {

std::string os_error_text(int error_number) {
    char buffer[256];
    // GNU strerror_r may answer a static text instead of filling the buffer.
    const char* message = strerror_r(error_number, buffer, sizeof buffer);
    return std::string(message) + " (os error " + std::to_string(error_number) + ")";
}

} // namespace platform::system
