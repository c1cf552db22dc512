/*
 * Runs the URL parser over two JSON tables of cases and checks the results against the recorded
 * ones. Both tests load an array, skip entries that are not objects, count the rest, parse each
 * input, then either require failure or compare parts of the URL. Mismatches are recorded without
 * stopping the loop, and a minimum count at the end keeps a missing or shortened table from
 * passing.
 */
#include "platform/url/url.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace platform::url {
namespace {

// A file that cannot be opened records a failure and yields an empty array, so the caller's loop
// does nothing and its count check fails as well.
nlohmann::json read_data(const std::string& name) {
    const std::string path = std::string(WPT_URL_DATA_DIR) + "/" + name;
    std::ifstream file(path);
    if (!file) {
        ADD_FAILURE() << "missing test data " << path;
        return nlohmann::json::array();
    }
    return nlohmann::json::parse(file);
}

std::string printable(std::string_view text) {
    std::string out;
    // Reading bytes as unsigned keeps those from 0x80 up out of the control range, so UTF-8 text
    // passes through unchanged, while 0x1F becomes "\x1F" from its two halves, 1 and F.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            constexpr std::string_view hex = "0123456789ABCDEF";
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// The URL's parts as the URL interface names them.
std::map<std::string, std::string> interface_parts(const Url& url) {
    // Absent and empty parts both become an empty string, so a bare "?" or "#" adds nothing: query
    // "a=1" gives search "?a=1", query "" gives "".
    const auto host = url.host().value_or("");
    const auto port = url.port() ? std::to_string(*url.port()) : std::string();
    const auto query = url.query().value_or("");
    const auto fragment = url.fragment().value_or("");
    return {
        {"href", std::string(url.href())},
        {"protocol", std::string(url.scheme()) + ":"},
        {"username", std::string(url.username())},
        {"password", std::string(url.password())},
        {"host", std::string(host) + (port.empty() ? "" : ":" + port)},
        {"hostname", std::string(host)},
        {"port", port},
        {"pathname", std::string(url.path())},
        {"search", query.empty() ? "" : "?" + std::string(query)},
        {"hash", fragment.empty() ? "" : "#" + std::string(fragment)},
        {"origin", url.origin()},
    };
}

TEST(WebPlatformTests, UrlTestData) {
    const auto data = read_data("urltestdata.json");
    std::size_t cases = 0;
    for (const auto& test : data) {
        if (!test.is_object()) {
            continue;
        }
        ++cases;
        const auto input = test.at("input").get<std::string>();
        // Declared outside the branch because the parse below takes a pointer to it; it stays
        // empty when the case has a null base.
        std::optional<Url> base;
        if (!test.at("base").is_null()) {
            auto parsed_base = parse(test.at("base").get<std::string>());
            if (!parsed_base) {
                EXPECT_TRUE(test.value("failure", false))
                    << "base of " << printable(input) << " fails: " << parsed_base.error();
                continue;
            }
            base = std::move(*parsed_base);
        }
        const auto url = parse(input, base ? &*base : nullptr);
        if (test.value("failure", false)) {
            EXPECT_FALSE(url) << printable(input) << " parses as " << printable(url->href());
            continue;
        }
        if (!url) {
            ADD_FAILURE() << printable(input) << " fails: " << url.error();
            continue;
        }
        for (const auto& [name, value] : interface_parts(*url)) {
            // A case need not list every part; those it leaves out are not compared.
            if (test.contains(name)) {
                EXPECT_EQ(printable(value), printable(test.at(name).get<std::string>()))
                    << name << " of " << printable(input);
            }
        }
    }
    EXPECT_GT(cases, 800u);
}

TEST(WebPlatformTests, ToAscii) {
    const auto data = read_data("toascii.json");
    std::size_t cases = 0;
    for (const auto& test : data) {
        if (!test.is_object()) {
            continue;
        }
        ++cases;
        const auto input = test.at("input").get<std::string>();
        // The input is placed where the host belongs, with a known path after it. Checking that
        // the path is still "/x" shows that no part of the input spilled out of the host.
        const auto url = parse("https://" + input + "/x");
        if (test.at("output").is_null()) {
            EXPECT_FALSE(url) << printable(input) << " parses as " << printable(url->href());
            continue;
        }
        const auto output = test.at("output").get<std::string>();
        if (!url) {
            ADD_FAILURE() << printable(input) << " fails: " << url.error();
            continue;
        }
        EXPECT_EQ(url->host().value_or(""), output) << printable(input);
        EXPECT_EQ(url->path(), "/x") << printable(input);
        EXPECT_EQ(url->href(), "https://" + output + "/x") << printable(input);
    }
    EXPECT_GT(cases, 50u);
}

} // namespace
} // namespace platform::url
