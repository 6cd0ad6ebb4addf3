// TModalWindow: the layer's tasks, clock, focus child and opaque-cover set.
#include "window/ModalWindow.h"

#include "tasks/Task.h"
#include "window/Message.h"
#include "window/WindowManager.h"

#include <algorithm>

namespace {
// Stays null until SetDefaultPress installs a press; while it is null, OnChar goes straight to the
// default-action message.
TModalWindow::TDefaultPress gDefaultPress = nullptr;
} // namespace

void TModalWindow::SetDefaultPress(TDefaultPress press) {
    gDefaultPress = press;
}

TWindow* TModalWindow::Create() {
    return new TModalWindow;
}

TModalWindow::TModalWindow() {
    // GetModalParent and StartAnimation treat a window as a layer only when it has
    // kWindowModalRoot and is of this class, so the flag has to be set here at construction.
    AddFlagsQuiet(kWindowModalRoot | kWindowTakesFocus);
}

// A closed layer announces itself by its id text (what a script waiting for it listens for).
TModalWindow::~TModalWindow() {
    // Members are destroyed in reverse order of declaration, so mClock would go before mTasks.
    // Clearing the tasks here drops them while the clock they may run on still exists.
    mTasks.Clear();
    if (TWindowManager* manager = CurrentWindowManager())
        manager->PostMessage(std::make_unique<TMessage>(kModalClosed, GetId()));
}

const char* TModalWindow::GetClassName() const {
    return "TModalWindow";
}

bool TModalWindow::IsKindOf(ClassId classId) const {
    // A ClassId is a factory address, so the comparison matches this class. The base call keeps
    // TWindow kinds true as well, and TScreen chains up to this method.
    return classId == &TModalWindow::Create || TWindow::IsKindOf(classId);
}

bool TModalWindow::OnAttached() {
    mClock.Resume();
    return true;
}

void TModalWindow::PostChildrenInit(const TWindowStyle& style) {
    // The layer always fits itself to its children, whatever the "fit" key says; the base call
    // then applies the style geometry to the fitted size.
    FitToChildren();
    TWindow::PostChildrenInit(style);
}

bool TModalWindow::OnMessage(TMessage& message) {
    if (message.GetKind() != kCloseWindow)
        return false;
    // The layers are closed through the manager, and the message counts as handled even when there
    // is no manager.
    if (TWindowManager* manager = CurrentWindowManager())
        manager->CloseModal(message.GetName());
    return true;
}

// Return presses the layer's default button; without one the default action goes from the focus window up.
bool TModalWindow::OnChar(char character) {
    if (character != '\r')
        return false;
    // If the installed press answers false, no button was pressed and the code falls through to
    // the default action.
    if (gDefaultPress && gDefaultPress(*this))
        return true;
    TWindowManager* manager = CurrentWindowManager();
    // Without a manager, Return is still consumed, so it does not bubble to the parent.
    if (!manager)
        return true;
    // The default action starts at the focus window, or at the layer itself when nothing holds the
    // focus.
    TWindow* start = manager->GetFocus() ? manager->GetFocus() : this;
    manager->SendMessage(std::make_unique<TMessage>(kDefaultAction, "", start));
    return true;
}

void TModalWindow::OnFocusGained(TWindow* previous) {
    // With no remembered child, the layer keeps the focus itself.
    if (!mFocusChild)
        return;
    if (TWindowManager* manager = CurrentWindowManager())
        manager->SetFocusWindow(mFocusChild);
    mFocusChild->OnFocusGained(previous);
}

void TModalWindow::SetFocusChild(TWindow* child) {
    mFocusChild = child;
    TWindowManager* manager = CurrentWindowManager();
    // A null child only clears the memory. When another window holds the focus, the child is just
    // stored, and OnFocusGained hands it on later.
    if (!child || !manager || manager->GetFocus() != this)
        return;
    manager->SetFocusWindow(child);
    child->OnFocusGained(this);
}

void TModalWindow::SetCovering(TWindow* child, bool covers) {
    // Adding a child twice and removing an absent child both leave the set unchanged; the opaque
    // state is still rechecked every time.
    auto it = std::find(mCovering.begin(), mCovering.end(), child);
    if (covers && it == mCovering.end())
        mCovering.push_back(child);
    if (!covers && it != mCovering.end())
        mCovering.erase(it);
    UpdateOpaque();
}

void TModalWindow::ForgetCovering(TWindow* window) {
    // Contains is true for the window itself and for anything inside it, so a whole subtree leaves
    // the set at once.
    std::erase_if(mCovering, [window](TWindow* w) { return window->Contains(w); });
    UpdateOpaque();
}

void TModalWindow::ClearCovering() {
    mCovering.clear();
    UpdateOpaque();
}

// Sets the opaque flag while something covers the screen; takes it away only when the set put it there.
void TModalWindow::UpdateOpaque() {
    if (!mCovering.empty()) {
        // A layer that was already opaque by class (TScreen sets the flag in its constructor)
        // keeps mOpaqueFromCover false, so emptying the set never takes TScreen's flag away.
        if (!HasFlag(kWindowOpaque)) {
            mOpaqueFromCover = true;
            AddFlagsQuiet(kWindowOpaque);
            if (TWindowManager* manager = CurrentWindowManager())
                manager->Invalidate();
        }
    } else if (mOpaqueFromCover) {
        // Only a flag this method added is removed, followed by a full redraw.
        mOpaqueFromCover = false;
        ClearFlagsQuiet(kWindowOpaque);
        if (TWindowManager* manager = CurrentWindowManager())
            manager->Invalidate();
    }
}
