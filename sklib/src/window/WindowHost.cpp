// The current window host.
#include "window/WindowHost.h"

#include "base/CurrentInstance.h"

TWindowHost* TWindowHost::Current() {
    return TCurrentInstance<TWindowHost>::Get();
}

TEventPump* TWindowHost::CurrentPump() {
    // Each Current accessor forwards to the registered host's Find method and yields null when no
    // host is registered, so callers need only one null check on the result.
    TWindowHost* host = Current();
    return host ? host->FindPump() : nullptr;
}

TRenderer* TWindowHost::CurrentRenderer() {
    TWindowHost* host = Current();
    return host ? host->FindRenderer() : nullptr;
}

TStringTable* TWindowHost::CurrentStringTable() {
    TWindowHost* host = Current();
    return host ? host->FindStringTable() : nullptr;
}
