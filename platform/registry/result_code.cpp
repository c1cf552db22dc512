#include "platform/registry/result_code.h"

#include <cerrno>

namespace platform::registry {

std::string system_message(std::int32_t code) {
    switch (code) {
    case result_code::success:
        return "The operation completed successfully.";
    case result_code::file_not_found:
        return "The system cannot find the file specified.";
    case result_code::access_denied:
        return "Access is denied.";
    case result_code::disk_full:
        return "There is not enough space on the disk.";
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
        return "Unknown error " + std::to_string(code) + ".";
    }
}

Error error_from_errno(int error_number) {
    switch (error_number) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return Error{result_code::access_denied};
    case ENOENT:
    case ENOTDIR:
        return Error{result_code::file_not_found};
    case ENOSPC:
    case EDQUOT:
        return Error{result_code::disk_full};
    case ENAMETOOLONG:
        return Error{result_code::invalid_parameter};
    default:
        return Error{result_code::io_failed};
    }
}

std::string error_text(const Error& error) {
    return system_message(error.code) + " (os error " + std::to_string(error.code) + ")";
}

} // namespace platform::registry
