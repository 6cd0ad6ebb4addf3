// TModalPoppedSpider: depth first, so a window hears it after its children.
#include "window/ModalPoppedSpider.h"

#include "window/Window.h"

bool TModalPoppedSpider::Visit(TWindow* window) {
    window->ForEachChild(*this, false);
    window->OnModalPopped();
    return true;
}
