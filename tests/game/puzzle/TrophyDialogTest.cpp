// The shipped trophy dialogs, opened one after another as the end of a won level opens them: each shows its
// own picture, name and text from the shipped string table on a panel in the middle of the screen, and its
// button closes it and lets the next one come.
#include "render/Texture.h"
#include "support/ShellFixture.h"
#include "tasks/Task.h"
#include "window/Image.h"

namespace {

struct TTrophyDialogTest : TShellFixture {
    // Clicks the middle of a window and runs what the click queued.
    void Press(const std::string& name) {
        TWindow* window = Find(name);
        ASSERT_NE(window, nullptr) << name;
        Click(At(window, window->Width() / 2, window->Height() / 2));
        Run("while table.getn(gCommandQueue) > 0 do table.remove(gCommandQueue)() end");
        // The close is carried out on the next events; the waiting script then opens the next dialog.
        for (int i = 0; i < 5; ++i) {
            platform.Send(kEventIdle);
            platform.Tasks().Run(TTask::kIdlePass);
        }
    }
};

} // namespace

TEST_F(TTrophyDialogTest, EachTrophyShowsItsPictureNameAndTextAndClosesOnItsButton) {
    struct TCase {
        const char* script;
        const char* picture;
        const char* name;
        const char* text;
    };
    const TCase cases[] = {
        {"trophycombo3", "tropheys/combo3", "trophyname_combo3", "Trophy3Combo"},
        {"trophycombo5", "tropheys/combo5", "trophyname_combo5", "Trophy5Combo"},
        {"punctuation", "tropheys/punctuation", "trophyname_punctuation", "TrophyPunctuation"},
        {"trophy500ap", "tropheys/500ap", "trophyname_500ap", "Trophy500AP"},
        {"trophyactivebonus", "tropheys/activebonus", "trophyname_activebonus", "TrophyActiveBonus"},
        {"trophy10", "tropheys/10000", "trophyname_10", "Trophy10"},
        {"trophy100", "tropheys/100000", "trophyname_100", "Trophy100"},
    };
    // One script text for all of them, as a won level builds it, then a mark that the text ran to its end; it
    // runs as a screen's script does, in a coroutine that waits for each dialog.
    std::string text;
    for (const TCase& c : cases)
        text += std::string("DoModal('scripts/") + c.script + ".lua');";
    ASSERT_TRUE(Run("return function() " + text + "gAllClosed = 'yes'; end"));
    std::string shown;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_NE(Top()->GetId(), shown) << "a new dialog for each trophy";
        shown = Top()->GetId();
        EXPECT_NE(Global("gAllClosed"), "yes");
        for (const char* label : {"trophy_title", c.name, c.text, "trophy_ok"})
            EXPECT_FALSE(Label(label).starts_with("#")) << label << " is in the string table";
        EXPECT_EQ(Text("title"), Label("trophy_title"));
        EXPECT_EQ(Text("trophyname"), Label(c.name));
        EXPECT_EQ(Text("body"), Label(c.text));
        EXPECT_EQ(Text("oklabel"), Label("trophy_ok"));
        auto* picture = FindAs<TImage>("picture");
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(picture->IsLoaded());
        EXPECT_EQ(picture->GetTexture(), GetTexture(std::string(c.picture) + "@2x")) << "the trophy's own picture";
        // The panel sits in the middle of the screen and holds the picture and the button.
        const TRect panel = Find("trophypanel")->GetScreenRect();
        EXPECT_EQ(panel.left + panel.right, 800);
        EXPECT_EQ(panel.top + panel.bottom, 600);
        for (const char* inside : {"picture", "ok", "body"}) {
            const TRect r = Find(inside)->GetScreenRect();
            EXPECT_TRUE(r.left >= panel.left && r.right <= panel.right && r.top >= panel.top &&
                        r.bottom <= panel.bottom)
                << inside;
        }
        Press("ok");
    }
    EXPECT_EQ(Global("gAllClosed"), "yes");
    EXPECT_EQ(Log().find("rror"), std::string::npos) << Log();
}
