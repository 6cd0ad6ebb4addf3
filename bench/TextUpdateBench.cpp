// Text that changes every frame, drawn on the real display (run under xvfb-run -a): a score counter and a
// 500-character paragraph wrapped at 400 px, each set to a new text and drawn once per frame, texture update
// included. Beside them the same frames with a new texture per change, read back and written whole.
#include "BenchDisplay.h"
#include "base/Log.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "text/FontFile.h"
#include "text/TextBlock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

struct TScene {
    TBenchDisplay display;
    TRenderer* renderer = nullptr;
    bool ready = false;

    TScene() : display("text update benchmark") {
        SetFontFolder(std::string(SKERRY_SOURCE_DIR) + "/assets");
        renderer = display.Ready() ? &display.Renderer() : nullptr;
        ready = display.Ready();
    }
};

TScene& Scene() {
    static TScene scene;
    return scene;
}

TTextStyle Style() {
    TTextStyle style;
    style.font = "fonts/default.mvec";
    style.size = 20;
    style.colour = 0xfff4f0e0u;
    return style;
}

// 500 characters of prose whose first word carries the frame number, so every frame is a new text.
std::string Paragraph(int frame) {
    std::string text = std::to_string(frame) + " ";
    const char* words[] = {"balls", "slide", "toward", "the", "lowest", "slot", "of",     "each",  "ring",  "and",
                           "three", "in",    "a",      "row", "pop",    "for",  "points", "while", "clock", "runs"};
    for (size_t i = 0; text.size() < 500; ++i) {
        text += words[(i * 7) % 20];
        text += ' ';
    }
    text.resize(500);
    return text;
}

// Arg 0: a score counter; arg 1: the paragraph.
std::string TextOf(int kind, int frame) {
    return kind == 0 ? "Score: " + std::to_string(100000 + frame * 37) : Paragraph(frame);
}

// A text block as the game keeps one: sized to its text, wrapped at 400 px for the paragraph.
TTextBlock MakeBlock(int kind) {
    return TTextBlock(TextOf(kind, 0), kind == 0 ? 0 : 400, {0, 0}, Style());
}

template <typename DrawText> void RunFrames(benchmark::State& state, DrawText drawText) {
    TScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        if (!scene.renderer->BeginDraw()) {
            state.SkipWithError("BeginDraw failed");
            return;
        }
        scene.renderer->Clear(0xff102030u);
        scene.renderer->Begin2d();
        drawText(*scene.renderer, ++frame);
        scene.renderer->End2d();
        scene.renderer->EndDraw();
    }
}

// The text object set to a new text and drawn every frame.
void BM_TextSetEveryFrame(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    TTextBlock block = MakeBlock(kind);
    RunFrames(state, [&](TRenderer& renderer, int frame) {
        block.SetText(TextOf(kind, frame));
        block.Draw(renderer, 20, 20);
    });
}

// The same frames, the painted picture going into a new cleared texture per change through a lock that
// reads the texture back and writes it whole.
void BM_TextSetEveryFrameNewTexturePerChange(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    TTextBlock block = MakeBlock(kind);
    RunFrames(state, [&](TRenderer&, int frame) {
        block.SetText(TextOf(kind, frame));
        const TPicture& picture = block.GetPicture();
        auto texture = CreateTexture(picture.width, picture.height, true);
        uint32_t* pixels = nullptr;
        int pitch = 0;
        if (!texture || !texture->Data().Clear() || !texture->Lock(pixels, pitch))
            return;
        for (int y = 0; y < picture.height; ++y)
            std::copy_n(&picture.pixels[static_cast<size_t>(y) * picture.width], picture.width,
                        pixels + static_cast<size_t>(y) * pitch);
        texture->Unlock();
        texture->DrawAt(20, 20);
    });
}

} // namespace

BENCHMARK(BM_TextSetEveryFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextSetEveryFrameNewTexturePerChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
