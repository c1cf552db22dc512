#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

/// A value's type, numbered as Windows numbers it (REG_SZ is 1, REG_QWORD 11).
enum class ValueType : std::uint32_t {
    none = 0,
    sz = 1,
    expand_sz = 2,
    binary = 3,
    dword = 4,
    dword_big_endian = 5,
    link = 6,
    multi_sz = 7,
    qword = 11,
};

/// The set of value types a read accepts: one bit per type, built with `accept`.
using TypeMask = std::uint32_t;

/// The restriction bit of one value type.
constexpr TypeMask accept(ValueType type) {
    return TypeMask{1} << static_cast<std::uint32_t>(type);
}

/// A restriction that accepts every type.
inline constexpr TypeMask accept_any = ~TypeMask{0};

/// A value as the registry stores it: its type and its bytes, laid out as Windows lays them out
/// (text as UTF-16LE with its NUL, DWORD little-endian, ...).
struct Value {
    ValueType type = ValueType::none;
    std::vector<std::uint8_t> data;

    friend bool operator==(const Value&, const Value&) = default;
};

/// A REG_SZ (or, given the type, REG_EXPAND_SZ) value holding UTF-8 text stored as UTF-16 with
/// one NUL; invalid UTF-8 is stored as U+FFFD.
Value string_value(std::string_view text, ValueType type = ValueType::sz);
/// A REG_MULTI_SZ value: each string with its NUL, then one more NUL.
Value multi_string_value(std::span<const std::string> strings);
Value dword_value(std::uint32_t number);
Value dword_big_endian_value(std::uint32_t number);
Value qword_value(std::uint64_t number);
Value binary_value(std::span<const std::uint8_t> bytes);

/// The number of a REG_DWORD or REG_DWORD_BIG_ENDIAN value of exactly four bytes.
std::optional<std::uint32_t> dword_of(const Value& value);
/// The number of a REG_QWORD value of exactly eight bytes.
std::optional<std::uint64_t> qword_of(const Value& value);

/// Converts UTF-16LE bytes to UTF-8, NULs included; a lone surrogate becomes U+FFFD and an odd
/// last byte is dropped.
std::string utf16_to_utf8(std::span<const std::uint8_t> utf16le);
/// Converts UTF-8 to UTF-16LE bytes without adding a NUL; invalid sequences become U+FFFD.
std::vector<std::uint8_t> utf8_to_utf16(std::string_view utf8);

/// The type's Windows name ("REG_SZ", "REG_DWORD_BIG_ENDIAN", ...).
std::string_view type_name(ValueType type);
/// The type named by its Windows name, compared without regard to ASCII case.
std::optional<ValueType> type_from_name(std::string_view name);

} // namespace platform::registry
