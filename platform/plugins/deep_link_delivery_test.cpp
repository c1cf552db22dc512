/*
 * These tests feed argument lists to a DeepLinkDelivery built for one scheme and check two
 * results: the links it holds as current and the payloads its listeners hear. Arguments enter
 * either as those of this process's start, which change the current links silently, or as those
 * handed over later, which also call the listeners. The last test checks the payload text by
 * itself.
 */
#include "platform/plugins/deep_link_delivery.h"

#include <gtest/gtest.h>

namespace platform::plugins {
namespace {

using Arguments = std::vector<std::string>;

std::vector<std::string> hrefs(const std::vector<platform::url::Url>& links) {
    std::vector<std::string> texts;
    for (const auto& link : links) {
        texts.emplace_back(link.href());
    }
    return texts;
}

TEST(DeepLinkDelivery, StartArgumentsGiveTheCurrentLinkAndTellNoListener) {
    DeepLinkDelivery delivery({"tindleway"});
    int heard = 0;
    delivery.listen([&](const std::string&) { ++heard; });
    delivery.read_start_arguments(Arguments{"/opt/app", "--minimized"});
    // An option after the program path is no link, so nothing becomes current.
    EXPECT_TRUE(delivery.current_links().empty());
    delivery.read_start_arguments(Arguments{"/opt/app", "tindleway://open/app/x?y=1#z"});
    EXPECT_EQ(hrefs(delivery.current_links()),
              (std::vector<std::string>{"tindleway://open/app/x?y=1#z"}));
    EXPECT_EQ(heard, 0);
}

TEST(DeepLinkDelivery, AHandedOverLinkBecomesCurrentAndReachesEachListenerAsAPayload) {
    DeepLinkDelivery delivery({"tindleway"});
    std::vector<std::string> heard;
    delivery.listen([&](const std::string& payload) { heard.push_back("first " + payload); });
    const auto second =
        delivery.listen([&](const std::string& payload) { heard.push_back("second " + payload); });

    delivery.receive_arguments(Arguments{"/opt/app", "tindleway://signin?code=abc"});
    EXPECT_EQ(heard, (std::vector<std::string>{R"(first ["tindleway://signin?code=abc"])",
                                               R"(second ["tindleway://signin?code=abc"])"}));
    EXPECT_EQ(hrefs(delivery.current_links()),
              (std::vector<std::string>{"tindleway://signin?code=abc"}));

    heard.clear();
    delivery.unlisten(second);
    delivery.receive_arguments(Arguments{"/opt/app"});
    // A link with a further argument beside it is not taken; neither is a bare program path nor a
    // link of another scheme.
    delivery.receive_arguments(Arguments{"/opt/app", "tindleway://open", "--minimized"});
    delivery.receive_arguments(Arguments{"/opt/app", "https://tindleway.test/"});
    EXPECT_TRUE(heard.empty());
    // The first listener still hears this one, so the silence above came from the arguments and
    // not from unlisten. The quotes arrive escaped, as JSON needs.
    delivery.receive_arguments(Arguments{"/opt/app", "tindleway:\"quoted\""});
    EXPECT_EQ(heard, (std::vector<std::string>{R"(first ["tindleway:\"quoted\""])"}));
}

TEST(DeepLinkDelivery, AListenerMayStopListeningWhileItIsCalled) {
    DeepLinkDelivery delivery({"tindleway"});
    int heard = 0;
    // Declared before the lambda that captures it by reference; listen fills it in before any link
    // arrives.
    DeepLinkDelivery::ListenerId id = 0;
    id = delivery.listen([&](const std::string&) {
        ++heard;
        delivery.unlisten(id);
        // The current links are already updated when a listener runs, and remain readable after it
        // has removed itself.
        EXPECT_EQ(delivery.current_links().size(), 1u);
    });
    delivery.receive_arguments(Arguments{"/opt/app", "tindleway://open"});
    delivery.receive_arguments(Arguments{"/opt/app", "tindleway://open"});
    EXPECT_EQ(heard, 1);
}

TEST(DeepLinkDelivery, PayloadIsAJsonArrayOfTheLinkTexts) {
    EXPECT_EQ(deep_link_payload({}), "[]");
    auto link = platform::url::parse("tindleway://open/a b");
    // Stops the test here on a failed parse, since the next line dereferences the result.
    ASSERT_TRUE(link);
    EXPECT_EQ(deep_link_payload(std::span(&*link, 1)), R"(["tindleway://open/a%20b"])");
}

} // namespace
} // namespace platform::plugins
