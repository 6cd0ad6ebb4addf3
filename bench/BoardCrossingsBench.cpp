// The crossing search of a board from 1 000 to 16 000 slots: ten rings, each crossing the next at every tenth
// slot. Near-linear growth keeps the largest legal board (1 000 slots) well under a frame.
#include "game/puzzle/Board.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BuildCrossings(benchmark::State& state) {
    const int perRing = static_cast<int>(state.range(0)) / TBoard::kLinkCount;
    TBoard board;
    std::vector<TPoint> listed;
    for (int k = 0; k < TBoard::kLinkCount; ++k) {
        TLink& link = board.GetLink(k);
        for (int i = 0; i < perRing; ++i) {
            // Every tenth slot of a ring is also a slot of the ring before it.
            const TPoint p = k > 0 && i % 10 == 0 ? TPoint{i + 1, (k - 1) * 100000 + i + 1} : TPoint{i, k * 100000 + i};
            link.slots.push_back(p);
            listed.push_back(p);
        }
        link.slots.push_back(link.slots.front());
    }
    for (auto _ : state) {
        board.BuildCrossings(listed);
        benchmark::DoNotOptimize(board.Crossings().size());
    }
    state.counters["crossings"] = static_cast<double>(board.Crossings().size());
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BuildCrossings)->RangeMultiplier(2)->Range(1000, 16000)->Complexity()->Unit(benchmark::kMillisecond);
