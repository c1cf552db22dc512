/*
 * Pins the exact bytes that registry values are stored as, and what comes back when they are read.
 * The builders are checked against literal byte lists, so an encoder and a decoder that share a
 * mistake cannot hide it from each other. Hand-built values then go to the number readers, with
 * wrong lengths and types among them, and broken UTF-16 and UTF-8 go to the two converters.
 */
#include "platform/registry/value.h"

#include <gtest/gtest.h>

namespace platform::registry {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Value, TextIsStoredAsUtf16WithOneNul) {
    EXPECT_EQ(string_value("A\xC3\xA9").data, (Bytes{0x41, 0, 0xE9, 0, 0, 0}));
    EXPECT_EQ(string_value("").data, (Bytes{0, 0}));
    EXPECT_EQ(string_value("%APPDATA%", ValueType::expand_sz).type, ValueType::expand_sz);
    // U+1F3AE needs a surrogate pair.
    EXPECT_EQ(string_value("\xF0\x9F\x8E\xAE").data, (Bytes{0x3C, 0xD8, 0xAE, 0xDF, 0, 0}));
}

TEST(Value, MultiStringEndsEachStringAndTheListWithNul) {
    // The empty middle string adds just its own NUL, so two NULs in a row can occur inside the
    // data: a, NUL, NUL, b, c, NUL, then the NUL that ends the list.
    const std::vector<std::string> strings{"a", "", "bc"};
    EXPECT_EQ(multi_string_value(strings).data,
              (Bytes{'a', 0, 0, 0, 0, 0, 'b', 0, 'c', 0, 0, 0, 0, 0}));
    // With no strings, the list's closing NUL is all that remains.
    EXPECT_EQ(multi_string_value({}).data, (Bytes{0, 0}));
}

TEST(Value, NumbersUseTheirTypesByteOrder) {
    EXPECT_EQ(dword_value(0x01020304).data, (Bytes{4, 3, 2, 1}));
    EXPECT_EQ(dword_big_endian_value(0x01020304).data, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(qword_value(0x0102030405060708).data, (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));

    EXPECT_EQ(dword_of({ValueType::dword_big_endian, {0, 0, 0, 1}}), 1u);
    EXPECT_EQ(dword_of({ValueType::dword, {1, 0, 0, 0}}), 1u);
    // Three bytes are refused, not padded to four.
    EXPECT_EQ(dword_of({ValueType::dword, {1, 0, 0}}), std::nullopt);
    EXPECT_EQ(dword_of({ValueType::binary, {1, 0, 0, 0}}), std::nullopt);
    // "1" is stored as 31 00 00 00, exactly four bytes, so the type alone tells it from a DWORD.
    EXPECT_EQ(dword_of(string_value("1")), std::nullopt);
    EXPECT_EQ(qword_of(qword_value(~0ull)), ~0ull);
    EXPECT_EQ(qword_of(dword_value(1)), std::nullopt);
}

TEST(Value, Utf16DecodingReplacesLoneSurrogatesAndKeepsNuls) {
    struct Case {
        Bytes utf16;
        std::string utf8;
    };
    // A high surrogate before "x" is replaced and the "x" survives; a low one before a high one
    // gives two replacements, since that order forms no pair. The explicit length 3 keeps the text
    // after the NUL, where a plain literal would end.
    const Case cases[] = {
        {{'a', 0, 0, 0, 'b', 0}, std::string("a\0b", 3)},
        {{0x3C, 0xD8, 0xAE, 0xDF}, "\xF0\x9F\x8E\xAE"},
        {{0x3C, 0xD8, 'x', 0}, "\xEF\xBF\xBDx"},
        {{0xAE, 0xDF, 0x3C, 0xD8}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {{'a', 0, 'b'}, "a"},
        {{0xAC, 0x20}, "\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16_to_utf8(c.utf16), c.utf8);
    }
}

TEST(Value, InvalidUtf8IsStoredAsReplacementCharacters) {
    const Bytes replacement{0xFD, 0xFF};
    EXPECT_EQ(utf8_to_utf16("\xFF"), replacement);
    // ED A0 80 would encode the surrogate D800, so none of it is accepted and each byte gets its
    // own U+FFFD. E2 82 below is a valid start cut short and gets one for both bytes.
    EXPECT_EQ(utf8_to_utf16("\xED\xA0\x80"), (Bytes{0xFD, 0xFF, 0xFD, 0xFF, 0xFD, 0xFF}));
    EXPECT_EQ(utf8_to_utf16("\xE2\x82"), replacement);
    EXPECT_EQ(utf8_to_utf16("\xC0\xAF"), (Bytes{0xFD, 0xFF, 0xFD, 0xFF}));
    EXPECT_EQ(utf16_to_utf8(utf8_to_utf16("Caf\xC3\xA9 \xE2\x82\xAC")), "Caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(Value, TypeNamesRoundTripWithoutRegardToCase) {
    for (auto type : {ValueType::sz, ValueType::expand_sz, ValueType::multi_sz, ValueType::dword,
                      ValueType::dword_big_endian, ValueType::qword, ValueType::binary}) {
        EXPECT_EQ(type_from_name(type_name(type)), type);
    }
    EXPECT_EQ(type_from_name("reg_dword"), ValueType::dword);
    EXPECT_EQ(type_from_name("REG_WORD"), std::nullopt);
    EXPECT_EQ(type_name(ValueType::dword_big_endian), "REG_DWORD_BIG_ENDIAN");
}

} // namespace
} // namespace platform::registry
