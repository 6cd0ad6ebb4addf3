// Command-line switches: substring search, the working folder value and the "options=" pairs.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using TPairs = std::vector<std::pair<std::string, std::string>>;

TEST(CommandLine, OptionsPairs) {
    struct TCase {
        const char* line;
        TPairs expected;
    };
    // The table fixes the pair rules: pairs split at '&' and at a space, a piece without '=' gives
    // no pair, a space right after '&' ends the list, an empty value is kept, and the switch may
    // sit between other words.
    const TCase cases[] = {
        {"options=a=1&b=2 c=3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"options=a", {}},
        {"options=a=1&b", {{"a", "1"}}},
        {"options=a=1& b=2", {{"a", "1"}}},
        {"--multiple options=x=y --other", {{"x", "y"}}},
        {"options=k=", {{"k", ""}}},
        {"options=", {}},
        {"no switch here", {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TCommandLine(c.line).Options(), c.expected) << c.line;
}

TEST(CommandLine, SwitchesAreFoundAnywhereAndCaseSensitive) {
    // The match is a plain substring search, so '--multiple' is found inside 'x--multiplex'.
    TCommandLine line("game.exe x--multiplex");
    EXPECT_TRUE(line.Has("--multiple"));
    EXPECT_FALSE(TCommandLine("--MULTIPLE").Has("--multiple"));
}

TEST(CommandLine, WorkingFolderValue) {
    // An unquoted value stops at the first space, a quoted one keeps its spaces, and an unclosed
    // quote runs to the end.
    EXPECT_EQ(TCommandLine("-wd=/tmp/a b").WorkingDirectory(), "/tmp/a");
    EXPECT_EQ(TCommandLine("-wd=\"/tmp/a b\" c").WorkingDirectory(), "/tmp/a b");
    EXPECT_EQ(TCommandLine("-wd=\"/tmp/open").WorkingDirectory(), "/tmp/open");
    EXPECT_EQ(TCommandLine("nothing").WorkingDirectory(), "");
}

TEST(CommandLine, ArgumentsJoinIntoOneLine) {
    char a0[] = "vexlies", a1[] = "-wd=/tmp/x y", a2[] = "options=a=1&b=2 c=3";
    char* argv[] = {a0, a1, a2};
    TCommandLine line = TCommandLine::FromArguments(3, argv);
    // argv[0] is dropped and the -wd value is quoted because it holds a space, so WorkingDirectory
    // reads it back whole.
    EXPECT_EQ(line.Text(), "-wd=\"/tmp/x y\" options=a=1&b=2 c=3");
    EXPECT_EQ(line.WorkingDirectory(), "/tmp/x y");
    EXPECT_EQ(line.Options().size(), 3u);
    // Without -wnd the host window is 0; the value after -wnd= is read as hexadecimal in either
    // case of digits.
    EXPECT_EQ(line.HostWindow(), 0u);
    EXPECT_EQ(TCommandLine("-wnd=1fA0").HostWindow(), 0x1fa0u);
}
