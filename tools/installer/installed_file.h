#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <sys/stat.h>

namespace installer {

/// Unpacks an xz stream into `target`: written to a new file beside it, flushed to disk and
/// renamed over it, so that a running copy of the old file is never torn and a failure leaves
/// the old file as it was. The error is a text for the user.
std::expected<void, std::string> install_packed_file(std::span<const std::uint8_t> packed,
                                                     const std::filesystem::path& target,
                                                     mode_t mode);

/// A file unpacked beside its target and flushed, not yet in place; dropped unless committed.
class PreparedFile {
public:
    PreparedFile(std::filesystem::path temporary, std::filesystem::path target)
        : temporary_(std::move(temporary)), target_(std::move(target)) {}
    PreparedFile(PreparedFile&& other) noexcept;
    PreparedFile& operator=(PreparedFile&&) = delete;
    ~PreparedFile();

    /// Renames the file over its target.
    std::expected<void, std::string> commit();

private:
    std::filesystem::path temporary_;
    std::filesystem::path target_;
};

/// The first half of install_packed_file, so that other work can go on before the file is put
/// in place.
std::expected<PreparedFile, std::string> prepare_packed_file(std::span<const std::uint8_t> packed,
                                                             const std::filesystem::path& target,
                                                             mode_t mode);

/// Writes bytes into `target` in the same way.
std::expected<void, std::string> install_plain_file(std::span<const std::uint8_t> bytes,
                                                    const std::filesystem::path& target,
                                                    mode_t mode);

} // namespace installer
