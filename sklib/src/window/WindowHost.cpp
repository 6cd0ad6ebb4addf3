// The one registered window host.
#include "window/WindowHost.h"

namespace {
TWindowHost* gHost = nullptr;
}

TWindowHost* TWindowHost::Get() {
    return gHost;
}

void TWindowHost::Set(TWindowHost* host) {
    gHost = host;
}
