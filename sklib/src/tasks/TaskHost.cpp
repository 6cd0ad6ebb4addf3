// The current task host.
#include "tasks/TaskHost.h"

#include "base/CurrentInstance.h"

TTaskHost* TTaskHost::Current() {
    return TCurrentInstance<TTaskHost>::Get();
}
