/*
 * Compares whole header strings, so directive order, separators and spacing are checked along with
 * the sources. The cases cover a policy with script sources, one without hashes, both fallbacks
 * and an empty policy.
 */
#include "platform/webview/pages/content_security_policy.h"

#include <gtest/gtest.h>

namespace platform::webview {
namespace {

// The single quotes belong to the source expression; the function adds none.
constexpr std::string_view shell_hash = "'sha256-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA='";
constexpr std::string_view toast_hash = "'sha256-BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB='";

TEST(ContentSecurityPolicy, AppendsHashesToScriptSourcesInOrder) {
    std::map<std::string, std::string> policy{
        {"default-src", "'self'"},
        {"script-src", "'self'"},
        {"style-src", "'self' 'unsafe-inline'"},
    };
    // The hashes must keep this order, while the directives are sorted by name.
    std::string_view hashes[] = {shell_hash, toast_hash};
    EXPECT_EQ(content_security_policy(policy, hashes),
              "default-src 'self'; script-src 'self' " + std::string(shell_hash) + " " +
                  std::string(toast_hash) + "; style-src 'self' 'unsafe-inline'");
}

TEST(ContentSecurityPolicy, WithoutHashesTheDirectivesStandAsWritten) {
    std::map<std::string, std::string> policy{{"connect-src", "ipc: https://tindleway.test"},
                                              {"img-src", "'self' data: https:"}};
    // No "script-src" may appear here, since there is nothing to add to it.
    EXPECT_EQ(content_security_policy(policy, {}),
              "connect-src ipc: https://tindleway.test; img-src 'self' data: https:");
}

TEST(ContentSecurityPolicy, MissingScriptSourcesStartFromTheDefaultSources) {
    std::string_view hashes[] = {shell_hash};
    // The default sources are copied, not moved: "default-src" itself stays unchanged.
    EXPECT_EQ(content_security_policy({{"default-src", "'self'"}}, hashes),
              "default-src 'self'; script-src 'self' " + std::string(shell_hash));
    // With no default either, the list starts empty and the hash follows the name after a single
    // space.
    EXPECT_EQ(content_security_policy({{"img-src", "data:"}}, hashes),
              "img-src data:; script-src " + std::string(shell_hash));
}

TEST(ContentSecurityPolicy, NoPolicyGivesNoHeader) {
    EXPECT_EQ(content_security_policy({}, {}), "");
}

} // namespace
} // namespace platform::webview
