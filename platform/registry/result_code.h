#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace platform::registry {

/// The Windows system result codes that the registry functions give.
namespace result_code {
inline constexpr std::int32_t success = 0;
/// The key or value does not exist (ERROR_FILE_NOT_FOUND).
inline constexpr std::int32_t file_not_found = 2;
/// The key was opened read-only, the store cannot be written or is held by another writer, or a
/// key to be deleted still has subkeys (ERROR_ACCESS_DENIED).
inline constexpr std::int32_t access_denied = 5;
/// The disk holding the data is full (ERROR_DISK_FULL).
inline constexpr std::int32_t disk_full = 112;
/// A malformed key path, such as an empty component, or a name or data that the place holding
/// the key cannot take (ERROR_INVALID_PARAMETER).
inline constexpr std::int32_t invalid_parameter = 87;
/// The store's file is not a database or is damaged (ERROR_BADDB).
inline constexpr std::int32_t bad_database = 1009;
/// The store could not be read or written for another reason (ERROR_REGISTRY_IO_FAILED).
inline constexpr std::int32_t io_failed = 1016;
/// The key was deleted after it was opened (ERROR_KEY_DELETED).
inline constexpr std::int32_t key_deleted = 1018;
/// The value exists but its type is outside the read's restriction (ERROR_UNSUPPORTED_TYPE).
inline constexpr std::int32_t unsupported_type = 1630;
} // namespace result_code

/// A failed registry call, carrying its Windows result code.
struct Error {
    std::int32_t code = 0;

    friend bool operator==(const Error&, const Error&) = default;
};

/// The result code nearest to a file-system errno: refusals are access_denied, missing files
/// file_not_found, a full disk disk_full, a name too long invalid_parameter, the rest io_failed.
Error error_from_errno(int error_number);

/// The system's message for a result code ("Access is denied.").
std::string system_message(std::int32_t code);

/// The system's message followed by " (os error N)", as OS failures are reported in texts.
std::string error_text(const Error& error);

/// The outcome of a registry call: a value, or the Windows result code of its failure.
template <class T>
using Result = std::expected<T, Error>;

} // namespace platform::registry
