/*
 * Tests the conversion on values built in memory, then both ways of reading a stored value. The
 * conversion table needs no registry; the reading test uses the ScratchMachine fixture and checks
 * that each kind of failure comes back as an absent text.
 */
#include "companion/src/games/registry_text.h"
#include "companion/src/games/test_fixture.h"

#include <vector>

namespace tindleway::games {
namespace {

namespace registry = platform::registry;
using registry::ValueType;

// Stores each unit low byte first, as registry text is laid out, and adds no terminator: u"x"
// becomes the two bytes 0x78 and 0x00. Units are not checked, so a lone surrogate can be stored
// too.
registry::Value utf16_value(ValueType type, std::u16string_view units) {
    registry::Value value{type, {}};
    for (const char16_t unit : units) {
        value.data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        value.data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return value;
}

TEST(RegistryText, ReadsTheThreeTextTypesAndNothingElse) {
    struct Case {
        const char* what;
        registry::Value value;
        std::optional<std::string> expected;
    };
    const std::vector<std::string> strings{"one", "two"};
    // The inner NUL of an sz value stays, since only multi_sz has its NULs replaced. A lone
    // surrogate turns into U+FFFD instead of failing the whole value. The binary and none rows
    // hold the bytes of a valid UTF-16 "a", so it is the type alone that refuses them.
    const Case cases[] = {
        {"sz", registry::string_value("C:\\Steam"), "C:\\Steam"},
        {"expand_sz kept as stored",
         registry::string_value("%LOCALAPPDATA%\\x", ValueType::expand_sz), "%LOCALAPPDATA%\\x"},
        {"multi_sz", registry::multi_string_value(strings), "one\ntwo"},
        {"empty sz", registry::string_value(""), ""},
        {"no data", registry::Value{ValueType::sz, {}}, ""},
        {"several trailing NULs", utf16_value(ValueType::sz, u"ab\0\0\0"), "ab"},
        {"inner NUL of sz kept", utf16_value(ValueType::sz, std::u16string_view(u"a\0b", 3)),
         std::string("a\0b", 3)},
        {"lone surrogate", utf16_value(ValueType::sz, u"a\xD800"), "a\uFFFD"},
        {"non-ASCII", registry::string_value("D:\\Spi\u00E9le"), "D:\\Spi\u00E9le"},
        {"dword", registry::dword_value(1), std::nullopt},
        {"qword", registry::qword_value(1), std::nullopt},
        {"binary", registry::Value{ValueType::binary, {'a', 0}}, std::nullopt},
        {"none", registry::Value{ValueType::none, {'a', 0}}, std::nullopt},
        {"link", utf16_value(ValueType::link, u"x"), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry_text(c.value), c.expected) << c.what;
    }
}

using RegistryTextRead = ScratchMachine;

TEST_F(RegistryTextRead, ReadsThroughAKeyOrByPath) {
    using registry::Hive;
    ASSERT_TRUE(registry::set_key_value(Hive::current_user, "Software\\Test", "Text",
                                        registry::string_value("value")));
    ASSERT_TRUE(registry::set_key_value(Hive::current_user, "Software\\Test", "Number",
                                        registry::dword_value(7)));
    // The value was stored as "Text", so this also shows that names match in any case.
    EXPECT_EQ(read_registry_text(Hive::current_user, "Software\\Test", "text"), "value");
    // The value exists but is a number, and the caller cannot tell that from a missing value or a
    // missing key.
    EXPECT_EQ(read_registry_text(Hive::current_user, "Software\\Test", "Number"), std::nullopt);
    EXPECT_EQ(read_registry_text(Hive::current_user, "Software\\Test", "Missing"), std::nullopt);
    EXPECT_EQ(read_registry_text(Hive::current_user, "Software\\Missing", "Text"), std::nullopt);

    const auto key = registry::open_key(Hive::current_user, "Software\\Test");
    ASSERT_TRUE(key);
    EXPECT_EQ(read_registry_text(*key, "Text"), "value");
}

} // namespace
} // namespace tindleway::games
