#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::system {

/// Text built in a buffer that the caller owns, without allocating: usable in a signal handler.
/// What does not fit is dropped.
class SignalSafeText {
public:
    SignalSafeText(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}

    void append(std::string_view text) {
        for (const char c : text) {
            if (size_ == capacity_) {
                return;
            }
            buffer_[size_++] = c;
        }
    }

    void append_decimal(std::uint64_t number) {
        char digits[20];
        std::size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number != 0);
        while (count > 0) {
            append(std::string_view(&digits[--count], 1));
        }
    }

    /// "0x" and the number in lower-case hexadecimal, at least `width` digits.
    void append_hex(std::uint64_t number, int width = 1) {
        append("0x");
        bool started = false;
        for (int shift = 60; shift >= 0; shift -= 4) {
            const unsigned digit = (number >> shift) & 0xF;
            started = started || digit != 0 || shift / 4 < width;
            if (started) {
                const char c = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
                append(std::string_view(&c, 1));
            }
        }
    }

    void clear() { size_ = 0; }
    std::string_view view() const { return {buffer_, size_}; }

private:
    char* buffer_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

} // namespace platform::system
