// ResolvePath on an index of 10 000 names: hits in several spellings, prefixed names, and misses.
#include "files/FileIndex.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {
// Every filled index holds this many names, and the miss benchmark draws the same count of
// distinct missing names.
constexpr int kNames = 10000;

// Resets the index, points all three folders at one temporary path and maps each name to itself
// under "assets/". For example, i = 150 gives "anim/set53/frame_150.png" (150 % 97 = 53), stored
// as "assets/anim/set53/frame_150.png". The names come back in insertion order.
std::vector<std::string> FillIndex() {
    ResetFileIndex();
    SetFileFolders("/tmp/skerry-bench-user", "/tmp/skerry-bench-user", "/tmp/skerry-bench-user");
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i) {
        std::string name = "anim/set" + std::to_string(i % 97) + "/frame_" + std::to_string(i) + ".png";
        GetFileIndex().Set(name, "assets/" + name);
        names.push_back(name);
    }
    return names;
}
} // namespace

static void BM_ResolvePathHit(benchmark::State& state) {
    const std::vector<std::string> names = FillIndex();
    // The counter wraps modulo the name count, so the loop cycles through every stored name in
    // turn.
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ResolvePath(names[i++ % names.size()], true));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResolvePathHit);

static void BM_ResolvePathMixedCaseBackslashes(benchmark::State& state) {
    std::vector<std::string> names = FillIndex();
    // Each name gets an "Assets\" prefix, its slashes become backslashes and every lowercase 'a'
    // becomes 'A', so "anim/set0/frame_0.png" becomes "Assets\Anim\set0\frAme_0.png".
    for (std::string& name : names) {
        name = "Assets\\" + name;
        for (char& c : name)
            c = c == '/' ? '\\' : c == 'a' ? 'A' : c;
    }
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ResolvePath(names[i++ % names.size()], true));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResolvePathMixedCaseBackslashes);

static void BM_ResolvePathMiss(benchmark::State& state) {
    FillIndex();
    size_t i = 0;
    for (auto _ : state) {
        // FillIndex adds only names under "anim/", so none of these "missing/" names is in the
        // index.
        std::string name = "missing/name" + std::to_string(i++ % kNames) + ".png";
        benchmark::DoNotOptimize(ResolvePath(name, true));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResolvePathMiss);

// A prefixed name after its first resolution: the stored path answers it.
static void BM_ResolvePathStoredUserName(benchmark::State& state) {
    FillIndex();
    // The first resolution runs once before the loop, so the timed loop measures only the later
    // lookups.
    ResolvePath("user:prefs.dat", false);
    for (auto _ : state)
        benchmark::DoNotOptimize(ResolvePath("user:prefs.dat", true));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResolvePathStoredUserName);
