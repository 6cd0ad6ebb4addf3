// The renderer's state machine, clip and viewport stacks, frame timing and display life, on the headless
// display (which records every call).
#include "support/GraphicsTestSupport.h"

#include "platform/null/NullDisplay.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "text/FpsBanner.h"

#include <algorithm>
#include <functional>

using namespace graphicstest;
using platform::null::TNullDisplay;

namespace {

// Each test gets a scratch folder, a captured log, a headless display that records calls and a
// renderer reading time from the clock field. SetUp opens an 800 x 600 display and then clears the
// recorded calls, so call checks see only what the test itself causes.
struct RendererFixture : ::testing::Test {
    TScratchFolder folder;
    TLogCapture log;
    TNullDisplay display;
    std::unique_ptr<TRenderer> renderer;
    // Tests advance time by adding to this value. The frame-rate test adds 20 per frame starting
    // from 1000.
    uint64_t clock = 1000;

    void SetUp() override {
        renderer = std::make_unique<TRenderer>(display);
        // The lambda captures this, not a copy of clock, so each later change to the field is what
        // the renderer reads next.
        renderer->SetClock([this] { return clock; });
        ASSERT_TRUE(renderer->SetDisplay(800, 600, false, false, true));
        display.ClearCalls();
    }
    // rfind(prefix, 0) == 0 is a starts-with test, so "Draw " with its space counts only calls
    // that begin with that word and a space.
    int CallCount(const std::string& prefix) const {
        return static_cast<int>(std::count_if(display.Calls().begin(), display.Calls().end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    // Unlike CallCount this needs the whole recorded string to match exactly.
    bool HasCall(const std::string& call) const {
        return std::find(display.Calls().begin(), display.Calls().end(), call) != display.Calls().end();
    }
    // The scissor the display has when a line is drawn now (the scissor follows the clip before a drawing).
    std::string ScissorAtNextDraw() {
        // Begin2d runs only when the renderer is not already in 2-D, and End2d only when this
        // helper opened the scope. The helper therefore leaves the 2-D state as it found it.
        const bool began = !renderer->Is2d() && renderer->Begin2d();
        TColorVertex line[2] = {TColorVertex{0, 0, 0, 0, 0xffffffffu, 0, 0, 0},
                                TColorVertex{1, 1, 0, 0, 0xffffffffu, 0, 0, 0}};
        // The draw is what makes the renderer apply the current clip to the display. Without it no
        // SetScissor would be recorded for the current clip.
        renderer->DrawVertices(kPrimLineList, TVertexList{kVertexColored, line, 2});
        if (began)
            renderer->End2d();
        // Only the last SetScissor counts, because earlier ones belong to earlier draws. The
        // result is empty if none was ever recorded.
        std::string last;
        for (const std::string& call : display.Calls())
            if (call.rfind("SetScissor", 0) == 0)
                last = call;
        return last;
    }
};

// An opaque white coloured vertex at (x, y) with every other field zero.
TColorVertex Vertex(float x, float y) {
    return TColorVertex{x, y, 0, 0, 0xffffffffu, 0, 0, 0};
}

} // namespace

// Each Begin made inside an open scope returns false and logs once, and so does each End without a
// matching Begin. A refused Begin leaves the open scope as it was.
TEST_F(RendererFixture, Begin2dTwice_LogsAndStaysIn2d_End2dTwiceLogs) {
    ASSERT_TRUE(renderer->BeginDraw());
    EXPECT_TRUE(renderer->Begin2d());
    EXPECT_FALSE(renderer->Begin2d());
    EXPECT_TRUE(renderer->Is2d());
    EXPECT_EQ(log.Count("Begin2d called when already in Begin2d state"), 1);
    EXPECT_FALSE(renderer->Begin3d());
    EXPECT_EQ(log.Count("Begin3d called when already in Begin2d state"), 1);
    renderer->End2d();
    EXPECT_FALSE(renderer->Is2d());
    // The matched End2d logs nothing. Only the second, unmatched one is counted below.
    EXPECT_EQ(log.Count("End2d called when not in Begin2d state"), 0);
    renderer->End2d();
    EXPECT_EQ(log.Count("End2d called when not in Begin2d state"), 1);

    // Once 2-D has ended, the same frame can open a 3-D scope.
    EXPECT_TRUE(renderer->Begin3d());
    EXPECT_FALSE(renderer->Begin2d());
    EXPECT_FALSE(renderer->Begin3d());
    EXPECT_EQ(log.Count("Begin2d called when already in Begin3d state"), 1);
    EXPECT_EQ(log.Count("Begin3d called when already in Begin3d state"), 1);
    renderer->End3d();
    renderer->End3d();
    EXPECT_EQ(log.Count("End3d called when not in Begin3d state"), 1);
    renderer->EndDraw();
}

// A 2-D scope that ends keeps its quads and state for a scope that follows at once; anything else first sends
// the quads and closes the scope (texture unbound) as an ending scope always did.
TEST_F(RendererFixture, End2d_AScopeRightAfterGoesOnWithTheBatch_AnythingElseClosesItFirst) {
    // An 8 x 8 quad at the origin as a four-vertex fan. In the recorded "Draw" calls the last two
    // numbers grow by 4 and 6 for each quad in one batch, so "4 6" is one quad and "8 12" is two.
    TColorVertex quad[4] = {Vertex(0, 0), Vertex(8, 0), Vertex(8, 8), Vertex(0, 8)};
    auto drawQuad = [&] { renderer->DrawVertices(kPrimTriangleFan, TVertexList{kVertexColored, quad, 4}); };
    struct Case {
        const char* next;
        std::function<void()> run;
        std::vector<std::string> calls;
    };
    // Each case runs after a scope that drew one quad and ended. Only "a new scope" with no state
    // change adds its quad to the pending one. Every other case first sends the single pending
    // quad and unbinds the texture.
    const Case cases[] = {
        {"a new scope",
         [&] {
             ASSERT_TRUE(renderer->Begin2d());
             drawQuad();
             renderer->End2d();
         },
         {"Draw 4 1 8 12", "BindTexture none", "EndFrame"}},
        {"the end of the frame", [] {}, {"Draw 4 1 4 6", "BindTexture none", "EndFrame"}},
        {"a 3-D scope",
         [&] {
             // Entering 3-D sends the pending 2-D quad and unbinds before Set3dState is recorded.
             ASSERT_TRUE(renderer->Begin3d());
             renderer->End3d();
         },
         {"Draw 4 1 4 6", "BindTexture none", "Set3dState", "EndFrame"}},
        {"a scope that changes the filter, then another",
         [&] {
             // The filter change ends the batch even though its scope draws nothing. The first
             // quad goes out, Set2dState is sent again, and the next scope's quad is drawn on its
             // own.
             ASSERT_TRUE(renderer->Begin2d());
             renderer->SetTextureFilter(0);
             renderer->End2d();
             ASSERT_TRUE(renderer->Begin2d());
             drawQuad();
             renderer->End2d();
         },
         {"Draw 4 1 4 6", "BindTexture none", "Set2dState", "Draw 4 1 4 6", "BindTexture none", "EndFrame"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(renderer->BeginDraw());
        ASSERT_TRUE(renderer->Begin2d());
        drawQuad();
        renderer->End2d();
        EXPECT_FALSE(renderer->Is2d());
        // The first quad's Draw appears only after this clear, which proves that End2d itself did
        // not send it.
        display.ClearCalls();
        c.run();
        renderer->EndDraw();
        std::vector<std::string> calls;
        // Only draw, bind, state and frame-end calls are kept, so other recorded calls do not
        // affect the comparison.
        for (const std::string& call : display.Calls())
            for (const char* kept : {"Draw ", "BindTexture", "Set2dState", "Set3dState", "EndFrame"})
                if (call.rfind(kept, 0) == 0)
                    calls.push_back(call);
        // c.next names the failing case in the message.
        EXPECT_EQ(calls, c.calls) << c.next;
    }
}

// A draw outside any scope logs once per method and records no Draw call.
TEST_F(RendererFixture, DrawOutside2dAnd3d_LogsAndDrawsNothing) {
    TColorVertex quad[4] = {Vertex(0, 0), Vertex(1, 0), Vertex(1, 1), Vertex(0, 1)};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(renderer->BeginDraw());
    renderer->DrawVertices(kPrimTriangleFan, TVertexList{kVertexColored, quad, 4});
    renderer->DrawIndexedVertices(kPrimTriangleList, TVertexList{kVertexColored, quad, 4}, indices, 6);
    EXPECT_EQ(log.Count("DrawVertices called when not in Begin2d or Begin3d state"), 1);
    EXPECT_EQ(log.Count("DrawIndexedVertices called when not in Begin2d or Begin3d state"), 1);
    EXPECT_EQ(CallCount("Draw "), 0);

    ASSERT_TRUE(renderer->Begin2d());
    renderer->DrawIndexedVertices(kPrimTriangleList, TVertexList{kVertexColored, quad, 4}, indices, 6);
    // The check comes before End2d and FlushBatch, so the test expects an indexed draw to be sent
    // at once rather than batched.
    EXPECT_TRUE(HasCall("Draw 4 1 4 6"));
    // The projection of the viewport is rebuilt before the first 2-D draw.
    EXPECT_TRUE(HasCall("SetProjection2d 0 0 800 600"));
    renderer->End2d();
    renderer->EndDraw();
}

// Clip rects read as left, top, right, bottom. An empty stack reports all zeros, and each push is
// cut to the viewport and to the current top.
TEST_F(RendererFixture, ClipStack_EmptyIsZero_EachPushNarrows_TopIsClippedToViewport) {
    EXPECT_EQ(renderer->GetClipRect(), (TRect{0, 0, 0, 0}));
    ASSERT_TRUE(renderer->BeginDraw());
    // {100,100,900,200} is cut to the 800-wide viewport, giving a right edge of 800.
    EXPECT_EQ(renderer->PushClipRect(TRect{100, 100, 900, 200}), (TRect{100, 100, 800, 200}));
    // {50,150,300,400} cut by {100,100,800,200} gives {100,150,300,200}.
    EXPECT_EQ(renderer->PushClipRect(TRect{50, 150, 300, 400}), (TRect{100, 150, 300, 200}));
    EXPECT_EQ(renderer->GetClipRect(), (TRect{100, 150, 300, 200}));
    EXPECT_EQ(ScissorAtNextDraw(), "SetScissor 100 150 300 200");
    // {0,0,10,10} does not overlap the top, so the result is empty. It is still pushed, because
    // the two pops that follow return to the first rect.
    EXPECT_TRUE(renderer->PushClipRect(TRect{0, 0, 10, 10}).IsEmpty());
    renderer->PopClipRect();
    renderer->PopClipRect();
    EXPECT_EQ(renderer->GetClipRect(), (TRect{100, 100, 800, 200}));
    EXPECT_EQ(ScissorAtNextDraw(), "SetScissor 100 100 800 200");
    // Inside a smaller viewport the scissor keeps to the viewport.
    ASSERT_TRUE(renderer->SetViewport(TRect{0, 0, 400, 300}));
    // The 400-wide viewport cuts the right edge of the scissor from 800 to 400.
    EXPECT_EQ(ScissorAtNextDraw(), "SetScissor 100 100 400 200");
    renderer->PopViewport();
    renderer->PopClipRect();
    // Once the clip stack is empty the scissor is turned off.
    EXPECT_EQ(ScissorAtNextDraw(), "SetScissor off");
    renderer->PopClipRect();
    // This pop on an empty stack logs once and does nothing else.
    EXPECT_EQ(log.Count("PopClipRect called with an empty clip stack"), 1);
    renderer->EndDraw();
    // Every frame starts with an empty stack.
    renderer->PushClipRect(TRect{1, 2, 3, 4});
    ASSERT_TRUE(renderer->BeginDraw());
    EXPECT_EQ(renderer->GetClipRect(), (TRect{0, 0, 0, 0}));
    renderer->EndDraw();
}

// A 900-wide viewport exceeds the 800-wide display, and {50,50,40,60} has its right edge left of
// its left edge. Both are refused and logged with their values, and the full viewport stays.
TEST_F(RendererFixture, Viewport_RejectedOneIsLoggedAndKept_PopRestores) {
    ASSERT_TRUE(renderer->BeginDraw());
    EXPECT_FALSE(renderer->SetViewport(TRect{0, 0, 900, 600}));
    EXPECT_FALSE(renderer->SetViewport(TRect{50, 50, 40, 60}));
    EXPECT_EQ(log.Count("Bad viewport: 0, 0, 900, 600"), 1);
    EXPECT_EQ(log.Count("Bad viewport: 50, 50, 40, 60"), 1);
    EXPECT_EQ(renderer->GetViewport(), (TRect{0, 0, 800, 600}));
    EXPECT_TRUE(renderer->SetViewport(TRect{100, 100, 300, 200}));
    EXPECT_EQ(renderer->GetViewport(), (TRect{100, 100, 300, 200}));
    // A plain fill is in viewport coordinates and stays inside the viewport.
    renderer->FillRect(TRect{0, 0, 500, 50}, 0xffff0000u);
    EXPECT_EQ(display.Calls().back(), "FillRect 100 100 300 150 ffff0000");
    renderer->PopViewport();
    EXPECT_EQ(renderer->GetViewport(), (TRect{0, 0, 800, 600}));
    renderer->EndDraw();
}

// With 20 ticks per frame, 50 equals 1000 / 20, the rate when the clock counts milliseconds. No
// rate exists until 15 frames have passed, and 30 frames compute it twice.
TEST_F(RendererFixture, FramesPerSecond_ComputedEvery15Frames) {
    renderer->SetFpsOverlay(std::make_unique<TFpsBanner>());
    auto* banner = static_cast<TFpsBanner*>(renderer->GetFpsOverlay());
    renderer->ToggleFps();
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_TRUE(renderer->BeginDraw());
        clock += 20;
        renderer->EndDraw();
        // Frame 13 is the 14th EndDraw, one short of 15, so no text exists yet.
        if (frame == 13) {
            EXPECT_EQ(renderer->GetFpsText(), "");
        }
    }
    EXPECT_DOUBLE_EQ(renderer->GetFps(), 50.0);
    EXPECT_EQ(renderer->GetFpsText(), "fps: 50.000000");
    ASSERT_TRUE(banner->GetText());
    EXPECT_EQ(banner->GetText()->GetText(), TFpsBanner::FormatText(50.0));
    // The banner's black plate is drawn while the banner is on.
    EXPECT_TRUE(HasCall("FillRect 0 0 300 40 ff000000"));
    // The first toggle turned the overlay on; the test expects false from this second one.
    EXPECT_FALSE(renderer->ToggleFps());
}

// A render target can start only while no frame is drawing. It then counts as drawing, and the
// viewport becomes the texture's 64 x 32.
TEST_F(RendererFixture, RenderToTexture_OnlyFromIdle) {
    auto target = CreateTexture(64, 32, true);
    ASSERT_TRUE(target);
    ASSERT_TRUE(renderer->BeginDraw());
    EXPECT_FALSE(renderer->BeginRenderToTexture(target));
    renderer->EndDraw();
    ASSERT_TRUE(renderer->BeginRenderToTexture(target));
    EXPECT_TRUE(renderer->IsDrawing());
    EXPECT_EQ(renderer->GetRenderTarget(), target);
    EXPECT_EQ(renderer->GetViewport(), (TRect{0, 0, 64, 32}));
    ASSERT_TRUE(renderer->Begin2d());
    // Drawing into a texture with alpha uses the mask-drawing form of the blend mode.
    EXPECT_EQ(display.Calls().back(), "SetBlendMode 0 target");
    // Ending the draw ends the render target and gives the viewport back its 800 x 600.
    renderer->EndDraw();
    EXPECT_FALSE(renderer->IsDrawing());
    EXPECT_EQ(renderer->GetViewport(), (TRect{0, 0, 800, 600}));
    EXPECT_TRUE(HasCall("EndRenderTarget"));
}

// A window the size of the 32-bit desktop is forced full screen. On an 8-bit desktop even 640 x
// 480 is forced full screen, and each forced case logs its own reason.
TEST_F(RendererFixture, WindowAsLargeAsDesktop_GoesFullScreen) {
    display.SetDesktop(TPoint{1024, 768}, 32);
    EXPECT_TRUE(renderer->SetDisplay(1024, 768, false, false, true));
    EXPECT_TRUE(renderer->IsFullScreen());
    EXPECT_EQ(log.Count("SetDisplay Forcing Fullscreen (SMALL)"), 1);
    display.SetDesktop(TPoint{1024, 768}, 8);
    EXPECT_TRUE(renderer->SetDisplay(640, 480, false, true, true));
    EXPECT_EQ(log.Count("SetDisplay Forcing Fullscreen (PALLETTED)"), 1);
    EXPECT_TRUE(renderer->IsFullScreen());
}

// With only the first failure switch on, the renderer still ends up full screen and usable. With
// both on the fallback also fails, which logs once and leaves the renderer fatal.
TEST_F(RendererFixture, WindowFails_FallsBackToFullScreenOnce_ThenGivesUp) {
    display.FailModes(true, false);
    EXPECT_TRUE(renderer->SetDisplay(640, 480, false, true, true));
    EXPECT_TRUE(renderer->IsFullScreen());
    EXPECT_FALSE(renderer->IsFatal());
    display.FailModes(true, true);
    renderer->SetDisplay(640, 480, false, true, true);
    EXPECT_EQ(log.Count("ERROR FALLBACK FAILED"), 1);
    EXPECT_TRUE(renderer->IsFatal());
}

// A failed 32-bit surface marks the display broken and in low-memory mode, and it writes
// LowMemoryVideo="1" to display.xml so that the next run starts full screen at 16 bits.
TEST_F(RendererFixture, OutOfVideoMemory_SavedForNextRun_WhichStartsFullScreenAt16Bits) {
    display.FailSurfaces(true, true);
    EXPECT_FALSE(CreateTexture(256, 256, true));
    EXPECT_EQ(log.Count("TDxTextureData::CreateSurface: Out of Memory in 32 bit mode. Tagging to restart."), 1);
    EXPECT_EQ(log.Count("OutOfVideoMemory triggered!"), 1);
    EXPECT_TRUE(renderer->IsBroken());
    EXPECT_TRUE(renderer->IsLowMemoryVideo());
    renderer->OutOfVideoMemory();
    // A second OutOfVideoMemory call does not log again; the count stays at 1.
    EXPECT_EQ(log.Count("OutOfVideoMemory triggered!"), 1);

    std::ifstream saved(folder.CommonFile("display.xml"));
    std::string xml((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("<Settings LowMemoryVideo=\"1\""), std::string::npos) << xml;

    // The broken display is re-created (with the notice) when it is restored.
    display.FailSurfaces(false, false);
    // While broken, no frame can begin until Restore re-creates the display.
    EXPECT_FALSE(renderer->BeginDraw());
    EXPECT_TRUE(renderer->Restore());
    EXPECT_EQ(log.Count("Reconfiguring: Your video card doesn't have enough memory"), 1);
    EXPECT_TRUE(renderer->IsFullScreen());
    EXPECT_TRUE(renderer->BeginDraw());
    renderer->EndDraw();

    // A later run reads the setting.
    renderer.reset();
    TNullDisplay nextDisplay;
    TRenderer next(nextDisplay);
    EXPECT_TRUE(next.SetDisplay(800, 600, false, false, true));
    EXPECT_EQ(log.Count("Low memory video card setting enabled!"), 1);
    // The log capture spans both renderers, so 2 counts the restore above plus the setup of the
    // new renderer.
    EXPECT_EQ(log.Count("SetDisplay Forcing Fullscreen (MEMORY)"), 2);
    EXPECT_EQ(log.Count("Created screen at 16 bpp."), 2);
    EXPECT_TRUE(next.IsFullScreen());
    EXPECT_TRUE(nextDisplay.IsLowMemory());
}

// A draw that merely fails only breaks the display. An out-of-memory result also logs and triggers
// the out-of-video-memory path.
TEST_F(RendererFixture, DrawOutOfMemory_TriggersOutOfVideoMemory_OtherFailureBreaksDisplay) {
    TColorVertex line[2] = {Vertex(0, 0), Vertex(10, 0)};
    ASSERT_TRUE(renderer->BeginDraw());
    ASSERT_TRUE(renderer->Begin2d());
    display.FailDraws(EDrawResult::kFailed);
    renderer->DrawVertices(kPrimLineList, TVertexList{kVertexColored, line, 2});
    EXPECT_TRUE(renderer->IsBroken());
    EXPECT_EQ(log.Count("OutOfVideoMemory triggered!"), 0);
    display.FailDraws(EDrawResult::kOutOfMemory);
    renderer->DrawVertices(kPrimLineList, TVertexList{kVertexColored, line, 2});
    EXPECT_EQ(log.Count("DrawVertices out of video memory"), 1);
    EXPECT_EQ(log.Count("OutOfVideoMemory triggered!"), 1);
    renderer->End2d();
    renderer->EndDraw();
}

// One frame leaves the working count at 1, which Restore logs as too small before re-creating the
// display. After three more frames Restore does not re-create, and the count reads 0 afterwards.
TEST_F(RendererFixture, RestoreSoonAfterCreation_RecreatesTheDisplay) {
    ASSERT_TRUE(renderer->BeginDraw());
    renderer->EndDraw();
    EXPECT_TRUE(renderer->Restore());
    EXPECT_EQ(log.Count("TPlatformData::Restore: Working count too small (1). Calling SetDisplay()"), 1);
    EXPECT_TRUE(HasCall("Recreate"));
    display.ClearCalls();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(renderer->BeginDraw());
        renderer->EndDraw();
    }
    EXPECT_TRUE(renderer->Restore());
    EXPECT_FALSE(HasCall("Recreate"));
    EXPECT_EQ(renderer->WorkingCount(), 0);
}
