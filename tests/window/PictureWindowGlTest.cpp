// Trees of picture windows painted by the window manager on OpenGL (Mesa's software renderer under a virtual X
// server), read back and compared pixel for pixel with stored pictures: overlapping half-transparent pictures
// in their drawing order with plain fills and lines between them, clipping windows nested in each other, and
// windows that clip exactly as their parent does.
#include "support/GraphicsTestSupport.h"

#include "app/Platform.h"
#include "app/PlatformData.h"
#include "platform/EventPump.h"
#include "platform/PlatformBackend.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "tasks/TaskList.h"
#include "window/Image.h"
#include "window/ModalWindow.h"
#include "window/WindowManager.h"

#include <cmath>
#include <functional>

using namespace graphicstest;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A plain colour over the window's rectangle (not a textured quad).
class TFillWindow : public TWindow {
public:
    explicit TFillWindow(uint32_t colour) : mColour(colour) {}
    void Draw() override {
        if (TRenderer* renderer = TRenderer::Current())
            renderer->FillRect(GetScreenRect(), mColour);
    }

private:
    uint32_t mColour;
};

// Two crossing lines that reach 20 pixels beyond the window on every side, so only the clip stops them.
class TCrossWindow : public TWindow {
public:
    void Draw() override {
        TRenderer* renderer = TRenderer::Current();
        if (!renderer)
            return;
        const bool began = !renderer->Is2d() && renderer->Begin2d();
        const TRect r = GetScreenRect();
        const float l = r.left - 20.0f, t = r.top - 20.0f, ri = r.right + 20.0f, b = r.bottom + 20.0f;
        TColorVertex lines[4] = {{l, t, 0, 0, 0xffffff00u, 0, 0, 0},
                                 {ri, b, 0, 0, 0xffffff00u, 0, 0, 0},
                                 {ri, t, 0, 0, 0xc0ff00ffu, 0, 0, 0},
                                 {l, b, 0, 0, 0xc0ff00ffu, 0, 0, 0}};
        renderer->SetTexture(nullptr);
        renderer->DrawVertices(kPrimLineList, TVertexList{kVertexColored, lines, 4});
        if (began)
            renderer->End2d();
    }
};

// Half-transparent red growing opaque to the right, with an opaque white corner to show turns and flips.
uint32_t Glass(int x, int y) {
    if (x < 5 && y < 5)
        return 0xffffffffu;
    const uint32_t alpha = 0x40 + static_cast<uint32_t>(x * 5);
    return (alpha << 24) | 0xe04020u | (uint32_t(y * 6) << 8);
}

// A soft green-blue ring with a transparent middle.
uint32_t Ring(int x, int y) {
    const double d = std::hypot(x - 15.5, y - 15.5);
    if (d < 5 || d > 15.5)
        return 0;
    const uint32_t alpha = static_cast<uint32_t>(255 - std::abs(d - 10) * 40);
    return (alpha << 24) | 0x20c0a0u;
}

// Blue and yellow stripes, alternately half and fully opaque.
uint32_t Stripes(int x, int y) {
    return (x / 4) % 2 ? 0x80f0d020u : 0xff3050f0u + static_cast<uint32_t>(y);
}

// A backdrop the size of its parent panel.
uint32_t Backdrop(int x, int y) {
    return 0xc0000000u | (uint32_t(x) << 16) | (uint32_t(y * 2) << 8) | 0x60u;
}

struct PictureWindowGl : ::testing::Test {
    TScratchFolder folder;
    TLogCapture log;
    TPlatformData data;
    std::unique_ptr<TPlatform> platform;

    void SetUp() override {
        data.backend = CreatePlatformBackend("sdl");
        if (!data.backend)
            GTEST_SKIP() << "no display: run display tests under xvfb-run -a";
        data.windowManager = std::make_unique<TWindowManager>();
        data.taskList = std::make_unique<TTaskList>();
        data.renderer = std::make_unique<TRenderer>(data.backend->GetDisplay());
        platform = std::make_unique<TPlatform>(data);
        TAppWindowDesc desc;
        desc.caption = "picture window test";
        desc.width = kWidth;
        desc.height = kHeight;
        ASSERT_TRUE(data.backend->CreateAppWindow(desc));
        ASSERT_TRUE(platform->SetDisplay(kWidth, kHeight, false));
        ASSERT_FALSE(data.renderer->IsFullScreen());
        ASSERT_TRUE(WritePng(folder.File("glass.png"), MakePicture(40, 30, Glass)));
        ASSERT_TRUE(WritePng(folder.File("ring.png"), MakePicture(32, 32, Ring)));
        ASSERT_TRUE(WritePng(folder.File("stripes.png"), MakePicture(24, 24, Stripes)));
        ASSERT_TRUE(WritePng(folder.File("backdrop.png"), MakePicture(140, 100, Backdrop)));
        folder.Sync();
        data.windowManager->SetBackgroundColor(0xff203040u);
    }
    void TearDown() override {
        data.windowManager.reset();
        data.taskList.reset();
        data.renderer.reset();
        platform.reset();
        data.pump.reset();
        if (data.backend)
            data.backend->DestroyAppWindow();
    }

    TModalWindow* Root() { return data.windowManager->GetRoot(); }

    template <typename W> static W* Add(TWindow* parent, W* child, TRect rect) {
        parent->AddChild(child, true);
        child->SetPosition(rect.left, rect.top);
        child->SetSize(rect.Width(), rect.Height());
        return child;
    }
    static TWindow* Panel(TWindow* parent, TRect rect) { return Add(parent, new TWindow, rect); }
    static TImage* Picture(TWindow* parent, const char* name, TPoint at, float scale = 1.0f) {
        auto* picture = new TImage;
        parent->AddChild(picture, true);
        EXPECT_TRUE(picture->SetImage(name, scale)) << name;
        picture->SetPosition(at.x, at.y);
        return picture;
    }

    // One frame of the window manager, read back before it is shown.
    TPicture Paint() {
        TPicture frame;
        TRenderer& renderer = *data.renderer;
        renderer.SetEndFrameHook([&] {
            renderer.FlushBatch();
            EXPECT_TRUE(data.backend->GetDisplay().ReadFrame(frame));
        });
        const int before = data.windowManager->FramesDrawn();
        data.windowManager->Invalidate();
        data.windowManager->Render(true);
        EXPECT_EQ(data.windowManager->FramesDrawn(), before + 1);
        renderer.SetEndFrameHook(nullptr);
        return frame;
    }
};

// Pictures with their own alpha, window alpha, flips, turns and scales overlapping one another, with a plain
// fill and crossing lines drawn between them: each must land over what was drawn before it.
void OverlappingPictures(TWindow* root) {
    using F = PictureWindowGl;
    F::Picture(root, "glass", {10, 10});
    F::Add(root, new TFillWindow(0xff40a040u), TRect{30, 20, 90, 60});
    F::Picture(root, "ring", {40, 30})->SetAlpha(0.6f);
    TImage* turned = F::Picture(root, "glass", {60, 40});
    turned->SetFlip(true, false);
    turned->SetRotate(1);
    F::Picture(root, "stripes", {20, 50}, 2.0f);
    TWindow* panel = F::Panel(root, TRect{100, 10, 150, 110});
    F::Picture(panel, "ring", {0, 0});
    F::Picture(panel, "ring", {10, 10})->SetAlpha(0.5f);
    F::Picture(panel, "stripes", {20, 30});
    F::Add(panel, new TCrossWindow, TRect{5, 40, 45, 80});
    F::Picture(panel, "ring", {15, 60});
    F::Picture(root, "glass", {85, 70})->SetAlpha(0.75f);
}

// Windows partly outside their parents, a panel sticking out of its panel, a picture window smaller than its
// picture, and a picture running off the screen.
void NestedClips(TWindow* root) {
    using F = PictureWindowGl;
    TWindow* outer = F::Panel(root, TRect{20, 15, 120, 95});
    F::Add(outer, new TFillWindow(0xff604020u), TRect{0, 0, 100, 80});
    F::Picture(outer, "glass", {-15, -10});
    TWindow* inner = F::Panel(outer, TRect{60, 40, 130, 100});
    F::Picture(inner, "ring", {20, 20});
    F::Picture(inner, "stripes", {-10, 5}, 2.0f);
    TImage* cropped = F::Picture(inner, "glass", {5, 30});
    cropped->SetSize(20, 12);
    F::Add(inner, new TCrossWindow, TRect{0, 0, 70, 60});
    TImage* turned = F::Picture(outer, "glass", {70, -20});
    turned->SetRotate(3);
    F::Picture(root, "ring", {140, 100});
    F::Picture(root, "stripes", {-12, 90}, 1.5f);
}

// A picture exactly the size of its panel, and a panel larger than its parent (so it clips as the parent
// does) holding pictures and lines that reach past the parent's edges.
void SameClipAsParent(TWindow* root) {
    using F = PictureWindowGl;
    TWindow* panel = F::Panel(root, TRect{10, 10, 150, 110});
    F::Picture(panel, "backdrop", {0, 0});
    TWindow* wider = F::Panel(panel, TRect{-10, -10, 150, 110});
    F::Picture(wider, "ring", {0, 0});
    F::Picture(wider, "glass", {20, 20});
    F::Add(wider, new TCrossWindow, TRect{0, 0, 160, 120});
    F::Picture(wider, "stripes", {130, 90});
    F::Picture(panel, "ring", {100, 70})->SetAlpha(0.5f);
    TWindow* whole = F::Panel(root, TRect{0, 0, kWidth, kHeight});
    F::Picture(whole, "glass", {120, 0});
}

} // namespace

TEST_F(PictureWindowGl, TreesMatchTheirStoredPicturesPixelForPixel) {
    struct Case {
        const char* golden;
        std::function<void(TWindow*)> build;
    };
    const Case cases[] = {
        {"picture_windows_overlap", OverlappingPictures},
        {"picture_windows_nested_clips", NestedClips},
        {"picture_windows_same_clip", SameClipAsParent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        auto* layer = new TWindow;
        Root()->AddChild(layer, true);
        layer->SetSize(kWidth, kHeight);
        c.build(layer);
        ExpectMatchesGolden(Paint(), c.golden, 0, 0);
        Root()->RemoveChild(layer);
        delete layer;
    }
    EXPECT_EQ(log.Count("ERROR"), 0) << log.Text();
}
