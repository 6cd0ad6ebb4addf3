// One tick of the ring puzzle in each play state on a large board: nine interlocked rings of twelve and an
// open chain of eight (10 links, 104 slots): the idle tick, the drag tick, the match search, and the gravity
// and refill ticks of a settle pass.
#include "game/puzzle/Ball.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/LevelFile.h"
#include "game/puzzle/PuzzleProgress.h"
#include "window/MapStyleSource.h"
#include "window/WindowStyle.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <unistd.h>

namespace {

// Writes the large board and a level list naming it; answers the list's name. The goal of colour 0 is out of
// reach, so the level is never won and every pass keeps doing the whole work.
std::string WriteLargeLevel() {
    // The folder goes away when the program ends.
    static struct TScratch {
        std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("skerry_puzzle_bench_" + std::to_string(::getpid()));
        ~TScratch() {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    } scratch;
    const std::filesystem::path& folder = scratch.folder;
    std::filesystem::create_directories(folder);
    TLevelFile file;
    std::map<std::pair<int, int>, uint32_t> index;
    auto slot = [&](int x, int y) {
        auto [it, added] = index.emplace(std::make_pair(x, y), static_cast<uint32_t>(file.slots.size()));
        if (added)
            file.slots.push_back(TPoint{x, y});
        return it->second;
    };
    int k = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column, ++k) {
            int cx = 150 + 150 * column, cy = 110 + 150 * row;
            for (int i = 0; i <= 12; ++i) {
                double angle = 2 * std::numbers::pi * (i % 12) / 12;
                file.links[k].push_back(slot(cx + static_cast<int>(std::lround(75 * std::cos(angle))),
                                             cy + static_cast<int>(std::lround(75 * std::sin(angle)))));
            }
        }
    for (int i = 0; i < 8; ++i)
        file.links[9].push_back(slot(620, 40 + 60 * i));
    file.Save((folder / "large.vlv").string());
    std::ofstream((folder / "levels.xml").string())
        << "<vexlis><levelcount>1</levelcount><0><filename>" << (folder / "large.vlv").string()
        << "</filename><balls><a><sprite>0</sprite><count>100000000</count></a><b><sprite>1</sprite></b>"
           "<c><sprite>2</sprite></c><d><sprite>3</sprite></d><e><sprite>4</sprite></e></balls></0></vexlis>";
    return "::" + (folder / "levels.xml").string();
}

// The large level loaded, faded in and settled.
std::unique_ptr<TGame> LoadLarge() {
    static std::string list = WriteLargeLevel();
    auto game = std::make_unique<TGame>();
    game->SetLevelList(list);
    game->SetSeeds(5, 6);
    TMapStyleSource source{{"w", 800}, {"h", 600}};
    game->Init(TWindowStyle(source));
    for (int i = 0; i < 2000 && !(game->GetRules().GetState() == kStateIdle && !game->GetRules().IsSettleRequested());
         ++i)
        game->OnAnimate();
    return game;
}

// Colours the board so that no two neighbours share a colour: searches find nothing.
void PaintWithoutMatches(TGame& game) {
    for (SBall* ball : game.GetBoard().Balls()) {
        bool used[6] = {};
        for (const TLink& link : game.GetBoard().Links())
            for (size_t i = 0; i < link.balls.size(); ++i)
                if (link.balls[i] == ball) {
                    if (i > 0)
                        used[link.balls[i - 1]->GetKind() % 6] = true;
                    if (i + 1 < link.balls.size())
                        used[link.balls[i + 1]->GetKind() % 6] = true;
                }
        int colour = 0;
        while (used[colour])
            ++colour;
        ball->SetKind(colour);
    }
}

void BM_IdleTick(benchmark::State& state) {
    auto game = LoadLarge();
    PaintWithoutMatches(*game);
    for (auto _ : state)
        game->OnAnimate();
    state.counters["balls"] = static_cast<double>(game->GetBoard().Balls().size());
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

void BM_MatchSearch(benchmark::State& state) {
    auto game = LoadLarge();
    PaintWithoutMatches(*game);
    for (auto _ : state) {
        TMatchResult found = game->GetBoard().FindTriples();
        benchmark::DoNotOptimize(found.balls.data());
    }
}
BENCHMARK(BM_MatchSearch)->Unit(benchmark::kMicrosecond);

// A drag tick: the held ring follows a pointer that keeps moving five points ahead.
void BM_DragTick(benchmark::State& state) {
    auto game = LoadLarge();
    PaintWithoutMatches(*game);
    TPuzzleRules& rules = game->GetRules();
    const TLink& ring = game->GetBoard().GetLink(4); // the middle ring crosses four others
    SBall* held = nullptr;
    // A ball of the ring alone, not on a crossing, and not overlapped by a ball of the next ring (the rings touch,
    // so balls near the touching slots stand closer than a ball's width).
    for (SBall* ball : ring.balls) {
        TPoint centre{ball->GetCorner().x + 20, ball->GetCorner().y + 20};
        if (game->FindLinkOfBall(ball) == 4 && !game->GetBoard().Crossings().contains(ball->GetCorner()) &&
            game->BallAt(centre) == ball)
            held = ball;
    }
    if (!held) {
        state.SkipWithError("no ball of the ring to grab");
        return;
    }
    TPoint grab{held->GetCorner().x + 20, held->GetCorner().y + 20};
    game->OnMouseMove(grab);
    game->OnMouseDown(grab);
    if (rules.GetHeldLink() != 4) {
        state.SkipWithError(("the grab did not take the ring: held link " + std::to_string(rules.GetHeldLink()) +
                             ", state " + std::to_string(rules.GetState()))
                                .c_str());
        return;
    }
    for (auto _ : state) {
        TPoint next = ring.path[(rules.GetHeldIndex() + 5) % ring.PathLength()];
        game->OnMouseMove(TPoint{next.x + 20, next.y + 20});
        game->OnAnimate();
    }
    if (rules.GetHeldLink() != 4)
        state.SkipWithError("the drag left the ring");
}
BENCHMARK(BM_DragTick)->Unit(benchmark::kMicrosecond);

// A settle pass after twelve balls popped: only the gravity and refill ticks (state 3) are timed; the time
// per iteration is one whole pass, and "us_per_tick" the mean settle tick.
void BM_SettleTick(benchmark::State& state) {
    auto game = LoadLarge();
    TPuzzleRules& rules = game->GetRules();
    int64_t settleTicks = 0;
    double settleSeconds = 0;
    for (auto _ : state) {
        PaintWithoutMatches(*game);
        const auto& balls = game->GetBoard().Balls();
        for (size_t i = 0; i < balls.size(); i += balls.size() / 12)
            rules.PopBall(balls[i]);
        double seconds = 0;
        for (int i = 0; i < 4000 && !(rules.GetState() == kStateIdle && !rules.IsSettleRequested()); ++i) {
            bool settling = rules.GetState() == kStateSettling;
            auto start = std::chrono::steady_clock::now();
            game->OnAnimate();
            if (settling) {
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                ++settleTicks;
            }
        }
        settleSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["us_per_tick"] = settleTicks ? settleSeconds * 1e6 / static_cast<double>(settleTicks) : 0;
    state.counters["ticks_per_pass"] = static_cast<double>(settleTicks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SettleTick)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
