// The one registered render host.
#include "render/RenderHost.h"

namespace {
TRenderHost* gHost = nullptr;
}

TRenderHost* TRenderHost::Get() {
    return gHost;
}

void TRenderHost::Set(TRenderHost* host) {
    gHost = host;
}
