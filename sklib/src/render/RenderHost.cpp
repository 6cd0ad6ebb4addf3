// The current render host.
#include "render/RenderHost.h"

#include "base/CurrentInstance.h"

TRenderHost* TRenderHost::Current() {
    return TCurrentInstance<TRenderHost>::Get();
}
