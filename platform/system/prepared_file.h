#pragma once

#include <array>
#include <climits>
#include <filesystem>
#include <span>
#include <string_view>

namespace platform::system {

/// A file that a crash handler can replace without allocating: its path and the path of the
/// temporary file beside it are laid out when it is made.
class PreparedFile {
public:
    PreparedFile() = default;
    /// Unusable (every write fails) when the paths do not fit.
    explicit PreparedFile(const std::filesystem::path& file);

    /// Writes the pieces one after another to the temporary file and renames it over the file,
    /// so the file holds the old text or the whole new one. False on any failure.
    /// Async-signal-safe.
    bool write(std::span<const std::string_view> pieces) const;

    bool usable() const { return usable_; }

private:
    std::array<char, PATH_MAX> path_{};
    std::array<char, PATH_MAX> temporary_{};
    bool usable_ = false;
};

} // namespace platform::system
