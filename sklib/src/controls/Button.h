// TButton: the push, toggle and radio button of dialog files. Its pictures sit in four layers (normal, pressed,
// rollover, and for toggles the rollover of the switched-on look); it tracks the pointer while pressed or
// under the pointer, plays its sounds, and when clicked tells its parent (or runs its command).
#pragma once

#include "controls/ControlSound.h"
#include "controls/HitMask.h"
#include "controls/LayeredWindow.h"

#include <memory>
#include <string>
#include <vector>

class TButtonAction;
class TModalWindow;

class TButton : public TLayeredWindow {
public:
    static constexpr int kLayerCount = 4;
    // Button types (style "type").
    enum EType : int { kPush = 0, kToggle = 1, kRadio = 2 };
    // Visual states; kClicked (released after a click) is only shown, never stored.
    enum EState : int { kNormal = 0, kPressed = 1, kRollover = 2, kClicked = 3 };
    // Option bits.
    enum EOption : int { kSendToParent = 1, kToggledOn = 2, kCloseButton = 4, kDefaultButton = 8 };

    static TWindow* Create();
    TButton();
    ~TButton() override;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // Style keys: "sound", "rolloversound", "mask", "type", "scale", "sendToParent", "beginGroup", "close",
    // "default", "on", "graphics" (3 or 4 pictures, with "hflip", "vflip", "rotate"), "command".
    void Init(const TWindowStyle& style) override;
    void PostChildrenInit(const TWindowStyle& style) override;
    bool OnAttached() override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;
    bool OnMouseLeave() override;

    // One picture per layer (empty names leave a layer without one), flipped and turned; the button then
    // fits its pictures.
    void SetImages(const std::vector<std::string>& images, bool hflip = false, bool vflip = false, int rotate = 0);

    // Extra virtual operations: shows a visual state (coming from the previous one), and stores and shows one.
    virtual void ShowButtonState(int state, int previous);
    virtual void SetButtonState(int state);
    int GetButtonState() const { return mState; }

    // Clicks the button: closes its layer (close buttons), runs its command and tells the parent. Answers
    // whether the button left the window tree meanwhile.
    bool Press();
    void SetToggled(bool on);
    bool IsToggled() const { return (mOptions & kToggledOn) != 0; }
    // The text of the child named "label".
    void SetLabel(const std::string& text);
    std::string GetLabel() const;
    // Replaces (and deletes) the command.
    void SetCommand(std::unique_ptr<TButtonAction> command);
    TButtonAction* GetCommand() const { return mCommand.get(); }

    int GetType() const { return mType; }
    int GetOptions() const { return mOptions; }
    bool IsDefault() const { return (mOptions & kDefaultButton) != 0; }
    // A point outside the rectangle or on a dark mask pixel is outside; the button then hears OnMouseLeave.
    bool IsOutside(TPoint point);
    THitMask& GetMask() { return mMask; }
    TControlSound& GetClickSound() { return mClickSound; }
    TControlSound& GetRolloverSound() { return mRolloverSound; }

    // The first enabled default button in the tree (depth first, front to back); null when none.
    static TButton* FindDefault(TWindow& root);
    // Presses the layer's default button; answers whether there was one.
    static bool PressDefault(TModalWindow& layer);

private:
    void StartTracking();
    void StopTracking();
    // Switches off the other radio buttons of this button's group among the parent's children.
    void SwitchOffGroup();

    int mType = kPush;
    int mState = kNormal;
    int mOptions = 0;
    std::unique_ptr<TButtonAction> mCommand;
    TControlSound mClickSound;
    TControlSound mRolloverSound;
    THitMask mMask;
    float mScale = 1.0f;
};
