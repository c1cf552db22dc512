/*
 * Feeds payload texts to deep_link_listener() and compares the links it hands on, with no app or
 * window involved.
 */
#include "companion/src/startup/deep_links.h"

#include <gtest/gtest.h>
#include <vector>

namespace tindleway {
namespace {

std::vector<std::string> heard_links(std::string_view payload) {
    std::vector<std::string> heard;
    // The listener calls back before it returns, so capturing the local vector by reference is
    // sound.
    deep_link_listener(payload,
                       [&](const platform::url::Url& link) { heard.emplace_back(link.href()); });
    return heard;
}

TEST(DeepLinkListener, HandsOnEveryLinkOfAWellFormedPayloadOrNone) {
    using Links = std::vector<std::string>;
    struct Case {
        std::string_view payload;
        Links links;
    };
    // The second row shows that parsing lowercases the scheme and that the listener passes on
    // links of other schemes too. In the mixed rows a good link precedes the bad entry, so handing
    // links on one by one would fail them.
    const Case cases[] = {
        {R"(["tindleway://open/app/x?y=1#z"])", {"tindleway://open/app/x?y=1#z"}},
        {R"(["tindleway://signin?code=a", "TINDLEWAY://open", "https://tindleway.test/"])",
         {"tindleway://signin?code=a", "tindleway://open", "https://tindleway.test/"}},
        {R"([])", {}},
        {R"(["tindleway://open", "not a link"])", {}},
        {R"(["tindleway://open", ""])", {}},
        {R"(["tindleway://open", 5])", {}},
        {R"(["tindleway://open", null])", {}},
        {R"(["tindleway://open", ["tindleway://open"]])", {}},
        {R"("tindleway://open")", {}},
        {R"({"url": "tindleway://open"})", {}},
        {R"(["tindleway://open")", {}},
        {"", {}},
        {"null", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(heard_links(c.payload), c.links) << c.payload;
    }
}

} // namespace
} // namespace tindleway
