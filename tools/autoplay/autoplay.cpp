// autoplay: "autoplay [--levels=FILE] [--dir=FOLDER] [--games=N] [--moves=N] [--seed=N] [--replay=FILE] LEVEL..."
// plays each level N times with different seeds and prints one table row per level: how often it was cleared, in
// how many moves and how much game time (means over the cleared games). Level designers order levels by
// difficulty with it. Without --levels it reads the game's "levels.xml" from the asset folder; level files are named
// relative to the working folder (--dir changes it first). The exit code is 0 when every game was cleared.
// --replay=FILE writes the first game's mouse events as program replay lines timed from the start of play: run
// the program with the setting "puzzleseed" at the same seed and the replayed moves play the same board.
#include "tools/autoplay/AutoPlayer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string levels = "levels.xml";
    int games = 5, maxMoves = 200;
    uint32_t seed = 1;
    std::vector<int> numbers;
    std::string replay;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* key) { return arg.substr(std::string(key).size()); };
        if (arg.starts_with("--levels="))
            levels = "::" + value("--levels="); // a path, not a name in the asset folder
        else if (arg.starts_with("--dir="))
            std::filesystem::current_path(value("--dir="));
        else if (arg.starts_with("--games="))
            games = std::max(1, std::atoi(value("--games=").c_str()));
        else if (arg.starts_with("--moves="))
            maxMoves = std::max(1, std::atoi(value("--moves=").c_str()));
        else if (arg.starts_with("--seed="))
            seed = static_cast<uint32_t>(std::strtoul(value("--seed=").c_str(), nullptr, 10));
        else if (arg.starts_with("--replay="))
            replay = value("--replay=");
        else if (!arg.empty() && arg[0] != '-')
            numbers.push_back(std::atoi(arg.c_str()));
        else {
            std::fprintf(stderr, "usage: autoplay [--levels=FILE] [--dir=FOLDER] [--games=N] [--moves=N] "
                                 "[--seed=N] [--replay=FILE] LEVEL...\n");
            return 2;
        }
    }
    std::printf("%-6s %6s %6s %8s %10s %10s %10s %9s\n", "level", "slots", "links", "cleared", "moves", "seconds",
                "score", "maxcombo");
    std::FILE* transcript = nullptr;
    if (!replay.empty() && !(transcript = std::fopen(replay.c_str(), "w"))) {
        std::fprintf(stderr, "autoplay: cannot write %s\n", replay.c_str());
        return 2;
    }
    int failures = 0;
    for (int level : numbers) {
        TAutoPlayer player;
        int won = 0, moves = 0, ticks = 0, score = 0, combo = 0;
        TAutoPlayResult last;
        for (int g = 0; g < games; ++g) {
            player.SetTranscript(transcript);
            last = player.Play(levels, level, seed + static_cast<uint32_t>(g), maxMoves);
            player.SetTranscript(nullptr);
            if (transcript) {
                std::fclose(transcript);
                transcript = nullptr;
            }
            if (last.refused)
                break;
            if (last.won) {
                ++won;
                moves += last.moves;
                ticks += last.ticks;
                score += last.score;
            }
            combo = std::max(combo, last.maxCombo);
        }
        if (last.refused) {
            std::printf("%-6d refused (see the log)\n", level);
            ++failures;
            continue;
        }
        int n = std::max(won, 1);
        std::printf("%-6d %6d %6d %5d/%-2d %10.1f %10.1f %10d %9d\n", level, last.slots, last.links, won, games,
                    static_cast<double>(moves) / n, ticks * 0.02 / n, score / n, combo);
        failures += won == games ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
