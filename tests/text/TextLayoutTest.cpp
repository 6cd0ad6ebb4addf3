// Markup and line layout over a monospaced box font: every glyph 10 px wide at size 20, lines 19 px high
// (ascent 15, descent 4).
#include "text/TextLayout.h"
#include "support/FontFixture.h"
#include "text/VectorFont.h"

#include <gtest/gtest.h>

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { mFolder.Write("fonts/mono.mvec", fixture::MonoFont()); }

    // Lays out and answers the lines as their characters ("|" between lines).
    std::string Lines(const std::string& text, int width, bool legacy = false) {
        mLayout.ForceLegacyWrap(legacy);
        mLayout.Layout(text, width, Style());
        std::string out;
        for (const TTextLinePtr& line : mLayout.GetLines()) {
            if (!out.empty())
                out += '|';
            for (const TPlacedGlyph& g : line->glyphs)
                out += static_cast<char>(g.code);
        }
        return out;
    }
    static TTextStyle Style() {
        TTextStyle style;
        style.font = "fonts/mono.mvec";
        style.size = 20;
        style.colour = 0xff102030;
        return style;
    }
    const TPlacedGlyph& Glyph(size_t line, size_t index) { return mLayout.GetLines().at(line)->glyphs.at(index); }

    fixture::TFontFolder mFolder;
    TTextLayout mLayout;
};

} // namespace

TEST_F(TextLayoutTest, BreaksAfterTheLastSpaceOrBeforeTheGlyphThatDoesNotFit) {
    struct TCase {
        const char* text;
        int width;
        bool legacy;
        const char* lines;
    };
    const TCase cases[] = {
        // The width ends inside the third word: the break comes after the second word's space.
        {"abc def ghi", 95, false, "abc def |ghi"},
        {"abc def ghi", 110, false, "abc def ghi"},
        {"abc def ghi", 0, false, "abc def ghi"},
        // Bold markup changes no spaces, so no breaks.
        {"abc <b>def</b> ghi", 95, false, "abc def |ghi"},
        {"abc d<b>e</b>f ghi", 110, false, "abc def ghi"},
        // A word longer than the width is cut at the character that does not fit.
        {"abcdefghij", 45, false, "abcd|efgh|ij"},
        {"ab abcdefghij", 45, false, "ab |abcd|efgh|ij"},
        // A single glyph wider than the width still gets a line of its own.
        {"ab", 5, false, "a|b"},
        // Line feeds, "br" and "/p" end lines; carriage returns are dropped.
        {"ab\ncd<br>ef</p>g\r\nh", 0, false, "ab|cd|ef|g|h"},
        // The older rule breaks only at spaces: long words run past the width.
        {"abcdefghij", 45, true, "abcdefghij"},
        {"abc def ghi", 95, true, "abc def |ghi"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Lines(c.text, c.width, c.legacy), c.lines) << c.text << " at " << c.width;
    }
    Lines("abc def ghi", 95);
    const TTextLine& first = *mLayout.GetLines()[0];
    EXPECT_EQ(first.GetPixelWidth(), 70); // The trailing space stays on the line but adds no width.
    EXPECT_EQ(first.height, 19);
    EXPECT_EQ(mLayout.GetLines()[1]->top, 19);
    EXPECT_EQ(mLayout.GetWidth(), 70);
    EXPECT_EQ(mLayout.GetHeight(), 38);
}

TEST_F(TextLayoutTest, FontTagsColourSizeAndStackLimits) {
    // Eight digits: red at alpha 0x80; six digits with "#": full alpha.
    Lines("<font color=\"FF000080\">a</font><font color='#00ff00'>b</font>c", 0);
    EXPECT_EQ(Glyph(0, 0).colour, 0x80ff0000u);
    EXPECT_EQ(Glyph(0, 1).colour, 0xff00ff00u);
    EXPECT_EQ(Glyph(0, 2).colour, 0xff102030u);
    // "/font" at the first entry changes nothing; a bad colour is ignored.
    Lines("</font></font>a<font color=zz size=40>b", 0);
    EXPECT_EQ(Glyph(0, 0).colour, 0xff102030u);
    EXPECT_FLOAT_EQ(Glyph(0, 0).size, 20);
    EXPECT_EQ(Glyph(0, 1).colour, 0xff102030u);
    EXPECT_FLOAT_EQ(Glyph(0, 1).size, 40);
    EXPECT_EQ(Glyph(0, 1).x, 40); // Pen in quarter pixels after one 10 px glyph.
    // At most 32 entries: pushes beyond that are ignored, and pops then walk back down.
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += "<font size=" + std::to_string(i) + ">";
    text += "a";
    for (int i = 0; i < 5; ++i)
        text += "</font>";
    text += "b";
    Lines(text, 0);
    EXPECT_FLOAT_EQ(Glyph(0, 0).size, 31);
    EXPECT_FLOAT_EQ(Glyph(0, 1).size, 26);
}

TEST_F(TextLayoutTest, EscapesStylesTabsAndUnknownTags) {
    EXPECT_EQ(Lines("\\<b\\>a\\\\b", 0), "<b>a\\b");
    EXPECT_EQ(Glyph(0, 1).flags, 0);
    EXPECT_EQ(Lines("a<blink>b<unclosed", 0), "ab<unclosed");
    Lines("<b>a</b><i>b<u>c</i>d</u>e", 0);
    const uint8_t expected[] = {TPlacedGlyph::kBold, TPlacedGlyph::kItalic,
                                TPlacedGlyph::kItalic | TPlacedGlyph::kUnderline, TPlacedGlyph::kUnderline, 0};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Glyph(0, i).flags, expected[i]) << i;
    // A tab moves the pen to its position (quarter pixels inside the layout).
    Lines("a<tab pos='50'>b", 0);
    EXPECT_EQ(Glyph(0, 1).x, 200);
    Lines("<outline color=0000ff size=3>a</outline>b<outline>c", 0);
    EXPECT_EQ(Glyph(0, 0).outlineColour, 0xff0000ffu);
    EXPECT_FLOAT_EQ(Glyph(0, 0).outlineWidth, 3);
    EXPECT_FLOAT_EQ(Glyph(0, 1).outlineWidth, 0);
    EXPECT_FLOAT_EQ(Glyph(0, 2).outlineWidth, 2);
}

TEST_F(TextLayoutTest, AlignmentPaddingLinksAndCursor) {
    Lines("<center>ab</center><br pad=6><right>ab</right><br>ab", 100);
    const auto& lines = mLayout.GetLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->left, 40);
    EXPECT_EQ(lines[0]->height, 25);
    EXPECT_EQ(lines[1]->left, 80);
    EXPECT_EQ(lines[1]->top, 25);
    EXPECT_EQ(lines[2]->left, 0);

    // The link markup the game builds, and a link with its own colour.
    Lines("x <u><font color=\"003cff\"><a id='more'>ab</a></font></u> <a id=go color=00ff00>c</a>", 0);
    EXPECT_EQ(Glyph(0, 2).colour, 0xff003cffu);
    EXPECT_EQ(Glyph(0, 2).flags, TPlacedGlyph::kUnderline);
    EXPECT_EQ(Glyph(0, 5).colour, 0xff00ff00u);
    ASSERT_EQ(mLayout.GetLinks().size(), 2u);
    EXPECT_EQ(mLayout.GetLinks()[0].rect, (TRect{20, 0, 40, 19}));
    EXPECT_EQ(mLayout.GetLinkAt({25, 5}), "more");
    EXPECT_EQ(mLayout.GetLinkAt({55, 5}), "go");
    EXPECT_EQ(mLayout.GetLinkAt({45, 5}), "");

    // The cursor stands before the glyph after it, also when that glyph moved to the next line.
    Lines("ab<cursor>cd", 0);
    EXPECT_TRUE(mLayout.GetCursor().present);
    EXPECT_EQ(mLayout.GetCursor().rect, (TRect{20, 0, 21, 19}));
    Lines("abc de<cursor>f", 55);
    EXPECT_EQ(mLayout.GetCursor().rect, (TRect{20, 19, 21, 38}));
    Lines("abc<cursor>", 0);
    EXPECT_EQ(mLayout.GetCursor().rect.left, 30);
    Lines("abc", 0);
    EXPECT_FALSE(mLayout.GetCursor().present);
}

TEST_F(TextLayoutTest, MissingGlyphsComeFromFallbacksOrAreSkipped) {
    // "é" is not in the box font but in the built-in one; U+4E2D only in the default font.
    std::vector<uint8_t> cjk = fixture::TFontBuilder().AddBox(0x4E2D, 128, -100, 10).Build();
    mFolder.Write("fonts/default.mvec", cjk);
    EXPECT_EQ(Lines("a\xC3\xA9\xE4\xB8\xAD", 0).size(), 3u);
    EXPECT_EQ(Glyph(0, 1).font->GetName(), "__DEFAULT");
    EXPECT_EQ(Glyph(0, 2).font->GetName(), "fonts/default.mvec");
    EXPECT_EQ(mFolder.ReadLog().find("ERROR: FONT missing"), std::string::npos);
    // U+4E8C is nowhere: skipped with one log line naming the text.
    EXPECT_EQ(Lines("a\xE4\xBA\x8C\xE4\xBA\x8C"
                    "b",
                    0),
              "ab");
    EXPECT_NE(mFolder.ReadLog().find("ERROR: FONT missing in text when attempting to render string a"),
              std::string::npos);
}
