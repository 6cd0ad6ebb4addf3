// TButton: style keys and pictures, visual states, pointer handling, pressing, toggles and radio groups.
#include "controls/Button.h"

#include "base/Log.h"
#include "controls/ButtonAction.h"
#include "controls/LuaAction.h"
#include "controls/StyleFlag.h"
#include "controls/Text.h"
#include "script/LuaTable.h"
#include "window/Image.h"
#include "window/Message.h"
#include "window/ModalWindow.h"
#include "window/ScriptBindings.h"
#include "window/WindowManager.h"
#include "window/WindowStyle.h"

#include <algorithm>
#include <cstdio>

TWindow* TButton::Create() {
    return new TButton();
}

// Wherever there are buttons, Return in a layer presses its default button.
TButton::TButton() : TLayeredWindow(kLayerCount) {
    // Every construction sets the same static function, so it does not matter which button is made
    // first.
    TModalWindow::SetDefaultPress(&TButton::PressDefault);
}

TButton::~TButton() = default;

const char* TButton::GetClassName() const {
    return "TButton";
}

bool TButton::IsKindOf(ClassId classId) const {
    // A class is identified by the address of its Create function, so subclasses answer true for
    // TButton through their own chain.
    return classId == &TButton::Create || TLayeredWindow::IsKindOf(classId);
}

void TButton::Init(const TWindowStyle& style) {
    TLayeredWindow::Init(style);
    std::string sound = style.GetString("sound", "");
    std::string rolloverSound = style.GetString("rolloversound", "");
    std::string mask = style.GetString("mask", "");
    // The type and scale must be read before the graphics are set: the type decides between 3 and
    // 4 pictures, and the scale sizes them.
    mType = style.GetInt("type", kPush);
    mScale = static_cast<float>(style.GetNumber("scale", 1.0));
    bool sendToParent = ReadStyleFlag(style, "sendToParent");
    bool beginGroup = ReadStyleFlag(style, "beginGroup");
    bool close = ReadStyleFlag(style, "close");
    bool isDefault = ReadStyleFlag(style, "default");
    bool on = ReadStyleFlag(style, "on");
    std::shared_ptr<TLuaTable> graphics = style.GetTable("graphics");
    std::shared_ptr<TLuaFunction> command = style.GetFunction("command");

    // The options are rebuilt from the style, which replaces any earlier bits.
    mOptions = (on ? kToggledOn : 0) | (sendToParent ? kSendToParent : 0) | (close ? kCloseButton : 0) |
               (isDefault ? kDefaultButton : 0);
    if (beginGroup)
        SetFlags(GetFlags() | kWindowGroupStart);

    mClickSound.Load(sound);
    mRolloverSound.Load(rolloverSound);
    if (!mask.empty())
        mMask.Load(mask);

    if (graphics) {
        std::vector<std::string> images;
        // Push buttons take three pictures; toggle and radio buttons take a fourth for the
        // switched-on rollover look.
        int count = mType == kToggle || mType == kRadio ? 4 : 3;
        for (int i = 1; i <= count; ++i)
            images.push_back(graphics->GetStringAt(i));
        SetImages(images, graphics->GetBool("hflip"), graphics->GetBool("vflip"), graphics->GetInt("rotate"));
    }
    if (command)
        SetCommand(std::make_unique<LuaAction>(std::move(command)));
    // Children made from now on (the label) show in every state.
    SelectLayer(kAllLayers);
}

void TButton::SetImages(const std::vector<std::string>& images, bool hflip, bool vflip, int rotate) {
    // Picture i goes into layer i, and any names beyond the four layers are ignored.
    for (size_t i = 0; i < images.size() && static_cast<int>(i) < kLayerCount; ++i) {
        SelectLayer(static_cast<int>(i));
        auto* image = static_cast<TImage*>(TImage::Create());
        char name[16];
        std::snprintf(name, sizeof name, "image%d", static_cast<int>(i));
        image->SetName(name);
        image->SetFlip(hflip, vflip);
        image->SetRotate(rotate);
        if (!images[i].empty())
            image->SetImage(images[i], mScale);
        // A refused child is freed here; an accepted one now belongs to the window tree.
        if (!AddChild(image, true))
            delete image;
    }
    FitToChildren();
    SelectLayer(kAllLayers);
}

void TButton::PostChildrenInit(const TWindowStyle& style) {
    TLayeredWindow::PostChildrenInit(style);
    // The normal state is set once the children (such as the label) exist, so the right layer is
    // showing from the start.
    SetButtonState(kNormal);
}

bool TButton::OnAttached() {
    SetButtonState(kNormal);
    return true;
}

void TButton::ShowButtonState(int state, int previous) {
    // The rollover sound plays only on entering rollover from normal or pressed, and only while
    // the button is enabled.
    if (state == kRollover && (previous == kNormal || previous == kPressed) && HasFlag(kWindowEnabled))
        mRolloverSound.Play();
    if (state == kClicked)
        return;
    // For push buttons the state number is the layer number: normal 0, pressed 1, rollover 2.
    if (mType == kPush) {
        SelectLayer(state);
        return;
    }
    bool on = IsToggled();
    // Layers 0 and 1 are the off and on looks, and pressing previews the opposite look. Example: a
    // switched-on toggle shows layer 1 at rest, layer 0 while pressed and layer 3 under the
    // pointer.
    switch (state) {
    case kNormal:
        SelectLayer(on ? 1 : 0);
        break;
    case kPressed:
        SelectLayer(on ? 0 : 1);
        break;
    case kRollover:
        SelectLayer(on ? 3 : 2);
        break;
    default:
        break;
    }
}

void TButton::SetButtonState(int state) {
    int previous = mState;
    // Only the low three bits are kept, so a state of 9 is stored as 1.
    mState = state & 7;
    ShowButtonState(mState, previous);
}

void TButton::StartTracking() {
    if (TWindowManager* manager = CurrentWindowManager())
        manager->AddMouseTracker(this);
}

void TButton::StopTracking() {
    if (TWindowManager* manager = CurrentWindowManager())
        manager->RemoveMouseTracker(this);
}

bool TButton::IsOutside(TPoint point) {
    bool outside = !GetRect().Contains(point);
    if (!outside && mMask.IsLoaded()) {
        // Mask pixels are taken at the unscaled size: with scale 2, the point (40,10) tests mask
        // pixel (20,5).
        TPoint pixel{static_cast<int>(point.x / mScale), static_cast<int>(point.y / mScale)};
        outside = mMask.IsDarkAt(pixel);
    }
    if (outside)
        OnMouseLeave();
    return outside;
}

bool TButton::OnMouseDown(TPoint point) {
    // Tracking starts only on leaving the normal state. A press during rollover is already tracked
    // and is not added twice.
    if (mState == kNormal)
        StartTracking();
    SetButtonState(kPressed);
    // The button is set to pressed first, so a press on a dark mask pixel goes straight back to
    // normal and stops tracking.
    IsOutside(point);
    return true;
}

bool TButton::OnMouseMove(TPoint point) {
    if (IsOutside(point))
        return false;
    if (mState == kNormal) {
        SetButtonState(kRollover);
        StartTracking();
    }
    return true;
}

bool TButton::OnMouseUp(TPoint point) {
    // A release without a press, or one outside the button, does nothing but still consumes the
    // event.
    if (mState != kPressed || IsOutside(point))
        return true;
    ShowButtonState(kClicked, kPressed);
    if (HasFlag(kWindowEnabled))
        mClickSound.Play();
    // When Press answers true the button has left the tree: it only drops its state and is not
    // toggled.
    if (Press()) {
        OnMouseLeave();
        return true;
    }
    // Clicking a radio button only switches it on; clicking a toggle switches it the other way.
    if (mType == kRadio)
        SetToggled(true);
    else if (mType == kToggle)
        SetToggled(!IsToggled());
    TWindowManager* manager = CurrentWindowManager();
    // The button stays in rollover only if it is still enabled and its layer is still the top one.
    // If the click disabled it or opened another layer, it returns to normal.
    if (HasFlag(kWindowEnabled) && manager && GetModalParent() == manager->GetTopModal())
        SetButtonState(kRollover);
    else
        OnMouseLeave();
    return true;
}

bool TButton::OnMouseLeave() {
    if (mState != kNormal)
        StopTracking();
    SetButtonState(kNormal);
    return true;
}

bool TButton::Press() {
    TWindowManager* manager = CurrentWindowManager();
    TScriptBindings* bindings = manager ? manager->GetScriptBindings() : nullptr;
    // A close button posts a close message for its modal layer (an empty id when it has none) and
    // stores its own name in "gReturnValue".
    if (mOptions & kCloseButton) {
        TModalWindow* layer = GetModalParent();
        if (manager)
            manager->PostMessage(std::make_unique<TMessage>(kCloseWindow, layer ? layer->GetId() : std::string()));
        if (bindings)
            bindings->SetGlobalText("gReturnValue", GetName());
    }
    TWindow* target = GetParent();
    // With sendToParent the message goes to the parent of the top modal layer, not this button's
    // parent. It is null when there is no top layer.
    if (mOptions & kSendToParent) {
        TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
        target = top ? top->GetParent() : nullptr;
    }
    auto message = std::make_unique<TMessage>(kButtonPress, GetName(), target);
    // Without a command the message is posted only when there is a manager, and Press answers
    // false either way.
    if (!mCommand) {
        if (manager)
            manager->PostMessage(std::move(message));
        return false;
    }
    // The command may give the button a new one while it runs: the running one lives until it returns.
    std::unique_ptr<TButtonAction> running = std::move(mCommand);
    running->Execute(*this);
    // If the command set a new command, the running one is deleted on return; otherwise it is put
    // back.
    if (!mCommand)
        mCommand = std::move(running);
    TWindow* root = manager ? manager->GetRoot() : nullptr;
    bool inTree = root && root->Contains(this);
    // A button still in the tree always posts. A removed one posts only with sendToParent, and its
    // target is cleared if the target has left the tree too.
    if (manager && (inTree || (mOptions & kSendToParent))) {
        if (!inTree)
            message->SetTarget(target && root && root->Contains(target) ? target : nullptr);
        manager->PostMessage(std::move(message));
    }
    // The answer is also true when there is no manager or root at all.
    return !inTree;
}

void TButton::SetToggled(bool on) {
    // Switching a radio button on clears the rest of its group first; switching one off leaves the
    // others alone.
    if (on && mType == kRadio)
        SwitchOffGroup();
    mOptions = on ? mOptions | kToggledOn : mOptions & ~kToggledOn;
    ShowButtonState(mState, mState);
}

// The group runs, in the order the buttons were made (from the back of the list), from the nearest child at or
// before this button that starts a group up to the next one.
void TButton::SwitchOffGroup() {
    TWindow* parent = GetParent();
    if (!parent)
        return;
    std::vector<TWindow*> children(parent->GetChildren().rbegin(), parent->GetChildren().rend());
    size_t start = 0;
    bool found = false;
    // `start` follows the last group start at or before this button, or stays 0 when there is
    // none. Example: with children A(start), B, C(start), D in the order made, D's group is C and
    // D.
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i]->HasFlag(kWindowGroupStart))
            start = i;
        if (children[i] == this) {
            found = true;
            break;
        }
    }
    if (!found)
        return;
    for (size_t i = start; i < children.size(); ++i) {
        TWindow* child = children[i];
        if (i > start && child->HasFlag(kWindowGroupStart))
            break;
        // Other windows and this button are skipped but do not end the group.
        if (child == this || !child->IsKindOf(&TButton::Create))
            continue;
        auto* other = static_cast<TButton*>(child);
        if (other->mType == kRadio && other->IsToggled()) {
            // The bit is cleared directly, not through SetToggled, so no further group switch
            // starts from the other button.
            other->mOptions &= ~kToggledOn;
            other->ShowButtonState(other->mState, other->mState);
        }
    }
}

namespace {

// Only direct children are checked; the first one with the right name and kind wins.
TText* FindLabel(const TWindow& button) {
    for (TWindow* child : button.GetChildren())
        if (child->GetName() == "label" && child->IsKindOf(&TText::Create))
            return static_cast<TText*>(child);
    return nullptr;
}

} // namespace

void TButton::SetLabel(const std::string& text) {
    if (TText* label = FindLabel(*this))
        label->SetText(text);
}

std::string TButton::GetLabel() const {
    TText* label = FindLabel(*this);
    return label ? label->GetText() : std::string();
}

void TButton::SetCommand(std::unique_ptr<TButtonAction> command) {
    mCommand = std::move(command);
}

TButton* TButton::FindDefault(TWindow& root) {
    for (TWindow* child : root.GetChildren()) {
        // Nested modal layers are skipped together with everything inside them, so Return presses
        // only the default of this layer.
        if (child->HasFlag(kWindowModalRoot))
            continue;
        if (child->IsKindOf(&TButton::Create)) {
            auto* button = static_cast<TButton*>(child);
            // A disabled default button is passed over, but its children are still searched.
            if (button->IsDefault() && button->HasFlag(kWindowEnabled))
                return button;
        }
        if (TButton* inside = FindDefault(*child))
            return inside;
    }
    return nullptr;
}

bool TButton::PressDefault(TModalWindow& layer) {
    TButton* button = FindDefault(layer);
    if (!button)
        return false;
    // Press's answer is ignored: PressDefault answers true whenever a default button was found.
    button->Press();
    return true;
}
