#include "platform/registry/command_line.h"

#include <gtest/gtest.h>

namespace platform::registry {
namespace {

using Words = std::vector<std::string>;

TEST(WindowsCommandLine, SplitsAsTheCRuntimeDoes) {
    const struct {
        std::string_view line;
        Words words;
    } cases[] = {
        {R"("/opt/tindle way/tindleway" --minimized)",
         {"/opt/tindle way/tindleway", "--minimized"}},
        {R"(/usr/bin/x  a	b)", {"/usr/bin/x", "a", "b"}},
        // The program takes no escapes: a backslash before its closing quote is a backslash.
        {R"("C:\dir\" "a b" c\\"d e" \"q\" x"")", {R"(C:\dir\)", "a b", R"(c\d e)", R"("q")", "x"}},
        {R"(p "in ""quotes""")", {"p", R"(in "quotes")"}},
        {R"("no closing quote)", {"no closing quote"}},
        {R"(p "")", {"p", ""}},
        {"", {}},
        {R"("" arg)", {"arg"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split_windows_command_line(c.line), c.words) << c.line;
    }
}

TEST(WindowsCommandLine, JoinedWordsReadBackTheSame) {
    const Words tables[] = {
        {"/opt/tindle way/tindleway", "--minimized"},
        {"/p", "", "a b", R"(end\)", R"(q"uote)", R"(back\\"slash)", "%1"},
    };
    for (const auto& words : tables) {
        const auto line = join_windows_command_line(words);
        ASSERT_TRUE(line);
        EXPECT_EQ(split_windows_command_line(*line), words) << *line;
    }
    EXPECT_EQ(join_windows_command_line({"/a b/p", "--minimized"}), R"("/a b/p" --minimized)");
    EXPECT_FALSE(join_windows_command_line({}));
    EXPECT_FALSE(join_windows_command_line({R"(/a"b)"}));
}

TEST(DesktopExec, QuotesWhatTheDesktopEntryRulesReserve) {
    const struct {
        Words words;
        std::string_view line;
    } cases[] = {
        {{"/usr/bin/prog", "--minimized"}, "/usr/bin/prog --minimized"},
        {{"/opt/a b/prog"}, R"("/opt/a b/prog")"},
        {{"/opt/$HOME`x`\\y\"z/p"}, R"("/opt/\$HOME\`x\`\\y\"z/p")"},
        {{"/opt/100%/p", "50%"}, "/opt/100%%/p 50%%"},
        {{"/p", ""}, R"(/p "")"},
        {{"/p", "it's"}, R"(/p "it's")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exec_line(c.words), c.line);
        EXPECT_EQ(exec_words(exec_line(c.words), {}), c.words) << c.line;
    }
}

TEST(DesktopExec, ExpandsFieldCodesAndRefusesMalformedLines) {
    const ExecFields fields{"%1", "My App", "my-icon", "/apps/my.desktop"};
    EXPECT_EQ(exec_words("prog %U --name %c %k %i %d", fields),
              (Words{"prog", "%1", "--name", "My App", "/apps/my.desktop", "--icon", "my-icon"}));
    EXPECT_EQ(exec_words("'/opt/my prog' --x %u", {}), (Words{"/opt/my prog", "--x"}));
    for (const std::string_view bad : {"", "   ", "prog %z", "prog %", R"("unclosed)", "%U"}) {
        EXPECT_FALSE(exec_words(bad, {})) << bad;
    }
}

} // namespace
} // namespace platform::registry
