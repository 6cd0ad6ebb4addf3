// TMessage: what windows, scripts and the window manager send each other: a kind, a name and a target window.
#pragma once

#include <string>

class TWindow;

enum EMessageKind : int {
    kCloseWindow = 1,
    kDefaultAction = 2,
    kButtonPress = 3,
    kPressAnyKey = 4,
    kQuitNow = 5,
    kModalClosed = 6,
    kEditChanged = 7,    // Text of an edit changed
    kCommandMessage = 8, // A button's script command
    kSliderChanged = 9,
    kSliderPageBack = 11,
    kSliderPageForward = 12,
};

class TMessage {
public:
    TMessage(int kind, std::string name, TWindow* target = nullptr)
        : mKind(kind), mName(std::move(name)), mTarget(target) {}
    virtual ~TMessage() = default;

    int GetKind() const { return mKind; }
    const std::string& GetName() const { return mName; }
    TWindow* GetTarget() const { return mTarget; }
    void SetTarget(TWindow* target) { mTarget = target; }

protected:
    int mKind;
    std::string mName;
    TWindow* mTarget;
};
