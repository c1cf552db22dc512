#include "companion/src/build_settings.h"
#include "companion/src/rules/navigation_rules.h"
#include "companion/src/rules/site_address.h"

#include <gtest/gtest.h>
#include <string>

namespace tindleway {
namespace {

platform::url::Url url_of(const std::string& address) {
    auto url = platform::url::parse(address);
    EXPECT_TRUE(url) << address;
    return url ? std::move(*url) : *platform::url::parse("about:invalid");
}

std::string site(std::string_view path) {
    return std::string(build::site) + std::string(path);
}

std::string www_site(std::string_view path) {
    return "https://www." + std::string(*site_address().host()) + std::string(path);
}

const std::string long_link = "https://elsewhere.test/" + std::string(2100, 'a');

TEST(NavigationRules, InPlaceNavigation) {
    // What each window does with an address: load it, or refuse it and perhaps hand it over.
    enum Outcome { load, refuse, hand_over };
    struct Case {
        std::string address;
        Outcome main, chat, toasts;
    };
    const Case cases[] = {
        {site("/"), load, load, refuse},
        {www_site("/app/chat?in=window#x"), load, load, refuse},
        {"about:blank", load, load, refuse},
        {"app://localhost/index.html", load, refuse, load},
        // The local-app host over the network: never local, never asked for, never handed over.
        {"http://app.invalid/index.html", refuse, refuse, refuse},
        {"https://APP.invalid:8443/index.html", refuse, refuse, refuse},
        {"https://elsewhere.test/page", hand_over, hand_over, refuse},
        {"http://" + std::string(*site_address().host()) + "/", hand_over, hand_over, refuse},
        {site(":8443/"), hand_over, hand_over, refuse},
        {"mailto:someone@elsewhere.test", hand_over, hand_over, refuse},
        {long_link, refuse, refuse, refuse},
        {"file:///home/user/dropped.txt", refuse, refuse, refuse},
        {"data:text/html,hi", refuse, refuse, refuse},
        {"steam://run/440", refuse, refuse, refuse},
        {"javascript:alert(1)", refuse, refuse, refuse},
    };
    const auto outcome_of = [](const NavigationDecision& decision, const platform::url::Url& url) {
        if (decision.allow) {
            EXPECT_FALSE(decision.open_externally) << url.href();
            return load;
        }
        if (decision.open_externally) {
            EXPECT_EQ(*decision.open_externally, url);
            return hand_over;
        }
        return refuse;
    };
    for (const auto& c : cases) {
        const auto url = url_of(c.address);
        EXPECT_EQ(outcome_of(main_on_navigation(url), url), c.main) << "main: " << c.address;
        EXPECT_EQ(outcome_of(chat_on_navigation(url), url), c.chat) << "chat: " << c.address;
        EXPECT_EQ(outcome_of(toasts_on_navigation(url), url), c.toasts) << "toasts: " << c.address;
    }
}

TEST(NavigationRules, MainNewWindowLoadsSameSiteAddressesWholeInMain) {
    const auto same = url_of(www_site("/games?id=1#reviews"));
    const auto action = main_on_new_window(same);
    ASSERT_TRUE(std::holds_alternative<NavigateMain>(action));
    EXPECT_EQ(std::get<NavigateMain>(action).url.href(), same.href());

    const auto foreign = url_of("https://elsewhere.test/page#top");
    const auto handed = main_on_new_window(foreign);
    ASSERT_TRUE(std::holds_alternative<OpenExternally>(handed));
    EXPECT_EQ(std::get<OpenExternally>(handed).url, foreign);

    EXPECT_TRUE(std::holds_alternative<std::monostate>(main_on_new_window(url_of(long_link))));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(main_on_new_window(url_of("file:///x"))));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        main_on_new_window(url_of("app://localhost/index.html"))));
}

TEST(NavigationRules, ChatNewWindowSendsPathAndQueryToMain) {
    struct Case {
        std::string address;
        std::string path;
    };
    const Case cases[] = {
        {site("/profile/ada?tab=friends#top"), "/profile/ada?tab=friends"},
        {site("/profile/ada?#top"), "/profile/ada?"},
        {site("/profile/ada#top"), "/profile/ada"},
        {www_site(""), "/"},
        {site("/" + std::string(600, 'a')), "/" + std::string(600, 'a')},
    };
    for (const auto& c : cases) {
        const auto action = chat_on_new_window(url_of(c.address));
        ASSERT_TRUE(std::holds_alternative<OpenPathInMain>(action)) << c.address;
        EXPECT_EQ(std::get<OpenPathInMain>(action).path, c.path);
    }
    const auto foreign = url_of("https://elsewhere.test/?q");
    const auto handed = chat_on_new_window(foreign);
    ASSERT_TRUE(std::holds_alternative<OpenExternally>(handed));
    EXPECT_EQ(std::get<OpenExternally>(handed).url, foreign);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        chat_on_new_window(url_of("app://localhost/index.html"))));
}

TEST(NavigationRules, DownloadsComeOnlyFromTrustedHosts) {
    const std::string domain(build::product_domain);
    struct Case {
        std::string address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://" + domain + "/file.zip", true},
        {"https://dl." + domain + ":8443/file.zip", true},
        {www_site("/file.zip"), true},
        {"http://dl." + domain + "/file.zip", false},
        {"https://elsewhere.test/file.zip", false},
        {"data:application/octet-stream,abc", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(on_download(DownloadRequested{url_of(c.address)}), c.allowed) << c.address;
    }
    EXPECT_TRUE(on_download(DownloadFinished{}));
}

} // namespace
} // namespace tindleway
