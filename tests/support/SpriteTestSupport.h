// Helpers for the sprite tests: a headless platform with a running clock and a task list of the test's own,
// animation files written into a scratch asset folder, and the binary ".anm" form encoded independently of
// the engine's reader.
#pragma once

#include "support/GraphicsTestSupport.h"
#include "support/HeadlessPlatform.h"

#include "sprites/AnimationRecord.h"
#include "tasks/Clock.h"
#include "tasks/Task.h"
#include "tasks/TaskList.h"

#include <cstring>
#include <fstream>
#include <string>

namespace spritetest {

// Little-endian ".anm" bytes of a record: version 1 carries four unused reals and no frame alpha.
inline std::string EncodeAnm(const TAnimationRecord& r, int version, bool withScript) {
    std::string out;
    auto tag = [&](const char* t) { out.append(t, 4); };
    auto integer = [&](int32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
    };
    auto real = [&](float f) {
        int32_t bits;
        std::memcpy(&bits, &f, 4);
        integer(bits);
    };
    auto text = [&](const std::string& s) {
        integer(static_cast<int32_t>(s.size()));
        out += s;
    };
    tag("ANIM");
    integer(0);
    integer(version);
    text(r.name), text(r.source);
    tag("IMGN");
    integer(r.defaultRegX), integer(r.defaultRegY), integer(r.imageWidth), integer(r.imageHeight);
    if (version == 1)
        for (int i = 0; i < 4; ++i)
            real(9.5f);
    text(r.imageName), text(r.maskName);
    tag("FRMS");
    integer(static_cast<int32_t>(r.frames.size()));
    for (const TAnimationFrame& f : r.frames) {
        integer(f.regX), integer(f.regY), integer(f.x), integer(f.y), integer(f.w), integer(f.h);
        if (version > 1)
            real(f.alpha);
        for (float v : f.xform)
            real(v);
        text(f.name);
        integer(static_cast<int32_t>(f.anchors.size()));
        for (const TAnimationAnchor& a : f.anchors) {
            integer(a.x), integer(a.y);
            text(a.name);
        }
    }
    if (withScript) {
        tag("SCRP");
        text(r.script);
    }
    return out;
}

// A headless platform (its renderer draws into the null display), a scratch asset folder, the log, a clock
// that starts at 0 and a task list that the test runs by hand.
struct TSpriteFixture : ::testing::Test {
    graphicstest::TScratchFolder folder;
    graphicstest::TLogCapture log;
    THeadlessPlatform headless{800, 600};
    TClock clock;
    TTaskList tasks;

    TSpriteFixture() { clock.Resume(); }

    void WriteText(const std::string& name, const std::string& text) {
        auto path = std::filesystem::path(folder.File(name));
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        folder.Sync();
    }
    // A strip of n frames of w × h, each frame a flat colour of its own.
    void WriteStrip(const std::string& name, int n, int w, int h) {
        auto path = std::filesystem::path(folder.File(name));
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(WritePng(path.string(), graphicstest::MakePicture(n * w, h, [w](int x, int) {
                                 return 0xff000000u | static_cast<uint32_t>(x / w + 1) * 0x203040u;
                             })));
        folder.Sync();
    }
    // Lets ms pass on the clock and runs the due tasks once.
    void Step(int64_t ms) {
        headless.Advance(ms);
        tasks.Run(TTask::kIdlePass);
    }
};

} // namespace spritetest
