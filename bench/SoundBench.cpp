// Sound mixing and decoding: CPU time per second of audio with 1, 8 and 32 streams (8 of them streamed from
// Ogg), and Ogg decoding through the engine's spooler against plain libvorbisfile.
//
// Run from anywhere: the shipped sounds are read from the source tree.
#include "files/File.h"
#include "platform/null/NullSoundDevice.h"
#include "sound/MemSpooler.h"
#include "sound/Sound.h"
#include "sound/SoundData.h"
#include "sound/SoundInstance.h"
#include "sound/SoundManager.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <filesystem>
#include <vector>

namespace {

const char* kMusic = "::assets/audio/music/gamemusic.ogg";
const char* kEffect = "::assets/audio/sfx/combo_super.ogg";

void EnterSourceTree() {
    static bool done = false;
    if (!done)
        std::filesystem::current_path(SKERRY_SOURCE_DIR);
    done = true;
}

// N looping streams; the first min(N, 8) decode music while playing, the rest play a short effect from memory.
void BM_MixStreams(benchmark::State& state) {
    EnterSourceTree();
    const int streams = int(state.range(0));
    std::atomic<uint64_t> now{0};
    auto device = std::make_unique<platform::null::TNullSoundDevice>([&] { return now.load(); });
    TSoundManager manager;
    manager.Init(std::move(device));
    auto music = TSoundManager::GetSound(kMusic, true, TSoundManager::kGroupMusic);
    auto effect = TSoundManager::GetSound(kEffect, false, TSoundManager::kGroupEffects);
    std::vector<std::shared_ptr<TSoundInstance>> plays;
    for (int i = 0; i < streams; ++i)
        plays.push_back(i < 8 ? music->Play(true) : effect->Play(true));
    for (auto _ : state) {
        // One second of output, refilled as the sound thread does.
        for (int step = 0; step < 20; ++step) {
            now += 50;
            manager.Update();
        }
    }
    state.counters["streams"] = streams;
    state.counters["audio_s_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixStreams)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Decodes the whole music file in one-second halves through TMemSpooler.
void BM_DecodeSpooler(benchmark::State& state) {
    EnterSourceTree();
    auto data = std::make_shared<TSoundData>();
    data->Load(kMusic, false);
    std::vector<uint8_t> block(44100 * 4);
    double seconds = 0;
    for (auto _ : state) {
        TMemSpooler spooler(data);
        uint32_t delivered = 0;
        while (spooler.Read(uint32_t(block.size()), block.data(), delivered, false))
            benchmark::DoNotOptimize(block.data());
        seconds += data->Duration();
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeSpooler)->Unit(benchmark::kMillisecond);

// The same file with plain libvorbisfile reading from disk.
void BM_DecodeVorbisfile(benchmark::State& state) {
    EnterSourceTree();
    std::vector<char> block(44100 * 4);
    double seconds = 0;
    for (auto _ : state) {
        OggVorbis_File file;
        if (ov_fopen("assets/audio/music/gamemusic.ogg", &file) != 0) {
            state.SkipWithError("cannot open the music file");
            return;
        }
        int section = 0;
        while (ov_read(&file, block.data(), int(block.size()), 0, 2, 1, &section) > 0)
            benchmark::DoNotOptimize(block.data());
        seconds += ov_time_total(&file, -1);
        ov_clear(&file);
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeVorbisfile)->Unit(benchmark::kMillisecond);

} // namespace
