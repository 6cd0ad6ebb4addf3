// ChildrenDelete: deferred deletion of a window's children.
#include "core/ChildrenDelete.h"

#include "core/Window.h"
#include "core/WindowManager.h"

bool ChildrenDelete::Visit(TWindow* window) {
    mParent->RemoveChild(window);
    if (TWindowManager* manager = CurrentWindowManager())
        manager->ScheduleDelete(window);
    else
        delete window; // No manager to defer to: nothing can be running inside the window.
    return true;
}
