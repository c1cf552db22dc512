#pragma once

#include <string>

namespace platform::system {

/// The system's text for an errno value, as "<message> (os error N)".
std::string os_error_text(int error_number);

} // namespace platform::system
