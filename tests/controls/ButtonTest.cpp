// Buttons in dialogs on the headless platform: looks and states of toggles and radio groups, the hit mask,
// pressing (messages, commands, close buttons, the default button) and labels.
#include "controls/Button.h"
#include "controls/Text.h"
#include "support/ControlsFixture.h"
#include "support/ProbeWindow.h"
#include "window/Image.h"
#include "window/Message.h"

namespace {

// Each test builds its dialog with Lua through the controls fixture, then drives it with pointer
// events on the headless platform.
class TButtonTest : public TControlsFixture {
public:
    void SetUp() override {
        // The base SetUp runs first, so the pictures and the Lua global are added to a fixture
        // that is already set up.
        TControlsFixture::SetUp();
        // Four looks of 40 × 20, told apart by colour.
        AddPicture("btn/normal", 40, 20, 0xff202020);
        AddPicture("btn/pressed", 40, 20, 0xff404040);
        AddPicture("btn/roll", 40, 20, 0xff606060);
        AddPicture("btn/onroll", 40, 20, 0xff808080);
        // The order is normal, pressed, rollover, on-rollover. These are the indexes that Look
        // returns.
        Run("kLooks = { 'btn/normal', 'btn/pressed', 'btn/roll', 'btn/onroll' }");
    }
    // The index of the one picture layer on show, -1 when not exactly one shows.
    int Look(TButton* button) {
        // Scans the children "image0" to "image3" one level down; a layer counts as shown when it
        // has kWindowEnabled.
        int shown = -1, count = 0;
        for (int i = 0; i < 4; ++i) {
            TWindow* image = button->FindChildByName("image" + std::to_string(i), 1);
            if (image && image->HasFlag(kWindowEnabled)) {
                shown = i;
                ++count;
            }
        }
        // Returns -1 when no layer or several layers show, so a stacked look fails the checks.
        return count == 1 ? shown : -1;
    }
    TPoint Centre(TWindow* w) { return At(w, w->Width() / 2, w->Height() / 2); }
    // Moves the pointer to a point beyond every button these tests place.
    void Leave() { Move(TPoint{790, 590}); }
};

} // namespace

TEST_F(TButtonTest, AToggleClickedTwiceReturnsToItsFirstLookAndState) {
    ASSERT_TRUE(Run("MakeDialog { Button { name = 'tog', type = kToggle, x = 100, y = 100, graphics = kLooks } }"));
    TButton* tog = FindAs<TButton>("tog");
    ASSERT_NE(tog, nullptr);
    // The frame comes from x and y plus the 40 × 20 picture: 100 + 40 = 140 and 100 + 20 = 120.
    EXPECT_EQ(tog->GetFrame(), (TRect{100, 100, 140, 120}));
    EXPECT_EQ(Look(tog), 0);
    // Under the pointer: the rollover look; pressed: the pressed look; released: on, in the on-rollover look.
    Move(Centre(tog));
    EXPECT_EQ(Look(tog), 2);
    platform.Send(kEventLeftDown, Centre(tog).x, Centre(tog).y);
    EXPECT_EQ(Look(tog), 1);
    platform.Send(kEventLeftUp, Centre(tog).x, Centre(tog).y);
    EXPECT_TRUE(tog->IsToggled());
    EXPECT_EQ(Look(tog), 3);
    Leave();
    // With the pointer gone, a toggle that is on shows the pressed look, index 1.
    EXPECT_EQ(Look(tog), 1); // The switched-on look
    // Leaving the button also ends its pointer tracking.
    EXPECT_FALSE(platform.Manager().IsMouseTracked(tog));
    Click(Centre(tog));
    Leave();
    EXPECT_FALSE(tog->IsToggled());
    EXPECT_EQ(Look(tog), 0);
    EXPECT_EQ(tog->GetButtonState(), TButton::kNormal);
}

TEST_F(TButtonTest, ARadioButtonSwitchesOffOnlyTheOthersOfItsGroup) {
    ASSERT_TRUE(Run(R"(MakeDialog {
        Button { name = 'a1', type = kRadio, x = 0, y = 0, graphics = kLooks, on = true },
        Button { name = 'a2', type = kRadio, x = 50, y = 0, graphics = kLooks },
        BeginGroup(),
        Button { name = 'b1', type = kRadio, x = 0, y = 50, graphics = kLooks, on = true },
        Button { name = 'b2', type = kRadio, x = 50, y = 50, graphics = kLooks },
    })"));
    TButton *a1 = FindAs<TButton>("a1"), *a2 = FindAs<TButton>("a2");
    TButton *b1 = FindAs<TButton>("b1"), *b2 = FindAs<TButton>("b2");
    ASSERT_TRUE(a1 && a2 && b1 && b2);
    // BeginGroup marks the next button as a group start, which splits the a buttons from the b
    // buttons.
    EXPECT_TRUE(b1->HasFlag(kWindowGroupStart));
    EXPECT_FALSE(a2->HasFlag(kWindowGroupStart)); // The dialog library's "beginGroup = 0" is no group start
    // A radio button created with "on = true" starts out in the pressed look.
    EXPECT_EQ(Look(a1), 1);
    Click(Centre(a2));
    Leave();
    EXPECT_TRUE(a2->IsToggled());
    EXPECT_FALSE(a1->IsToggled());
    EXPECT_EQ(Look(a1), 0);
    // b1 belongs to the other group, so the click on a2 leaves it on.
    EXPECT_TRUE(b1->IsToggled());
    // Clicking the button that is on keeps it on.
    Click(Centre(b1));
    EXPECT_TRUE(b1->IsToggled());
    EXPECT_FALSE(b2->IsToggled());
    // Switching b2 on from the script switches b1 off through the group, as a click would, while
    // group a is untouched.
    ASSERT_TRUE(Run("SetButtonToggleState('b2', true); b2on = GetButtonToggleState('b2'); b1on = "
                    "GetButtonToggleState('b1')"));
    EXPECT_EQ(Global("b2on"), "true");
    EXPECT_EQ(Global("b1on"), "false");
    EXPECT_TRUE(a2->IsToggled());
}

TEST_F(TButtonTest, PressAndReleaseOnTheMasksDarkPixelsDoesNotPress) {
    // The mask is black on its left half and white on its right half.
    AddPicture("btn/mask", 40, 20, 0xff131313, 0xffffffff);
    // The probe window is the button's parent and writes each message it receives into probeLog.
    auto* probe = new TProbeWindow(probeLog, "panel");
    probe->SetPosition(0, 0);
    probe->SetSize(400, 300);
    Top()->AddChild(probe, true);
    auto* button = static_cast<TButton*>(TButton::Create());
    button->SetName("shaped");
    probe->AddChild(button, true);
    button->SetImages({"btn/normal", "btn/pressed", "btn/roll"});
    ASSERT_TRUE(button->GetMask().Load("btn/mask"));
    button->SetPosition(100, 100);
    // x = 5 falls on the dark half of the mask, so the press is ignored and the state stays
    // normal.
    Click(At(button, 5, 10));
    EXPECT_EQ(button->GetButtonState(), TButton::kNormal);
    // Messages are handled here, so any message from the first click would reach the probe before
    // the second click.
    platform.Manager().ProcessMessages();
    Click(At(button, 35, 10));
    std::vector<std::string> messages;
    for (const std::string& line : probeLog)
        if (line.rfind("Message", 0) == 0)
            messages.push_back(line);
    // Only the click on the white half gave a message: kind 3 from "shaped" to "panel".
    EXPECT_EQ(messages, std::vector<std::string>{"Message panel 3 shaped"});
}

TEST_F(TButtonTest, ACommandThatClosesItsDialogLeavesTheButtonNormalAndUntracked) {
    // The command pops its own dialog while the click is still being handled. WaitForMessage then
    // returns the message the button sent.
    AddFile("dialogs/controls_closing.lua", R"(
        return function()
            dialogId = PushModal('closing')
            MakeDialog { Button { name = 'shut', x = 10, y = 10, graphics = kLooks,
                                  command = function() DoPopModal(dialogId) end } }
            local m = WaitForMessage()
            got = m.name
        end)");
    ASSERT_TRUE(script->RunScript("dialogs/controls_closing.lua"));
    TButton* shut = FindAs<TButton>("shut");
    ASSERT_NE(shut, nullptr);
    TModalWindow* dialog = Top();
    Click(Centre(shut));
    // A different layer is on top, so the dialog was popped during the click.
    EXPECT_NE(Top(), dialog);
    EXPECT_EQ(shut->GetButtonState(), TButton::kNormal);
    EXPECT_FALSE(platform.Manager().IsMouseTracked(shut));
    EXPECT_EQ(Global("got"), "LuaAction:shut");
}

TEST_F(TButtonTest, ACloseButtonEndsDoModalWithItsName) {
    // Both buttons are close buttons, and DoModal returns the name of the one that was pressed.
    AddFile("dialogs/controls_ask.lua", "MakeDialog { Button { name = 'yes', close = true, x = 10, y = 10, "
                                        "graphics = kLooks }, Button { name = 'no', close = true, x = 60, "
                                        "y = 10, graphics = kLooks } }");
    AddFile("dialogs/controls_asker.lua", "return function() answer = DoModal('dialogs/controls_ask.lua') end");
    ASSERT_TRUE(script->RunScript("dialogs/controls_asker.lua"));
    TButton* no = FindAs<TButton>("no");
    ASSERT_NE(no, nullptr);
    Click(Centre(no));
    // The idle events give the waiting script the chance to finish its DoModal call.
    for (int i = 0; i < 3; ++i)
        platform.Send(kEventIdle);
    EXPECT_EQ(Global("answer"), "no");
    EXPECT_EQ(Global("gReturnValue"), "");
}

TEST_F(TButtonTest, ReturnPressesTheEnabledDefaultButton) {
    ASSERT_TRUE(Run(R"(MakeDialog {
        Button { name = 'off', default = true, x = 0, y = 0, graphics = kLooks },
        Window { name = 'box', x = 0, y = 50, w = 200, h = 100,
                 Button { name = 'ok', default = true, x = 10, y = 10, graphics = kLooks } },
    }
    EnableWindow('off', false))"));
    Char(13);
    ASSERT_TRUE(Run("local m = gMessageQueue[1]; firstType = m and m.type; firstName = m and m.name"));
    // "off" is disabled, so Return presses "ok", the enabled default inside "box", which queues a
    // kind-3 message.
    EXPECT_EQ(Global("firstType"), "3");
    EXPECT_EQ(Global("firstName"), "ok");
}

TEST_F(TButtonTest, LabelsAndSendToParent) {
    ASSERT_TRUE(Run(R"(MakeDialog {
        Button { name = 'go', sendToParent = true, x = 10, y = 10, graphics = kLooks,
                 Text { name = 'label', label = '#Go', w = 40, h = 20 } },
    })"));
    TButton* go = FindAs<TButton>("go");
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(Run("before = GetLabel('go'); SetLabel('go', 'Went'); after = GetLabel('go'); "
                    "missing = GetLabel('nothing')"));
    // The label was given as "#Go" and reads back as "Go". An unknown name gives
    // "nothing_is_not_found".
    EXPECT_EQ(Global("before"), "Go");
    EXPECT_EQ(Global("after"), "Went");
    EXPECT_EQ(Global("missing"), "nothing_is_not_found");
    // The label shows in every state.
    TWindow* label = go->FindChildByName("label", 1);
    ASSERT_NE(label, nullptr);
    platform.Send(kEventLeftDown, Centre(go).x, Centre(go).y);
    // The label stays shown while the button is held down.
    EXPECT_TRUE(label->HasFlag(kWindowEnabled));
}

namespace {

// A layer that notes the messages it is offered.
class TListeningLayer : public TModalWindow {
public:
    std::vector<std::string> heard;
    // Records every message it is offered, but claims only button presses.
    bool OnMessage(TMessage& m) override {
        heard.push_back(std::to_string(m.GetKind()) + " " + m.GetName());
        return m.GetKind() == kButtonPress;
    }
};

} // namespace

TEST_F(TButtonTest, ASendToParentButtonTellsTheLayerBelowItsOwn) {
    auto* below = new TListeningLayer;
    platform.Manager().PushModal(below);
    // A second layer is pushed on top, and MakeDialog then builds the button in it, so the layer
    // below is the one the button must tell.
    platform.Manager().PushModal(static_cast<TModalWindow*>(TModalWindow::Create()));
    ASSERT_TRUE(Run("MakeDialog { Button { name = 'up', sendToParent = true, x = 10, y = 10, graphics = kLooks } }"));
    TButton* up = FindAs<TButton>("up");
    ASSERT_NE(up, nullptr);
    Click(Centre(up));
    // The lower layer heard exactly one button press, from "up".
    EXPECT_EQ(below->heard, std::vector<std::string>{"3 up"});
}
