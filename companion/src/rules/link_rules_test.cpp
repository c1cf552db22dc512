#include "companion/src/build_settings.h"
#include "companion/src/rules/link_rules.h"
#include "companion/src/rules/site_address.h"

#include <gtest/gtest.h>
#include <string>

namespace tindleway {
namespace {

struct Case {
    std::string address;
    bool expected;
};

template <typename Rule>
void expect_rule(Rule rule, std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
        const auto url = platform::url::parse(c.address);
        ASSERT_TRUE(url) << c.address;
        EXPECT_EQ(rule(*url), c.expected) << c.address;
    }
}

TEST(LinkRules, IsTrustedDownloadUrl) {
    const std::string domain(build::product_domain);
    const std::string site_host(*site_address().host());
    expect_rule(is_trusted_download_url,
                {
                    {"https://" + domain + "/app/latest.json", true},
                    {"https://dl." + domain + "/package", true},
                    {"https://a.b.c." + domain + ":8443/package", true},
                    {"https://www." + site_host + "/file", true},
                    {"http://" + domain + "/package", false},
                    {"http://dl." + domain + "/package", false},
                    {"ftp://dl." + domain + "/package", false},
                    {"wss://dl." + domain + "/", false},
                    {"https://evil" + domain + "/package", false},
                    {"https://" + domain + ".elsewhere.test/package", false},
                    {"https://elsewhere.test/package", false},
                });
}

TEST(LinkRules, IsExternalOpenable) {
    const std::string prefix = "https://elsewhere.test/";
    expect_rule(is_external_openable, {
                                          {"https://elsewhere.test/page", true},
                                          {"http://elsewhere.test/", true},
                                          {"HTTPS://ELSEWHERE.TEST/", true},
                                          {"mailto:someone@elsewhere.test", true},
                                          {"MailTo:someone@elsewhere.test", true},
                                          {prefix + std::string(2048 - prefix.size(), 'a'), true},
                                          {prefix + std::string(2049 - prefix.size(), 'a'), false},
                                          {"ftp://elsewhere.test/file", false},
                                          {"file:///etc/passwd", false},
                                          {"data:text/html,hello", false},
                                          {"javascript:alert(1)", false},
                                          {"steam://run/440", false},
                                          {"app://localhost/index.html", false},
                                      });
}

TEST(LinkRules, IsAppLocalUrl) {
    expect_rule(is_app_local_url, {
                                      {"app://localhost/index.html", true},
                                      {"APP://localhost/toast.html?x#y", true},
                                      {"app://other/index.html", true},
                                      {"http://app.invalid/index.html", false},
                                      {"https://app.invalid:8443/any/path", false},
                                      {"wss://app.invalid/", false},
                                      {"ftp://app.invalid/", false},
                                      {"sc://app.invalid/", false},
                                      {"https://localhost/index.html", false},
                                      {"https://app.invalid.elsewhere.test/", false},
                                      {"https://www.app.invalid/", false},
                                  });
}

} // namespace
} // namespace tindleway
