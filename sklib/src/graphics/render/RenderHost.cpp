// The one registered render host.
#include "graphics/render/RenderHost.h"

namespace {
TRenderHost* gHost = nullptr;
}

TRenderHost* TRenderHost::Get() {
    return gHost;
}

void TRenderHost::Set(TRenderHost* host) {
    gHost = host;
}
