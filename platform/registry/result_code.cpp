/*
 * Turns the numeric result codes of registry calls into English text. A code with its own case
 * gets a fixed sentence, and any other falls to a default that quotes the number, so every input
 * gives a non-empty text. The formatted error text is built on that lookup.
 */
#include "platform/registry/result_code.h"

namespace platform::registry {

std::string system_message(std::int32_t code) {
    switch (code) {
    case result_code::success:
        return "The operation completed successfully.";
    case result_code::file_not_found:
        return "The system cannot find the file specified.";
    case result_code::access_denied:
        return "Access is denied.";
    case result_code::invalid_parameter:
        return "The parameter is incorrect.";
    case result_code::bad_database:
        return "The configuration registry database is corrupt.";
    case result_code::io_failed:
        return "An I/O operation initiated by the registry failed unrecoverably. The registry "
               "could not read in, or write out, or flush, one of the files that contain the "
               "system's image of the registry.";
    case result_code::key_deleted:
        return "Illegal operation attempted on a registry key that has been marked for deletion.";
    case result_code::unsupported_type:
        return "Data of this type is not supported.";
    default:
        // The number is kept for a code without a case: 6 gives "Unknown error 6.", and error_text
        // then shows it a second time in its suffix.
        return "Unknown error " + std::to_string(code) + ".";
    }
}

std::string error_text(const Error& error) {
    return system_message(error.code) + " (os error " + std::to_string(error.code) + ")";
}

} // namespace platform::registry
