// TScreen: the root layer of the window tree, opaque and static (it may be cached).
#pragma once

#include "window/ModalWindow.h"

class TScreen : public TModalWindow {
public:
    static TWindow* Create();
    TScreen();

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
};
