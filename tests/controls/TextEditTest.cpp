// Text edits in dialogs on the headless platform: typing up to the length, editing keys over multi-byte
// characters, password and ignored characters, paste, Tab through the edits, Return, the blinking caret.
#include "controls/TextEdit.h"
#include "controls/Button.h"
#include "platform/VirtualKeys.h"
#include "support/ControlsFixture.h"

namespace {

// An edit that notes every edit event it is asked about.
class TRecordingEdit : public TTextEdit {
public:
    // Factory handed to RegisterWindowType, so a RecordingEdit entry in a dialog table builds this
    // class.
    static TWindow* Create() { return new TRecordingEdit; }
    std::vector<int> events;
    // Notes the kind before delegating, so the edit otherwise behaves exactly like a plain
    // TTextEdit.
    bool OnEditEvent(int kind, int character) override {
        events.push_back(kind);
        return TTextEdit::OnEditEvent(kind, character);
    }
};

class TTextEditTest : public TControlsFixture {
public:
    TTextEdit* Edit(const std::string& name) { return FindAs<TTextEdit>(name); }
    // Counts the queue entries of type 7 in Lua into the global n, then reads n back as an
    // integer.
    int QueuedEditMessages() {
        Run("n = 0; for _, m in ipairs(gMessageQueue) do if m.type == 7 then n = n + 1 end end");
        return std::stoi(Global("n"));
    }
};

} // namespace

TEST_F(TTextEditTest, ALengthThreeEditAcceptsAbcAndRefusesTheFourth) {
    script->RegisterWindowType("RecordingEdit", &TRecordingEdit::Create);
    ASSERT_TRUE(Run("MakeDialog { RecordingEdit { name = 'e', length = 3, x = 0, y = 0, w = 200, h = 30 } } "
                    "SetFocus('e')"));
    auto* edit = static_cast<TRecordingEdit*>(Edit("e"));
    ASSERT_NE(edit, nullptr);
    Type("abcd");
    EXPECT_EQ(edit->GetBuffer(), "abc");
    EXPECT_EQ(edit->GetCaret(), 3);
    // Each character asks to be inserted; the fourth is refused at the length, which is reported.
    EXPECT_EQ(edit->events, (std::vector<int>{0, 0, 0, 0, 5}));
    // Four edit messages are queued. gMessageQueue is a Lua table indexed from 1, so index 4 below
    // is the last of them.
    EXPECT_EQ(QueuedEditMessages(), 4);
    ASSERT_TRUE(Run("lastName = gMessageQueue[4].name; label = GetLabel('e')"));
    EXPECT_EQ(Global("lastName"), "e");
    EXPECT_EQ(Global("label"), "abc");
}

TEST_F(TTextEditTest, EditingKeysTreatAMultiByteCharacterAsOne) {
    ASSERT_TRUE(Run(R"(MakeDialog {
        TextEdit { name = 'pw', password = true, x = 0, y = 0, w = 200, h = 30 },
        TextEdit { name = 'plain', label = '#Bob', ignore = '-', x = 0, y = 40, w = 200, h = 30 },
    } SetFocus('pw'))"));
    TTextEdit *pw = Edit("pw"), *plain = Edit("plain");
    ASSERT_TRUE(pw && plain);
    // Windows-1251 0xC6 and 0xE4 are Cyrillic Zhe and de; password edits take codes from 128.
    Char(0xC6);
    Char('x');
    Char(0xE4);
    // The buffer holds UTF-8, two bytes for each Cyrillic letter. Five bytes therefore make three
    // characters: GetLength counts 3, and the shown text masks each one with a single star.
    EXPECT_EQ(pw->GetBuffer(), "\xD0\x96x\xD0\xB4");
    EXPECT_EQ(pw->GetLength(), 3);
    EXPECT_EQ(pw->GetShownText().substr(0, 3), "***");
    // The caret moves from 3 to 2, between x and de. The backspace then removes x and leaves the
    // caret at 1.
    Key(kVkLeft);
    Char(8);
    EXPECT_EQ(pw->GetBuffer(), "\xD0\x96\xD0\xB4");
    EXPECT_EQ(pw->GetCaret(), 1);
    // Delete takes the whole two-byte de after the caret, not just one byte of it.
    Key(kVkDelete);
    EXPECT_EQ(pw->GetBuffer(), "\xD0\x96");
    // The caret is already at the end of a one-character buffer, so both moves leave it at 1.
    Key(kVkRight);
    Key(kVkRight);
    EXPECT_EQ(pw->GetCaret(), 1);
    // The first backspace removes Zhe; the second finds nothing before the caret and changes
    // nothing.
    Char(8);
    Char(8);
    EXPECT_EQ(pw->GetBuffer(), "");

    // A plain edit starts with its label, refuses codes from 128, drops ignored characters and escapes markup.
    EXPECT_EQ(plain->GetBuffer(), "Bob");
    ASSERT_TRUE(Run("SetFocus('plain')"));
    // 0xC6 is refused and '-' is dropped as ignored. '<' is kept in the buffer but shown with a
    // backslash before it.
    Char(0xC6);
    Char('-');
    Char('<');
    EXPECT_EQ(plain->GetBuffer(), "Bob<");
    EXPECT_NE(plain->GetShownText().find("Bob\\<"), std::string::npos);
}

TEST_F(TTextEditTest, PasteIsCutToTheLength) {
    ASSERT_TRUE(Run(R"(MakeDialog {
        TextEdit { name = 'five', length = 5, x = 0, y = 0, w = 200, h = 30 },
        TextEdit { name = 'three', label = '#ab', length = 3, x = 0, y = 40, w = 200, h = 30 },
    })"));
    // The clipboard holds 11 characters, more than either edit has room for.
    ASSERT_TRUE(platform.Platform().CopyToClipboard("hello world"));
    // five starts empty and takes the first five characters. three already holds ab from its label
    // and has room only for h. The last case reuses five to show that a plain V neither pastes nor
    // adds a letter, since Key sends a key press and not a character.
    struct TCase {
        const char* edit;
        int key;
        int modifiers;
        const char* buffer;
    } cases[] = {
        {"five", 'V', kModControl, "hello"},
        {"three", kVkInsert, kModShift, "abh"},
        {"five", 'V', 0, "hello"}, // V without control is no paste
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(Run(std::string("SetFocus('") + c.edit + "')"));
        Key(c.key, c.modifiers);
        EXPECT_EQ(Edit(c.edit)->GetBuffer(), c.buffer) << c.edit << " key " << c.key;
    }
}

TEST_F(TTextEditTest, TabMovesThroughTheEditsOfTheDialogAndWraps) {
    ASSERT_TRUE(Run(R"(MakeDialog {
        TextEdit { name = 'e1', x = 0, y = 0, w = 200, h = 30 },
        Window { name = 'box', x = 0, y = 40, w = 300, h = 100,
                 TextEdit { name = 'e2', x = 0, y = 0, w = 200, h = 30 } },
        TextEdit { name = 'e3', x = 0, y = 150, w = 200, h = 30 },
    } SetFocus('e1'))"));
    std::vector<std::string> order;
    // Tab arrives as character 9. The focus goes e1, then e2 inside the nested box, then e3, then
    // wraps back to e1.
    for (int i = 0; i < 4; ++i) {
        order.push_back(platform.Manager().GetFocus()->GetName());
        Char(9);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"e1", "e2", "e3", "e1"}));
    // The tabs moved the focus without inserting anything into the buffer.
    EXPECT_EQ(Edit("e1")->GetBuffer(), "");
}

TEST_F(TTextEditTest, ReturnInAnEditPressesTheDefaultButton) {
    AddPicture("edit/button", 40, 20, 0xff808080);
    ASSERT_TRUE(Run(R"(MakeDialog {
        TextEdit { name = 'name', x = 0, y = 0, w = 200, h = 30 },
        Button { name = 'ok', default = true, x = 0, y = 40, graphics = { 'edit/button', 'edit/button', 'edit/button' } },
    } SetFocus('name'))"));
    // Return arrives as the character '\r' after the two letters. The Lua loop below keeps the
    // name of the last kButtonPress entry in the queue.
    Type("Al\r");
    ASSERT_TRUE(Run("for _, m in ipairs(gMessageQueue) do if m.type == kButtonPress then pressed = m.name end end"));
    EXPECT_EQ(Global("pressed"), "ok");
    // The return character was not inserted into the buffer.
    EXPECT_EQ(Edit("name")->GetBuffer(), "Al");
}

TEST_F(TTextEditTest, TheCaretBlinksOnlyWhileTheEditHasTheFocus) {
    ASSERT_TRUE(Run(R"(MakeDialog {
        TextEdit { name = 'a', label = '#hi', x = 0, y = 0, w = 200, h = 30 },
        TextEdit { name = 'b', x = 0, y = 40, w = 200, h = 30 },
    } SetFocus('a'))"));
    TTextEdit *a = Edit("a"), *b = Edit("b");
    TClock& clock = Top()->GetClock();
    bool seenShown = false, seenHidden = false;
    // Twenty steps of 100 ms cover two full 800 ms periods. The caret shows when the time modulo
    // 800 is at least 401. For example, it shows at 500, 600 and 700, and is hidden from 800 (0)
    // through 1200 (400).
    for (int step = 0; step < 20; ++step) {
        platform.Advance(100);
        // Animation is driven by hand here, once per step, for both edits.
        a->OnAnimate();
        b->OnAnimate();
        bool expected = clock.GetTime() % 800 >= 401;
        EXPECT_EQ(a->IsCaretShown(), expected) << clock.GetTime();
        EXPECT_EQ(a->GetShownText(), expected ? "hi<cursor>" : "hi");
        // b never had the focus, so it never shows a caret.
        EXPECT_FALSE(b->IsCaretShown());
        (expected ? seenShown : seenHidden) = true;
    }
    EXPECT_TRUE(seenShown && seenHidden);
}
