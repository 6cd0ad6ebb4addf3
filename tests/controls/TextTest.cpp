// Text windows: label rules, fonts, the zero-size error, layout for the rectangle and text links.
#include "controls/Text.h"
#include "base/CurrentInstance.h"
#include "config/StringTable.h"
#include "controls/Button.h"
#include "support/ControlsFixture.h"
#include "window/MapStyleSource.h"
#include "window/WindowHost.h"
#include "window/WindowStyle.h"

namespace {

class TTextTest : public TControlsFixture {};

// A program with a string table of one label.
class TStringsHost : public TWindowHost {
public:
    // Labels without a leading # are looked up in this table.
    TStringTable strings;
    // Returns no pump and no renderer, and refuses the clipboard, so only the string table serves
    // the tests.
    TEventPump* FindPump() override { return nullptr; }
    TRenderer* FindRenderer() override { return nullptr; }
    TStringTable* FindStringTable() override { return &strings; }
    bool CopyToClipboard(const std::string&) override { return false; }
    std::string GetClipboardText() override { return {}; }
};

} // namespace

TEST_F(TTextTest, LabelsAreLiteralNumbersOrLookedUp) {
    TStringsHost host;
    host.strings.Set("greeting", "Hello");
    host.strings.SetSilent(true);
    // Makes host the current window host while labels are resolved. Only non-fatal EXPECTs run
    // before Leave, so the host is always left.
    TCurrentInstance<TWindowHost>::Enter(&host);
    // A leading # keeps the rest literally: "#greeting" stays greeting, and a lone # gives an
    // empty label. A bare word is looked up, so "greeting" gives Hello. "12.50" is kept as
    // written, while "1a" comes out as a row of hashes.
    struct TCase {
        const char* label;
        const char* shown;
    } cases[] = {
        {"#greeting", "greeting"}, {"greeting", "Hello"}, {"12.50", "12.50"}, {"1a", "#####"}, {"", ""}, {"#", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TText::ResolveLabel(c.label), c.shown) << c.label;
    TCurrentInstance<TWindowHost>::Leave(&host);
}

TEST_F(TTextTest, FontTableSizeAndColourReachTheLayout) {
    // The font table gives a name, size 0 and a colour. Red 255 maps to 1.0 and alpha 128 maps to
    // 128/255.
    ASSERT_TRUE(Run(R"(MakeDialog {
        Text { name = 't', label = '#Wide words here', font = { 'fonts/regular.mvec', 0, Color(255, 0, 0, 128) },
               flags = kHAlignCenter + kVAlignCenter, padding = 4, x = 10, y = 10, w = 200, h = 60 },
    })"));
    TText* text = FindAs<TText>("t");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFontName(), "fonts/regular.mvec");
    // A size of 0 is stored as kZeroSize.
    EXPECT_EQ(text->GetFontSize(), TText::kZeroSize);
    EXPECT_FLOAT_EQ(text->GetColour().x, 1.0f);
    EXPECT_NEAR(text->GetColour().w, 128.0 / 255, 1e-6);
    ASSERT_NE(text->GetLayout(), nullptr);
    EXPECT_EQ(text->GetText(), "Wide words here");
    // Centred vertically inside the padding.
    int height = text->GetLayout()->GetHeight();
    EXPECT_GT(height, 0);
    // With a height of 60 and padding 4 on each side, 52 pixels remain. A layout 20 high would
    // therefore start at 4 + 16 = 20. Horizontal centring does not move the origin, which stays at
    // the padding.
    EXPECT_EQ(text->TextOrigin().y, 4 + (60 - 8 - height) / 2);
    EXPECT_EQ(text->TextOrigin().x, 4);
}

TEST_F(TTextTest, AZeroSizeTextWindowLogsAndHasNoLayout) {
    // Zero height alone is enough to trigger the error, whose text names the window and its raw
    // label.
    ASSERT_TRUE(Run("MakeDialog { Text { name = 'flat', label = '#x', x = 0, y = 0, w = 100, h = 0 } }"));
    TText* flat = FindAs<TText>("flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->GetLayout(), nullptr);
    EXPECT_NE(Log().find("ERROR: Attempting to create text window of size(0,0): named 'flat', label '#x'"),
              std::string::npos);
    flat->Draw(); // Nothing to draw, and no harm
}

TEST_F(TTextTest, ALinkPressesTheButtonOfItsName) {
    AddPicture("text/button", 40, 20, 0xff808080);
    ASSERT_TRUE(Run(R"(MakeDialog {
        Button { name = 'more', x = 300, y = 300, graphics = { 'text/button', 'text/button', 'text/button' } },
        Text { name = 'links', x = 0, y = 0, w = 400, h = 100,
               label = "#<a id='more'>More</a> and <a id='nowhere'>lost</a> and <a id='links'>self</a>" },
    })"));
    TText* text = FindAs<TText>("links");
    ASSERT_NE(text, nullptr);
    const std::vector<TTextLink>& links = text->GetLayout()->GetLinks();
    ASSERT_EQ(links.size(), 3u);
    // Link rectangles are relative to the text origin; this turns the centre of link i into a
    // screen point.
    auto centre = [&](size_t i) {
        TPoint origin = text->TextOrigin();
        const TRect& r = links[i].rect;
        return At(text, origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2);
    };
    // Hovering a link highlights it by its id and makes the text track the mouse.
    Move(centre(0));
    EXPECT_EQ(text->GetHighlightedLink(), "more");
    EXPECT_TRUE(platform.Manager().IsMouseTracked(text));
    Click(centre(0));
    // A point far outside the text, which clears both the highlight and the tracking.
    Move(TPoint{700, 500});
    EXPECT_EQ(text->GetHighlightedLink(), "");
    EXPECT_FALSE(platform.Manager().IsMouseTracked(text));
    // The and guards leave the globals nil when the queue is empty, instead of raising a Lua
    // error. The click is expected to have queued type 3 with the name more.
    ASSERT_TRUE(Run("local m = gMessageQueue[1]; pressedType = m and m.type; pressedName = m and m.name"));
    EXPECT_EQ(Global("pressedType"), "3");
    EXPECT_EQ(Global("pressedName"), "more");
    // Pressed on one link and released on another: nothing.
    platform.Send(kEventLeftDown, centre(0).x, centre(0).y);
    platform.Send(kEventLeftUp, centre(1).x, centre(1).y);
    EXPECT_EQ(Log().find("Command window"), std::string::npos);
    // lost names no window, and links names this Text, which is not a button, so each click logs
    // its own error.
    Click(centre(1));
    Click(centre(2));
    EXPECT_NE(Log().find("ERROR: Command window nowhere not found"), std::string::npos);
    EXPECT_NE(Log().find("ERROR: Command window links not a derived class of TButton"), std::string::npos);
}

TEST_F(TTextTest, ATextWithoutLinksLeavesThePointerToTheButtonBelow) {
    AddPicture("text/button2", 60, 30, 0xff808080);
    ASSERT_TRUE(Run(R"(MakeDialog {
        Button { name = 'b', x = 10, y = 10, graphics = { 'text/button2', 'text/button2', 'text/button2' },
                 Text { name = 'label', label = '#Press', x = 0, y = 0, w = 60, h = 30 } },
    })"));
    TButton* button = FindAs<TButton>("b");
    ASSERT_NE(button, nullptr);
    // The label covers the whole button. Hovering its middle still puts the button in rollover,
    // and the click below queues a press named b.
    Move(At(button, 30, 15));
    EXPECT_EQ(button->GetButtonState(), TButton::kRollover);
    Click(At(button, 30, 15));
    ASSERT_TRUE(Run("local m = gMessageQueue[1]; pressedName = m and m.name"));
    EXPECT_EQ(Global("pressedName"), "b");
}
