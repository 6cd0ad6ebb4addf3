// A long headless run of the whole game (twenty minutes of program time on the null platform): a player goes
// round main menu, map, level description and a level that runs out of time, clicking and dragging over the
// board, again and again. The resident memory is sampled every program minute; the run fails when the last
// sample lies more than 10 % above the first minute's. Not part of the test suite (it takes minutes): run
//   SKERRY_SOAK_MINUTES=20 build/bench/headless_soak_bench
#include "app/Application.h"
#include "app/Platform.h"
#include "config/Config.h"
#include "config/Prefs.h"
#include "game/GameMain.h"
#include "tasks/AnimTask.h"
#include "tasks/TaskList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int64_t kMinute = 60000;

// Resident memory of this process in bytes.
long ResidentBytes() {
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// Samples the resident memory once a program minute.
class TMemorySampler : public TAnimTask {
public:
    explicit TMemorySampler(std::vector<long>& samples) : mSamples(samples) { Schedule(kMinute, true, false, false); }
    bool Animate() override {
        mSamples.push_back(ResidentBytes());
        return true;
    }

private:
    std::vector<long>& mSamples;
};

// One round of play, from the main menu back to it, starting at `start` ms: the moves and clicks of a player
// who never makes a match, so the level's time runs out.
void WriteRound(std::ofstream& out, int64_t start) {
    auto click = [&](int64_t at, int x, int y) {
        out << at << " 8 0 " << x << " " << y << " 0\n"
            << at + 60 << " 5 0 " << x << " " << y << " 0\n"
            << at + 120 << " 7 0 " << x << " " << y << " 0\n";
    };
    click(start, 400, 276);        // Main menu: Play
    click(start + 2000, 420, 562); // Map: Play
    click(start + 5000, 400, 384); // Level description: Play
    for (int64_t t = 8000; t < 120000; t += 1500) {
        const int x = 120 + static_cast<int>((t * 7) % 560);
        const int y = 90 + static_cast<int>((t * 3) % 420);
        click(start + t, x, y);
        out << start + t + 500 << " 8 0 " << 800 - x << " " << 600 - y << " 0\n";
    }
    click(start + 140000, 400, 384); // Time is up: back to the map
    click(start + 143000, 90, 34);   // Map: Menu
}

void HeadlessSoak(benchmark::State& state) {
    const char* minutesText = std::getenv("SKERRY_SOAK_MINUTES");
    const int64_t minutes = minutesText ? std::max(2, std::atoi(minutesText)) : 20;
    const fs::path home = fs::temp_directory_path() / ("skerry_soak_" + std::to_string(::getpid()));
    fs::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("SKERRY_PLATFORM", "null", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string replay = (home / "soak.replay").string();
    {
        std::ofstream out(replay);
        for (int64_t start = 3000; start < minutes * kMinute; start += 146000)
            WriteRound(out, start);
    }
    std::vector<long> samples;
    for (auto _ : state) {
        SetConfig("gamename", "Vexlies");
        SetConfig("publisher", "Dunmoor Games");
        std::vector<std::string> args = {"vexlies",
                                         "--multiple",
                                         "-wd=" SKERRY_SOURCE_DIR,
                                         "options=puzzleseed=7",
                                         "--replay=" + replay,
                                         "--quit-after=" + std::to_string(minutes * kMinute + 1000)};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        TVersionInfo version;
        version.productName = "Vexlies";
        RunApplication(
            static_cast<int>(argv.size()), argv.data(),
            [&](TPlatform& platform) {
                // A player who has seen the tutorials, in a window.
                TPrefs prefs(true);
                prefs.SetString("name", "Soak", 0, false);
                prefs.SetInt("curuser", 0, -1, false);
                prefs.SetInt("fullscreen", 0, -1, false);
                for (const char* tutorial : {"tutorial_ball", "tutorial_activeball", "tutorial_time", "tutorial_panel",
                                             "tutorial_bonuspanel", "comixshown"})
                    prefs.SetInt(tutorial, 1, 0, false);
                prefs.Save();
                platform.GetTaskList().Add(std::make_shared<TMemorySampler>(samples));
                GameMainCallback(platform);
            },
            version);
    }
    fs::remove_all(home);
    if (samples.size() < 2) {
        state.SkipWithError("the run ended before two minutes of program time");
        return;
    }
    const double first = static_cast<double>(samples.front());
    const double last = static_cast<double>(samples.back());
    state.counters["rss_first_minute_MB"] = first / (1 << 20);
    state.counters["rss_last_minute_MB"] = last / (1 << 20);
    state.counters["growth_percent"] = 100.0 * (last - first) / first;
    state.counters["minutes"] = static_cast<double>(samples.size());
    if (last > first * 1.10)
        state.SkipWithError("resident memory grew more than 10 % over the run");
}

} // namespace

BENCHMARK(HeadlessSoak)->Iterations(1)->Unit(benchmark::kSecond);
