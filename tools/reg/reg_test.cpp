/*
 * Checks the argument parser, the conversion of /d data and the output formatting without calling
 * any function that opens or changes a registry key. The parser tests go through parse() or
 * command_of(), while the data tests fill in a RegCommand by hand, so a parser fault cannot hide a
 * conversion fault. Most tests loop over a table of cases and attach the input to the failure
 * message. Error texts and output lines are compared whole, including spacing and the closing
 * \r\n.
 */
#include "tools/reg/reg_arguments.h"
#include "tools/reg/reg_data.h"
#include "tools/reg/reg_output.h"

#include <gtest/gtest.h>

namespace reg_tool {
namespace {

using platform::registry::Hive;
using platform::registry::Value;
using platform::registry::ValueType;

std::expected<std::variant<RegCommand, Usage>, std::string>
parse(std::initializer_list<std::string_view> arguments) {
    // The span only points at the caller's list and copies nothing, so the list has to outlive the
    // call.
    return parse_arguments(std::span(arguments.begin(), arguments.size()));
}

// For input that must parse into a command. On a parse error it records a failure and returns a
// default RegCommand, so the calling test carries on and its later checks may fail as well.
RegCommand command_of(std::initializer_list<std::string_view> arguments) {
    auto parsed = parse(arguments);
    // error() may be read only when parsing failed, hence the conditional in the message.
    EXPECT_TRUE(parsed && std::holds_alternative<RegCommand>(*parsed))
        << (parsed ? "" : parsed.error());
    return parsed ? std::get<RegCommand>(*parsed) : RegCommand{};
}

TEST(RegArguments, KeyNamesTakeShortAndLongHiveNames) {
    struct Case {
        std::string_view key;
        Hive hive;
        std::string_view path, full_name;
    };
    // Hive names match in any letter case and come back in their long form, while the path keeps
    // its case. A trailing backslash is dropped, so "HkCr\steam\" gives the path "steam", and a
    // hive alone gives an empty path.
    const Case cases[] = {
        {"HKCU\\Software\\Valve", Hive::current_user, "Software\\Valve",
         "HKEY_CURRENT_USER\\Software\\Valve"},
        {"hkey_current_user\\Software", Hive::current_user, "Software",
         "HKEY_CURRENT_USER\\Software"},
        {"HKLM\\SOFTWARE\\WOW6432Node", Hive::local_machine, "SOFTWARE\\WOW6432Node",
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node"},
        {"HKEY_LOCAL_MACHINE", Hive::local_machine, "", "HKEY_LOCAL_MACHINE"},
        {"HkCr\\steam\\", Hive::classes_root, "steam", "HKEY_CLASSES_ROOT\\steam"},
        {"HKEY_CLASSES_ROOT\\roblox-player", Hive::classes_root, "roblox-player",
         "HKEY_CLASSES_ROOT\\roblox-player"},
    };
    for (const auto& c : cases) {
        // The /v is there because a query without a value name is refused.
        const auto command = command_of({"query", c.key, "/v", "x"});
        EXPECT_EQ(command.hive, c.hive) << c.key;
        EXPECT_EQ(command.path, c.path) << c.key;
        EXPECT_EQ(full_key_name(command), c.full_name) << c.key;
    }
}

TEST(RegArguments, ReadsTheOptionsOfEachOperation) {
    // Operation, options and type name are accepted in any letter case, and the quotes inside the
    // /d text stay part of the data.
    auto add = command_of({"ADD", "HKCU\\Run", "/V", "Tindleway", "/t", "reg_expand_sz", "/d",
                           "\"/opt/t w\" --minimized", "/F"});
    EXPECT_EQ(add.operation, Operation::add);
    EXPECT_EQ(add.value_name, "Tindleway");
    EXPECT_EQ(add.type, ValueType::expand_sz);
    EXPECT_EQ(add.data, "\"/opt/t w\" --minimized");
    EXPECT_TRUE(add.force);

    // /ve yields an empty name, not an unset one; the delete below, with neither /v nor /ve,
    // yields nullopt and so targets the whole key.
    auto query = command_of({"query", "HKCU\\Run", "/ve"});
    EXPECT_EQ(query.value_name, "");
    EXPECT_FALSE(query.force);

    auto remove = command_of({"delete", "HKCU\\Run", "/f"});
    EXPECT_EQ(remove.operation, Operation::remove);
    EXPECT_EQ(remove.value_name, std::nullopt);

    auto multi =
        command_of({"add", "HKCU\\x", "/v", "m", "/t", "REG_MULTI_SZ", "/s", ",", "/d", "a,b"});
    EXPECT_EQ(multi.separator, ',');
    EXPECT_EQ(multi.type, ValueType::multi_sz);
    // Without /t the type falls back to REG_SZ.
    EXPECT_EQ(command_of({"add", "HKCU\\x", "/v", "s"}).type, ValueType::sz);
}

TEST(RegArguments, RefusesWhatWindowsToolRefuses) {
    const std::string syntax = "ERROR: Invalid syntax.\r\n";
    struct Case {
        std::initializer_list<std::string_view> arguments;
        std::string error;
    };
    // The usage hint names the operation once that is known, and stays general for no arguments or
    // an unknown operation such as "copy". The add cases show that /d needs a value name, that /s
    // is refused without REG_MULTI_SZ, and that the separator must be a single character. An
    // unaccepted hive such as HKU gets the key name error instead of the syntax one.
    const Case cases[] = {
        {{}, syntax + "Type \"REG /?\" for usage.\r\n"},
        {{"copy", "HKCU\\x"}, syntax + "Type \"REG /?\" for usage.\r\n"},
        {{"query"}, syntax + "Type \"REG QUERY /?\" for usage.\r\n"},
        {{"query", "HKCU\\x"}, syntax + "Type \"REG QUERY /?\" for usage.\r\n"},
        {{"query", "HKCU\\x", "/v"}, syntax + "Type \"REG QUERY /?\" for usage.\r\n"},
        {{"query", "HKCU\\x", "/v", "a", "/ve"}, syntax + "Type \"REG QUERY /?\" for usage.\r\n"},
        {{"query", "HKCU\\x", "/v", "a", "/f"}, syntax + "Type \"REG QUERY /?\" for usage.\r\n"},
        {{"query", "HKCU\\x", "/v", "a", "extra"}, syntax + "Type \"REG QUERY /?\" for usage.\r\n"},
        {{"add", "HKCU\\x", "/v", "a", "/t", "REG_TEXT"},
         syntax + "Type \"REG ADD /?\" for usage.\r\n"},
        {{"add", "HKCU\\x", "/d", "data"}, syntax + "Type \"REG ADD /?\" for usage.\r\n"},
        {{"add", "HKCU\\x", "/v", "a", "/s", ","}, syntax + "Type \"REG ADD /?\" for usage.\r\n"},
        {{"add", "HKCU\\x", "/v", "a", "/t", "REG_MULTI_SZ", "/s", ",,"},
         syntax + "Type \"REG ADD /?\" for usage.\r\n"},
        {{"delete", "HKCU\\x", "/t", "REG_SZ"}, syntax + "Type \"REG DELETE /?\" for usage.\r\n"},
        {{"query", "HKU\\x", "/v", "a"},
         "ERROR: Invalid key name.\r\nType \"REG QUERY /?\" for usage.\r\n"},
        {{"add", "Software\\x", "/v", "a"},
         "ERROR: Invalid key name.\r\nType \"REG ADD /?\" for usage.\r\n"},
    };
    for (const auto& c : cases) {
        auto parsed = parse(c.arguments);
        // Has to be an ASSERT, since reading error() from a successful parse is undefined.
        ASSERT_FALSE(parsed) << c.error;
        EXPECT_EQ(parsed.error(), c.error);
    }
    // Asking for help is a successful parse that holds Usage instead of a command.
    auto usage = parse({"/?"});
    ASSERT_TRUE(usage);
    EXPECT_TRUE(std::holds_alternative<Usage>(*usage));
}

TEST(RegData, TurnsTheDataArgumentIntoTheValue) {
    using platform::registry::dword_value;
    struct Case {
        ValueType type;
        std::string_view data;
        Value value;
    };
    // The trailing separator in "a\0b c\0" yields a third, empty string. That \0 is a backslash
    // and a zero typed as two characters, not a NUL.
    const std::vector<std::string> parts{"a", "b c", ""};
    // Empty dword data means 0, and 0x1F is 16 + 15 = 31. The largest value of each width must
    // still fit: 4294967295 is 0xFFFFFFFF. Binary data is read two hex digits at a time in either
    // case, so "00fFA0" becomes the bytes 0, 0xFF and 0xA0.
    const Case cases[] = {
        {ValueType::sz, "\"C:\\x y\"", platform::registry::string_value("\"C:\\x y\"")},
        {ValueType::expand_sz, "%HOME%",
         platform::registry::string_value("%HOME%", ValueType::expand_sz)},
        {ValueType::multi_sz, "a\\0b c\\0", platform::registry::multi_string_value(parts)},
        {ValueType::dword, "", dword_value(0)},
        {ValueType::dword, "4294967295", dword_value(0xFFFFFFFF)},
        {ValueType::dword, "0x1F", dword_value(31)},
        {ValueType::dword_big_endian, "1", platform::registry::dword_big_endian_value(1)},
        {ValueType::qword, "0xffffffffffffffff", platform::registry::qword_value(~0ull)},
        {ValueType::binary, "00fFA0", Value{ValueType::binary, {0, 0xFF, 0xA0}}},
    };
    for (const auto& c : cases) {
        RegCommand command;
        command.type = c.type;
        command.data = c.data;
        // Comparing the expected object directly is enough: one that holds an error is unequal to
        // any Value.
        EXPECT_EQ(value_from_data(command), c.value) << c.data;
    }
}

TEST(RegData, RefusesNumbersAndBytesThatDoNotParse) {
    // 4294967296 is 2^32 and 18446744073709551616 is 2^64, each one past its type's maximum. "0x"
    // has no digits, "12a" has a trailing letter, "abc" has an odd number of hex digits and "zz"
    // has none. All of them share one message, even the binary ones.
    for (auto [type, data] : std::initializer_list<std::pair<ValueType, std::string_view>>{
             {ValueType::dword, "4294967296"},
             {ValueType::dword, "-1"},
             {ValueType::dword, "0x"},
             {ValueType::dword, "12a"},
             {ValueType::qword, "18446744073709551616"},
             {ValueType::binary, "abc"},
             {ValueType::binary, "zz"},
         }) {
        RegCommand command;
        command.type = type;
        command.data = data;
        auto value = value_from_data(command);
        ASSERT_FALSE(value) << data;
        EXPECT_EQ(value.error(), "ERROR: Invalid syntax. Specify valid numeric value for "
                                 "'/d'.\r\nType \"REG ADD /?\" for usage.\r\n");
    }
}

TEST(RegOutput, ShowsEachTypeAsWindowsToolDoes) {
    using namespace platform::registry;
    const std::vector<std::string> parts{"one", "two"};
    struct Case {
        Value value;
        std::string_view line;
    };
    // The hand-built values cover irregular data. In {'a', 0, 0, 0, 'b', 0}, two bytes per
    // character, the text stops at the NUL after "a"; {'a', 0} has no terminator and still shows
    // "a". A dword of only two bytes is shown as raw bytes, 0102, instead of a number. Numbers
    // print as lowercase hex without padding, binary as uppercase pairs, and empty data keeps the
    // four spaces after the type.
    const Case cases[] = {
        {string_value("C:\\Program Files\\x"), "    n    REG_SZ    C:\\Program Files\\x\r\n"},
        {string_value(""), "    n    REG_SZ    \r\n"},
        {Value{ValueType::sz, {'a', 0, 0, 0, 'b', 0}}, "    n    REG_SZ    a\r\n"},
        {Value{ValueType::sz, {'a', 0}}, "    n    REG_SZ    a\r\n"},
        {string_value("%TEMP%", ValueType::expand_sz), "    n    REG_EXPAND_SZ    %TEMP%\r\n"},
        {multi_string_value(parts), "    n    REG_MULTI_SZ    one\\0two\r\n"},
        {dword_value(0), "    n    REG_DWORD    0x0\r\n"},
        {dword_value(0xABCDEF01), "    n    REG_DWORD    0xabcdef01\r\n"},
        {dword_big_endian_value(1), "    n    REG_DWORD_BIG_ENDIAN    0x1\r\n"},
        {qword_value(0x100000000), "    n    REG_QWORD    0x100000000\r\n"},
        {binary_value(std::vector<std::uint8_t>{0x0A, 0xFF}), "    n    REG_BINARY    0AFF\r\n"},
        {Value{ValueType::dword, {1, 2}}, "    n    REG_DWORD    0102\r\n"},
        {Value{ValueType::none, {}}, "    n    REG_NONE    \r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(value_line("n", c.value), c.line);
    }
    EXPECT_EQ(value_line("", string_value("x")), "    (Default)    REG_SZ    x\r\n");
    // The value line brings its own line ending, so query_output adds only the blank line before
    // the key and the one after the value.
    EXPECT_EQ(query_output("HKEY_CURRENT_USER\\x", "    a    REG_SZ    b\r\n"),
              "\r\nHKEY_CURRENT_USER\\x\r\n    a    REG_SZ    b\r\n\r\n");
}

} // namespace
} // namespace reg_tool
