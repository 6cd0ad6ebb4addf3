// Movie playback's per-picture work on the real display (run under xvfb-run -a): decoding a 640 × 480 Theora
// picture, converting it to ARGB and uploading it to its texture, and each step alone. The counter "realtime"
// says how many times faster than the movie's own 25 pictures per second the whole path runs.
#include "DemoFrames.h"
#include "MovieEncoder.h"

#include "BenchDisplay.h"
#include "base/Log.h"
#include "movie/MovieDecoder.h"
#include "movie/YuvConverter.h"
#include "render/Renderer.h"
#include "render/Texture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The 640 × 480 size serves the encoded movie, the texture and the pixel buffer alike. kRate is
// the movie's playback rate, which Finish divides by.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPictures = 50;
constexpr double kRate = 25.0;

// Each of the four benchmarks shares one instance through Scene(). Its ready flag is true only
// when encoding, the display, the texture and the decoder all succeeded.
struct TMovieScene {
    TBenchDisplay display;
    TRenderer* renderer = nullptr;
    std::shared_ptr<TTexture> texture;
    std::string path;
    TMovieDecoder decoder;
    std::vector<uint32_t> pixels;
    bool ready = false;

    // The movie is encoded into the temporary file before the display is checked, so the file
    // exists even without a display. The destructor removes it.
    TMovieScene() : display("movie benchmark") {
        // The demo movie's pictures at 640 × 480: gradients, soft edges and motion in every picture.
        path = (std::filesystem::temp_directory_path() / "skerry-movie-bench.ogv").string();
        // All 50 pictures are held at once: 50 × 640 × 480 × 4 bytes comes to about 61 MB until
        // the constructor returns.
        std::vector<std::vector<uint32_t>> frames;
        for (int i = 0; i < kPictures; ++i)
            frames.push_back(DrawDemoFrame(i, kPictures, kWidth, kHeight));
        TMovieEncoderOptions options;
        options.quality = 40;
        std::string error;
        if (!EncodeMovie(path, kWidth, kHeight, frames, options, error)) {
            std::fprintf(stderr, "movie bench: %s\n", error.c_str());
            return;
        }
        if (!display.Ready())
            return;
        renderer = &display.Renderer();
        texture = CreateTexture(kWidth, kHeight, false);
        pixels.resize(static_cast<size_t>(kWidth) * kHeight);
        // The decoder is opened only if the texture was created. A null texture leaves ready false
        // without trying to open the file.
        ready = texture && decoder.Open(path);
    }
    ~TMovieScene() { std::filesystem::remove(path); }

    // The next picture, starting over at the end.
    bool Decode() { return decoder.NextFrame() || (decoder.Rewind() && decoder.NextFrame()); }
    // Convert turns the decoder's current frame into one ARGB word per pixel, with a row stride of
    // kWidth. A Decode must already have succeeded.
    void Convert() { ConvertYuvToArgb(decoder.Frame(), pixels.data(), kWidth); }
    void Upload() { texture->Data().WritePixels(0, 0, kWidth, kHeight, pixels.data(), kWidth); }
};

// The scene is a function-local static, built on the first call and then reused. The decoder's
// position and the pixel buffer carry over from one benchmark to the next.
TMovieScene& Scene() {
    static TMovieScene scene;
    return scene;
}

// The realtime counter is (iterations / 25) divided by elapsed time. For example, 500 pictures in
// 2 s gives 500 / 25 / 2 = 10, which means ten times faster than playback.
void Finish(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations());
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / kRate, benchmark::Counter::kIsRate);
}

void DecodeConvertUpload(benchmark::State& state) {
    TMovieScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("no display or no movie: run under xvfb-run -a");
        return;
    }
    for (auto _ : state) {
        // Decode already rewinds at the end of the movie, so a failure here means no picture could
        // be read even from the start.
        if (!scene.Decode()) {
            state.SkipWithError("decoding failed");
            return;
        }
        scene.Convert();
        scene.Upload();
    }
    Finish(state);
}

void DecodeOnly(benchmark::State& state) {
    TMovieScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("no display or no movie: run under xvfb-run -a");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.Decode());
    Finish(state);
}

void ConvertOnly(benchmark::State& state) {
    TMovieScene& scene = Scene();
    // One picture is decoded before timing starts, so every iteration converts that same frame.
    if (!scene.ready || !scene.Decode()) {
        state.SkipWithError("no display or no movie: run under xvfb-run -a");
        return;
    }
    for (auto _ : state) {
        scene.Convert();
        benchmark::DoNotOptimize(scene.pixels.data());
    }
    Finish(state);
}

void UploadOnly(benchmark::State& state) {
    TMovieScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("no display or no movie: run under xvfb-run -a");
        return;
    }
    // Each iteration uploads whatever the pixel buffer holds at that moment: zeros, or the last
    // conversion left by an earlier benchmark.
    for (auto _ : state)
        scene.Upload();
    Finish(state);
}

} // namespace

// With UseRealTime, times and the realtime rate are measured in wall-clock time rather than this
// thread's CPU time.
BENCHMARK(DecodeConvertUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ConvertOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UploadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
