// The front door on the headless platform: the main menu's greeting and comic check, the player choice's
// list and selection, and the game's text entry (initial text, enable window, Cyrillic letters, Delete).
// Player names with quotes, backslashes, "]]", newlines and markup travel as text and run nothing.
#include "config/Config.h"
#include "config/StringTable.h"
#include "controls/Button.h"
#include "controls/Text.h"
#include "game/GameApp.h"
#include "game/GameSound.h"
#include "game/shell/ChoosePlayer.h"
#include "game/shell/CustomTextEdit.h"
#include "game/shell/MainMenu.h"
#include "platform/VirtualKeys.h"
#include "support/ControlsFixture.h"

namespace fs = std::filesystem;

namespace {

// A sound sink that drops every gain, so the application object can be built without audio.
class TNullSound : public TSoundSettingsSink {
public:
    void SetGroupVolume(int, float) override {}
    void SetVolume(float) override {}
};

// Quotes, backslashes, script string closers, a newline, markup and a string-table placeholder;
// each must come back as the same text.
const std::vector<std::string> kHostileNames = {
    "O'Brien", "back\\slash\\", "]]..os.exit(1)..[[", "'); gHacked = 1; --", "two\nlines", "<b>bold</b>", "%welcome%",
};

class TFrontDoorTest : public TControlsFixture {
public:
    // The folder name carries the process id, so runs in parallel use separate folders.
    fs::path folder = fs::temp_directory_path() / ("vexlies_front_" + std::to_string(::getpid()));
    std::unique_ptr<TGameApp> app;

    void SetUp() override {
        TControlsFixture::SetUp();
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The key is set before the application object is built; the application test shows that
        // without it nothing is written to the prefs file.
        SetConfig("encryptionkey", "Tq8w%r!5v,(#kelpz)");
        // The prefs name takes the same "::"-prefixed form the application test passes to
        // `TGameApp` and to `TPrefs`.
        app = std::make_unique<TGameApp>(std::make_unique<TNullSound>(), "::" + (folder / "prefs.dat").string());
        // Registering the window types lets `MakeDialog` tables in the scripts create these
        // windows by name.
        script->RegisterWindowType("MainMenu", &TMainMenu::Create);
        script->RegisterWindowType("ChoosePlayerWindow", &TChoosePlayer::Create);
        script->RegisterWindowType("TextEdit", &TCustomTextEdit::Create);
        // The row maps "welcome" to a text whose %1% the main menu fills with the player name.
        AddFile("front_strings.xml", "<Row><Data>welcome</Data><Data>Welcome, %1%!</Data></Row>");
        platform.Data().stringTable = std::make_unique<TStringTable>();
        platform.Data().stringTable->LoadStrings("front_strings.xml");
    }
    void TearDown() override {
        app.reset();
        platform.Data().stringTable.reset();
        ClearConfig();
        fs::remove_all(folder);
        TControlsFixture::TearDown();
    }
    // A window counts as visible only if it exists and is enabled, so a missing window reads as
    // hidden.
    bool Visible(const std::string& name) { return Find(name) && Find(name)->HasFlag(kWindowEnabled); }
    TCustomTextEdit* Edit() { return FindAs<TCustomTextEdit>("e"); }
    // `keys` is spliced into the `TextEdit` table right after `h = 30`, so it must be empty or
    // start with a comma; focus goes to the edit so typed characters reach it.
    void MakeEdit(const std::string& keys) {
        ASSERT_TRUE(Run("MakeDialog { TextEdit { name = 'e', length = 40, x = 0, y = 0, w = 300, h = 30" + keys +
                        " }, Button { name = 'ok', x = 0, y = 40, w = 80, h = 30 } } SetFocus('e')"));
        ASSERT_NE(Edit(), nullptr);
    }
    // A label starting with '#' is taken as literal text (label '#Kept' gives the buffer "Kept"),
    // so '#' alone starts the greeting empty.
    static constexpr char kMenu[] = "MakeDialog { MainMenu { name = 'menu', x = 0, y = 0, w = 800, h = 600, "
                                    "Text { name = 'welcome', label = '#', x = 0, y = 0, w = 800, h = 40 }, "
                                    "Button { name = 'changeplayer', x = 0, y = 50, w = 100, h = 30 } } }";
};

} // namespace

TEST_F(TFrontDoorTest, WithoutPlayersTheMenuHidesTheGreeting) {
    ASSERT_TRUE(Run(kMenu));
    EXPECT_FALSE(Visible("welcome"));
    EXPECT_FALSE(Visible("changeplayer"));
}

TEST_F(TFrontDoorTest, TheMenuGreetsThePlayerByNameAsPlainText) {
    // Each pass creates a player, who becomes current, and builds a new menu for that name.
    for (const std::string& name : {std::string("Ann"), std::string("<b>Bo\\</b>"), std::string("%welcome%")}) {
        app->CreateNewUser(name);
        Top()->SetSize(800, 600);
        ASSERT_TRUE(Run(kMenu));
        auto* welcome = FindAs<TText>("welcome");
        ASSERT_NE(welcome, nullptr);
        EXPECT_TRUE(Visible("changeplayer"));
        // Markup and string-table placeholders in the name are escaped, so they show as the letters typed.
        EXPECT_EQ(welcome->GetText(), "Welcome, " + TMainMenu::PlainText(name) + "!") << name;
        // The dialog is removed so the next pass finds only the new menu's windows.
        Run("ClearModalChildren()");
    }
    // Worked example: `PlainText` puts a backslash before '<', '%' and each backslash, and leaves
    // '>' as it is, so `Bo\</b>` becomes `Bo\\\</b>`.
    EXPECT_EQ(TMainMenu::PlainText("<b>Bo\\</b>"), "\\<b>Bo\\\\\\</b>");
    EXPECT_EQ(TMainMenu::PlainText("%welcome%"), "\\%welcome\\%");
}

// `CheckComix` sets `gShowComix` to true for a player who has not yet been marked as having seen
// the comic, and to false afterwards.
TEST_F(TFrontDoorTest, CheckComixTellsTheScriptWhetherTheComicIsDue) {
    app->CreateNewUser("Ann");
    ASSERT_TRUE(Run(std::string(kMenu) + " CheckComix()"));
    EXPECT_EQ(Global("gShowComix"), "true");
    app->SetComixShown(true);
    ASSERT_TRUE(Run("CheckComix()"));
    EXPECT_EQ(Global("gShowComix"), "false");
}

// Nine players are made and player 2 is current; the chooser calls the script's
// `UpdatePlayerChoices` with current index, total count and the list it shows.
TEST_F(TFrontDoorTest, TheChoiceOffersSevenOfNinePlayersWithTheirNamesIntact) {
    std::vector<std::string> names = kHostileNames;
    names.push_back("Eighth");
    names.push_back("Ninth");
    for (const std::string& name : names)
        app->CreateNewUser(name);
    app->SetCurrentUser(2);
    // The callback copies its arguments into globals so the test can read them after the dialog is
    // built.
    ASSERT_TRUE(Run(R"(
        function UpdatePlayerChoices(current, count, list)
            gCurrent = current; gCount = count; gShown = table.getn(list); gList = list
        end
        MakeDialog { ChoosePlayerWindow { name = 'chooser', x = 0, y = 0, w = 400, h = 300 } })"));
    EXPECT_EQ(Global("gCurrent"), "2");
    EXPECT_EQ(Global("gCount"), "9");
    EXPECT_EQ(Global("gShown"), "7");
    // The list holds the first seven names in creation order, each compared byte for byte.
    for (size_t i = 0; i < 7; ++i) {
        ASSERT_TRUE(Run("gName = gList[" + std::to_string(i + 1) + "]"));
        EXPECT_EQ(Global("gName"), names[i]);
    }
    // Every name went through `CreateNewUser` and back to the script, and `gHacked` is still
    // unset, so none of them ran as script.
    EXPECT_EQ(Global("gHacked"), "");
}

TEST_F(TFrontDoorTest, TheSelectedPlayerIsTheFirstCheckedButton) {
    for (const char* name : {"Ann", "Bo", "Cy", "Di"})
        app->CreateNewUser(name);
    // `button3` is a text, not a radio button, so the selection is looked for only among the three
    // radio buttons.
    ASSERT_TRUE(Run(R"(
        function UpdatePlayerChoices() end
        MakeDialog { ChoosePlayerWindow { name = 'chooser', x = 0, y = 0, w = 400, h = 300,
            BeginGroup(),
            Button { name = 'button0', type = kRadio, x = 0, y = 0, w = 20, h = 20 },
            Button { name = 'button1', type = kRadio, x = 0, y = 30, w = 20, h = 20 },
            Button { name = 'button2', type = kRadio, x = 0, y = 60, w = 20, h = 20 },
            Text { name = 'button3', label = '#not a button', x = 0, y = 90, w = 20, h = 20 },
        } }
        gIndex = GetCurrentSelectedUser(); gName = GetSelectedPlayerName())"));
    EXPECT_EQ(Global("gIndex"), "0"); // None checked
    EXPECT_EQ(Global("gName"), "Ann");
    // A click inside `button2` checks it, so the selection becomes index 2, the third player.
    Click(At(Find("button2"), 5, 5));
    ASSERT_TRUE(Run("gIndex = GetCurrentSelectedUser(); gName = GetSelectedPlayerName()"));
    EXPECT_EQ(Global("gIndex"), "2");
    EXPECT_EQ(Global("gName"), "Cy");
    // After deleting index 2 the list is Ann, Bo, Di; after deleting index 1 it is Ann, Di, so the
    // checked index 2 names no player.
    app->DeleteUser(2);
    app->DeleteUser(1);
    ASSERT_TRUE(Run("gName = GetSelectedPlayerName()"));
    EXPECT_EQ(Global("gName"), ""); // No such player any more
}

// With `clearinitial` the label stays in the buffer until the first key, which replaces it.
TEST_F(TFrontDoorTest, AnInitialTextGoesAtTheFirstKey) {
    MakeEdit(", label = '#Your name', clearinitial = true");
    EXPECT_EQ(Edit()->GetBuffer(), "Your name");
    Type("Z");
    EXPECT_EQ(Edit()->GetBuffer(), "Z");
    EXPECT_FALSE(Edit()->IsInitialTextPending());
    // The typing sound is played in group 1000, the group the application test shows following the
    // sound level.
    EXPECT_EQ(LastGameSound().rfind("audio/sfx/sfx_typing_0", 0), 0u);
    EXPECT_NE(LastGameSound().find(".ogg?group=1000"), std::string::npos);

    Run("ClearModalChildren()");
    MakeEdit(", label = '#Kept'");
    Type("s");
    EXPECT_EQ(Edit()->GetBuffer(), "Kepts"); // Without "clearinitial" typing goes on after the text
}

// The 'ok' button follows the buffer: enabled while it holds text, disabled when it is empty.
TEST_F(TFrontDoorTest, TheEnableWindowFollowsTheTextAndControlCharactersStayOut) {
    MakeEdit(", enablewindow = 'ok'");
    Run("EnableWindow('ok', false)");
    EXPECT_FALSE(Visible("ok"));
    Type("A");
    EXPECT_TRUE(Visible("ok"));
    // These control codes are dropped and leave the buffer unchanged.
    for (int control : {1, 7, 27, 31, 127})
        Char(control);
    EXPECT_EQ(Edit()->GetBuffer(), "A");
    Char(kVkBack);
    EXPECT_EQ(Edit()->GetBuffer(), "");
    EXPECT_FALSE(Visible("ok"));
}

// Single-byte letter codes arrive through `Char` and are stored as two-byte UTF-8 sequences.
TEST_F(TFrontDoorTest, CyrillicLettersAreUtf8AndOneBackspaceRemovesALetter) {
    MakeEdit("");
    Char(0xC4); // De
    EXPECT_EQ(Edit()->GetBuffer(), "\xD0\x94");
    Char(0xFF); // ya
    EXPECT_EQ(Edit()->GetBuffer(), "\xD0\x94\xD1\x8F");
    // Backspace removes the whole two-byte sequence, never half a letter.
    Char(kVkBack);
    EXPECT_EQ(Edit()->GetBuffer(), "\xD0\x94");
    Char(kVkBack);
    EXPECT_EQ(Edit()->GetBuffer(), "");
    // Letters stop at 30 bytes of text.
    for (int i = 0; i < 20; ++i)
        Char(0xC0);
    // Twenty two-byte letters would make 40 bytes; only 15 fit in the 30, though the edit was made
    // with length = 40.
    EXPECT_EQ(Edit()->GetBuffer().size(), 30u);
}

TEST_F(TFrontDoorTest, TheForwardDeleteKeyEditsNothing) {
    MakeEdit(", label = '#abc'");
    // The caret is at the start, so a forward delete would remove 'a' if it edited anything.
    Edit()->SetCaret(0);
    Key(kVkDelete);
    EXPECT_EQ(Edit()->GetBuffer(), "abc");
    Edit()->SetCaret(3);
    // Backspace with the caret after 'c' removes the letter before the caret.
    Char(kVkBack);
    EXPECT_EQ(Edit()->GetBuffer(), "ab");
}
