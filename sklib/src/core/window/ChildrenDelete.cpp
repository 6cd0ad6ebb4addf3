// ChildrenDelete: deferred deletion of a window's children.
#include "core/window/ChildrenDelete.h"

#include "core/window/Window.h"
#include "core/window/WindowManager.h"

bool ChildrenDelete::Visit(TWindow* window) {
    mParent->RemoveChild(window);
    if (TWindowManager* manager = CurrentWindowManager())
        manager->ScheduleDelete(window);
    else
        delete window; // No manager to defer to: nothing can be running inside the window.
    return true;
}
