#include "tools/asset_compiler/media_type.h"
#include "tools/asset_compiler/page_source.h"
#include "tools/asset_compiler/script_hash.h"

#include <gtest/gtest.h>

namespace asset_compiler {
namespace {

TEST(MediaType, FollowsTheExtension) {
    struct Case {
        std::string_view path, type;
    };
    const Case cases[] = {
        {"/index.html", "text/html"},       {"/shell.js", "text/javascript"},
        {"/shell.css", "text/css"},         {"/wordmark.png", "image/png"},
        {"/splash.jpg", "image/jpeg"},      {"/figtree.woff2", "font/woff2"},
        {"/favicon.ico", "image/x-icon"},   {"/mark.svg", "image/svg+xml"},
        {"/data.json", "application/json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(media_type_for(c.path), c.type) << c.path;
    for (std::string_view path : {"/README", "/notes.txt", "/page.htm", "/photo.jpeg", "/a.js.map"})
        EXPECT_EQ(media_type_for(path), std::nullopt) << path;
}

TEST(ScriptHash, IsTheSameForEveryLineEnding) {
    const auto hash = script_hash("a();\nb();\n");
    EXPECT_EQ(hash, "'sha256-fUfan4ZAsRzCQPQzb+fvgBr0p4HvMRAMmjUOTwYdIU4='");
    EXPECT_EQ(script_hash("a();\r\nb();\r\n"), hash);
    EXPECT_EQ(script_hash("a();\rb();\r"), hash);
    EXPECT_NE(script_hash("a();\n\nb();\n"), hash);
    EXPECT_EQ(script_hash("a();\r\n\nb();\n"), script_hash("a();\n\nb();\n"));
}

TEST(PageSource, RefusesANameThatIsNoFunctionName) {
    for (std::string_view name : {"", "1pages", "pages()", "a::", "::pages", "a:::b", "a b"})
        EXPECT_FALSE(page_source({}, {}, name).has_value()) << name;
}

TEST(PageSource, OpensTheFunctionsNamespacesAndQuotesPaths) {
    const auto source = page_source({{"/a \"b\".html", "text/html", {0x0b}}}, {"'sha256-x'"},
                                    "outer::inner::pages");
    ASSERT_TRUE(source.has_value());
    EXPECT_NE(source->find("namespace outer {\nnamespace inner {\n"), std::string::npos);
    EXPECT_NE(source->find("platform::webview::PageTable pages()"), std::string::npos);
    EXPECT_NE(source->find(R"({"/a \"b\".html", "text/html", page_0})"), std::string::npos);
    EXPECT_NE(source->find(R"({"/a \"b\".html", {}})"), std::string::npos);
}

} // namespace
} // namespace asset_compiler
