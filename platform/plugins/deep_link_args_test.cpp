/*
 * Feeds whole command lines, program path first, to deep_link_from_arguments and compares the
 * link's href, or the absence of a link, with the table.
 */
#include "platform/plugins/deep_link_args.h"

#include <gtest/gtest.h>
#include <vector>

namespace platform::plugins {
namespace {

struct ArgumentsCase {
    std::vector<std::string> arguments;
    // The expected href, or nullopt when the line delivers no link.
    std::optional<std::string> link;
};

TEST(DeepLinkArguments, OnlyASingleUrlOnAConfiguredSchemeIsALink) {
    const std::vector<std::string> schemes = {"tindleway", "Other-App"};
    // Expected links are in the parser's normalised form, so the scheme is in lower case and
    // surrounding spaces are gone. The bare word "tindleway" and the file path have no scheme and
    // do not parse, while "tindleway2" parses but matches no configured scheme in full.
    const ArgumentsCase cases[] = {
        {{"/opt/app", "tindleway://open?path=/friends"}, "tindleway://open?path=/friends"},
        {{"/opt/app", "tindleway://signin?code=abc#x"}, "tindleway://signin?code=abc#x"},
        {{"/opt/app", "TINDLEWAY://open"}, "tindleway://open"},
        {{"/opt/app", "other-app:thing"}, "other-app:thing"},
        {{"/opt/app", " tindleway://open "}, "tindleway://open"},
        {{"/opt/app"}, std::nullopt},
        {{}, std::nullopt},
        {{"/opt/app", "--minimized"}, std::nullopt},
        {{"/opt/app", "tindleway://open", "--minimized"}, std::nullopt},
        {{"/opt/app", "--minimized", "tindleway://open"}, std::nullopt},
        {{"/opt/app", "https://tindleway.test/"}, std::nullopt},
        {{"/opt/app", "tindleway2://open"}, std::nullopt},
        {{"/opt/app", "tindleway"}, std::nullopt},
        {{"/opt/app", "/home/user/tindleway://open"}, std::nullopt},
        {{"/opt/app", ""}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto link = deep_link_from_arguments(c.arguments, schemes);
        // Fatal, so that the expected link is known to hold a value when it is read below. The
        // message tests the size because some lines have no second argument.
        ASSERT_EQ(link.has_value(), c.link.has_value())
            << (c.arguments.size() > 1 ? c.arguments[1] : "(no argument)");
        if (link) {
            EXPECT_EQ(link->href(), *c.link);
        }
    }
}

TEST(DeepLinkArguments, WithoutConfiguredSchemesNothingIsALink) {
    const std::vector<std::string> arguments = {"/opt/app", "tindleway://open"};
    // The same kind of link is accepted above, so it is the empty scheme list that refuses it.
    EXPECT_EQ(deep_link_from_arguments(arguments, {}), std::nullopt);
}

} // namespace
} // namespace platform::plugins
