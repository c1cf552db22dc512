#include "companion/src/commands/sign_in_commands.h"
#include "platform/crypto/pkce.h"
#include "platform/url/form_urlencoded.h"

#include <gtest/gtest.h>
#include <vector>

namespace tindleway {
namespace {

// Records what the command hands to the browser, and answers as told.
struct RecordingOpener {
    std::vector<std::string> opened;
    std::expected<void, std::string> answer;

    UrlOpener opener() {
        return [this](std::string_view url) {
            opened.emplace_back(url);
            return answer;
        };
    }
};

std::string challenge_of(const std::string& connect) {
    const auto url = platform::url::parse(connect);
    EXPECT_TRUE(url && url->query()) << connect;
    const auto pairs = platform::url::parse_form_urlencoded(url->query().value_or(""));
    EXPECT_EQ(pairs.size(), 1u);
    return pairs.empty() ? "" : pairs[0].value;
}

TEST(ConnectAddress, IsTheSiteConnectPageWithTheChallengeAsItsOnlyQuery) {
    const auto address = connect_address("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->href(), "https://tindleway.test/api/app/connect"
                               "?challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(BeginBrowserSignIn, StoresTheVerifierAndOpensTheConnectPageWithItsChallenge) {
    AppState state;
    RecordingOpener browser;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(begin_browser_sign_in(state, browser.opener()), platform::webview::Answer(nullptr));

    const auto pending = state.pending_sign_in.take();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->verifier.size(), 43u);
    EXPECT_GE(pending->started, before);
    EXPECT_LE(pending->started, std::chrono::steady_clock::now());
    ASSERT_EQ(browser.opened.size(), 1u);
    EXPECT_TRUE(browser.opened[0].starts_with("https://tindleway.test/api/app/connect?challenge="));
    EXPECT_EQ(challenge_of(browser.opened[0]), platform::crypto::pkce_challenge(pending->verifier));
}

TEST(BeginBrowserSignIn, ASecondBeginReplacesTheFirstVerifier) {
    AppState state;
    RecordingOpener browser;
    (void)begin_browser_sign_in(state, browser.opener());
    const auto first = state.pending_sign_in.read([](const auto& p) { return p->verifier; });
    (void)begin_browser_sign_in(state, browser.opener());
    const auto second = state.pending_sign_in.take();
    ASSERT_TRUE(second);
    EXPECT_NE(second->verifier, first);
    ASSERT_EQ(browser.opened.size(), 2u);
    EXPECT_EQ(challenge_of(browser.opened[1]), platform::crypto::pkce_challenge(second->verifier));
}

TEST(BeginBrowserSignIn, ABrowserThatCannotStartRejectsWithItsTextAndKeepsTheSignInPending) {
    AppState state;
    RecordingOpener browser{{}, std::unexpected(std::string("no handler for https"))};
    EXPECT_EQ(begin_browser_sign_in(state, browser.opener()),
              platform::webview::Answer(std::unexpected(std::string("no handler for https"))));
    EXPECT_TRUE(state.pending_sign_in.take());
}

TEST(TakeSignIn, AnswersTheResultOnceThenNull) {
    AppState state;
    EXPECT_EQ(take_sign_in(state), platform::webview::Answer(nullptr));
    state.sign_in_result.replace(SignInResult{"abc", "the-verifier"});
    const auto answer = take_sign_in(state);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->dump(), R"({"code":"abc","verifier":"the-verifier"})");
    EXPECT_EQ(take_sign_in(state), platform::webview::Answer(nullptr));
}

} // namespace
} // namespace tindleway
