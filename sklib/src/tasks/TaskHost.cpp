// The one registered task host.
#include "tasks/TaskHost.h"

namespace {
TTaskHost* gHost = nullptr;
}

TTaskHost* TTaskHost::Get() {
    return gHost;
}

void TTaskHost::Set(TTaskHost* host) {
    gHost = host;
}
