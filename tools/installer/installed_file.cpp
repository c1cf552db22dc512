#include "tools/installer/installed_file.h"

#include "platform/system/file_descriptor.h"
#include "platform/system/os_error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <lzma.h>
#include <unistd.h>
#include <utility>

namespace installer {
namespace {

using platform::system::FileDescriptor;
using platform::system::os_error_text;

using Filler = std::function<std::expected<void, std::string>(int fd)>;

std::expected<void, std::string> write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return std::unexpected(written < 0 ? os_error_text(errno)
                                               : std::string("the disk took no more bytes"));
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

std::string lzma_failure(lzma_ret code) {
    switch (code) {
    case LZMA_MEM_ERROR:
        return "out of memory";
    case LZMA_FORMAT_ERROR:
    case LZMA_OPTIONS_ERROR:
    case LZMA_DATA_ERROR:
    case LZMA_BUF_ERROR:
        return "the carried file is damaged";
    default:
        return "unpacking failed with code " + std::to_string(code);
    }
}

std::expected<void, std::string> unpack(std::span<const std::uint8_t> packed, int fd) {
    lzma_stream stream = LZMA_STREAM_INIT;
    if (const lzma_ret started = lzma_stream_decoder(&stream, UINT64_MAX, 0); started != LZMA_OK) {
        return std::unexpected(lzma_failure(started));
    }
    std::uint8_t buffer[1 << 16];
    stream.next_in = packed.data();
    stream.avail_in = packed.size();
    std::expected<void, std::string> result;
    for (;;) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        // All input is there: LZMA_FINISH lets a truncated stream end in an error, not a hang.
        const lzma_ret code = lzma_code(&stream, LZMA_FINISH);
        if (code != LZMA_OK && code != LZMA_STREAM_END) {
            result = std::unexpected(lzma_failure(code));
            break;
        }
        if (auto written = write_all(fd, {buffer, sizeof buffer - stream.avail_out}); !written) {
            result = written;
            break;
        }
        if (code == LZMA_STREAM_END) {
            break;
        }
    }
    lzma_end(&stream);
    return result;
}

std::expected<PreparedFile, std::string> prepare_file(const std::filesystem::path& target,
                                                      mode_t mode, const Filler& fill) {
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".new-XXXXXX")).string();
    FileDescriptor file(mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.valid()) {
        return std::unexpected("cannot write " + target.string() + ": " + os_error_text(errno));
    }
    PreparedFile prepared(temporary, target);
    if (auto filled = fill(file.get()); !filled) {
        return std::unexpected("cannot write " + target.string() + ": " + filled.error());
    }
    // Flushed before the rename: after a crash the name holds the old file or the whole new one.
    if (fchmod(file.get(), mode) != 0 || fsync(file.get()) != 0 || close(file.release()) != 0) {
        return std::unexpected("cannot write " + target.string() + ": " + os_error_text(errno));
    }
    return prepared;
}

std::expected<void, std::string> replace_file(const std::filesystem::path& target, mode_t mode,
                                              const Filler& fill) {
    auto prepared = prepare_file(target, mode, fill);
    if (!prepared) {
        return std::unexpected(prepared.error());
    }
    return prepared->commit();
}

} // namespace

PreparedFile::PreparedFile(PreparedFile&& other) noexcept
    : temporary_(std::exchange(other.temporary_, {})), target_(std::move(other.target_)) {}

PreparedFile::~PreparedFile() {
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
    }
}

std::expected<void, std::string> PreparedFile::commit() {
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        return std::unexpected("cannot put " + target_.string() +
                               " in place: " + os_error_text(errno));
    }
    temporary_.clear();
    return {};
}

std::expected<PreparedFile, std::string> prepare_packed_file(std::span<const std::uint8_t> packed,
                                                             const std::filesystem::path& target,
                                                             mode_t mode) {
    return prepare_file(target, mode, [packed](int fd) { return unpack(packed, fd); });
}

std::expected<void, std::string> install_packed_file(std::span<const std::uint8_t> packed,
                                                     const std::filesystem::path& target,
                                                     mode_t mode) {
    return replace_file(target, mode, [packed](int fd) { return unpack(packed, fd); });
}

std::expected<void, std::string> install_plain_file(std::span<const std::uint8_t> bytes,
                                                    const std::filesystem::path& target,
                                                    mode_t mode) {
    return replace_file(target, mode, [bytes](int fd) { return write_all(fd, bytes); });
}

} // namespace installer
