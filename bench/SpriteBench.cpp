// Animated sprites: 500 sprites each running a frames{} loop on one clock, stepped for 1 000 ticks of 20 ms
// (time per item = cost of one sprite-step: a resume of its script, a frame change and a wait), and the same 500
// sprites drawn as children of one root sprite on the headless display (time per item = one sprite drawn).
#include "base/Log.h"
#include "files/FileIndex.h"
#include "platform/PictureFile.h"
#include "render/Renderer.h"
#include "sprites/AnimatedSprite.h"
#include "support/HeadlessPlatform.h"
#include "tasks/Clock.h"
#include "tasks/Task.h"
#include "tasks/TaskList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One iteration simulates kTicks × kTickMs = 20 000 ms of clock time.
constexpr int kSprites = 500;
constexpr int kTicks = 1000;
constexpr int kTickMs = 20;

// Eight 32 × 32 frames lie side by side, filling the 256 × 32 strip that RegisterAnimation paints.
const char* kAnimation = R"(<sequence name="spin"><img name="spin.png"/><framelist>
<frame x="0" w="32" h="32" regx="16" regy="16"/><frame x="32" w="32" h="32"/><frame x="64" w="32" h="32"/>
<frame x="96" w="32" h="32"/><frame x="128" w="32" h="32"/><frame x="160" w="32" h="32"/>
<frame x="192" w="32" h="32"/><frame x="224" w="32" h="32"/></framelist>
<script luascript="function DoAnim() delay(20); while true do frames{1,2,3,4,5,6,7,8}; end; end"/></sequence>)";

// The animation's strip and file as memory files of the file layer.
void RegisterAnimation() {
    // Both strings are static, so the pointers passed to RegisterMemoryFile stay valid for the
    // whole process. The empty check means the PNG is encoded only on the first call. Later scenes
    // re-register the same bytes.
    static std::string xml = kAnimation;
    static std::string png;
    if (png.empty()) {
        TPicture picture;
        picture.width = 256;
        picture.height = 32;
        picture.pixels.assign(256 * 32, 0xff3080c0u);
        // The process id keeps parallel runs from sharing a file name. The PNG is written, read
        // back whole into memory and then deleted.
        std::string path =
            (std::filesystem::temp_directory_path() / ("skerry-sprite-bench-" + std::to_string(::getpid()) + ".png"))
                .string();
        WritePng(path, picture);
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        png = bytes.str();
        std::filesystem::remove(path);
    }
    RegisterMemoryFile("bench/spin.xml", xml.data(), xml.size());
    RegisterMemoryFile("bench/spin.png", png.data(), png.size());
}

struct TScene {
    THeadlessPlatform platform{800, 600};
    TClock clock;
    TTaskList tasks;
    std::shared_ptr<TSprite> root = CreateSprite(0);
    std::vector<std::shared_ptr<TAnimatedSprite>> sprites;

    TScene() {
        logfile::Close();
        RegisterAnimation();
        // The clock is resumed before any sprite is attached to it.
        clock.Resume();
        for (int i = 0; i < kSprites; ++i) {
            // The argument cycles through -1, 0 and 1 as i goes up.
            auto sprite = CreateAnimatedSprite(i % 3 - 1);
            sprite->SetClock(&clock);
            sprite->SetTaskList(&tasks);
            sprite->Load("bench/spin");
            // There are 25 sprites per row, 32 px apart across and 30 px apart down. Sprite 499
            // lands at (768, 570).
            sprite->SetPosition(static_cast<float>(i % 25) * 32, static_cast<float>(i / 25) * 30);
            sprite->SetRotation(static_cast<float>(i) * 0.01f);
            sprite->Play();
            root->AddChild(sprite);
            sprites.push_back(sprite);
        }
    }
};

void BM_StepFiveHundredAnimatedSprites(benchmark::State& state) {
    // The scene is built outside the timed loop, so loading and registration are not measured.
    TScene scene;
    for (auto _ : state) {
        for (int tick = 0; tick < kTicks; ++tick) {
            scene.platform.Advance(kTickMs);
            // Each tick advances the platform by 20 ms and then runs one idle pass of the task
            // list, where the sprite scripts resume.
            scene.tasks.Run(TTask::kIdlePass);
        }
    }
    // The first sprite's frame is reported so the stepping leaves a visible result.
    state.counters["frame"] = scene.sprites.front()->GetCurrentFrame();
    // With 3 iterations this gives 3 × 1000 × 500 = 1 500 000 sprite-steps.
    state.SetItemsProcessed(state.iterations() * kTicks * kSprites);
}
BENCHMARK(BM_StepFiveHundredAnimatedSprites)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DrawFiveHundredAnimatedSprites(benchmark::State& state) {
    TScene scene;
    TRenderer& renderer = scene.platform.Renderer();
    for (auto _ : state) {
        renderer.BeginDraw();
        renderer.Begin2d();
        // Only the root is drawn directly. All 500 sprites are reached as its children.
        scene.root->DrawSprite(TDrawRecord{}, 2);
        renderer.End2d();
        renderer.EndDraw(false);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_DrawFiveHundredAnimatedSprites)->Unit(benchmark::kMicrosecond);

} // namespace
