// TModalPoppedSpider: depth first, so a window hears it after its children.
#include "core/window/ModalPoppedSpider.h"

#include "core/window/Window.h"

bool TModalPoppedSpider::Visit(TWindow* window) {
    window->ForEachChild(*this, false);
    window->OnModalPopped();
    return true;
}
