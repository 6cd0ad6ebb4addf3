// Opening and closing a dialog of fifty windows from a script file: the first run compiles the file, every
// later run takes the cached chunk.
#include "bindings/WindowScript.h"
#include "files/FileIndex.h"
#include "script/ScriptCode.h"
#include "support/HeadlessPlatform.h"
#include "window/WindowManager.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(SKERRY_TEST_FIXTURES) + "/dialogs/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_OpenAndCloseFiftyWindowDialog(benchmark::State& state) {
    THeadlessPlatform platform;
    auto script = std::make_shared<TWindowScript>(platform.Manager());
    platform.Manager().SetScriptBindings(script->MakeBindings());
    static const std::string text = ReadFixture("fifty.lua");
    RegisterMemoryFile("dialogs/fifty.lua", text.data(), text.size());
    int compiledBefore = TScriptCode::CompileCount();
    for (auto _ : state) {
        script->DoLuaString(
            "local id = PushModal('dialogs/fifty.lua'); ReadFile('dialogs/fifty.lua'); DoPopModal(id);");
        // The closed layer is deleted at the start of the next event.
        platform.Send(kEventIdle);
    }
    state.counters["compiles"] = TScriptCode::CompileCount() - compiledBefore;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenAndCloseFiftyWindowDialog)->Iterations(1000)->Unit(benchmark::kMicrosecond);

} // namespace
