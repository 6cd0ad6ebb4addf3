// TScreen: the bottom of the modal stack.
#include "window/Screen.h"

TWindow* TScreen::Create() {
    return new TScreen;
}

TScreen::TScreen() {
    AddFlagsQuiet(kWindowOpaque | kWindowStatic);
}

const char* TScreen::GetClassName() const {
    return "TScreen";
}

bool TScreen::IsKindOf(ClassId classId) const {
    return classId == &TScreen::Create || TModalWindow::IsKindOf(classId);
}
