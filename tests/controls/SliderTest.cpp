// Sliders: the value and the thumb's place, dragging end to end, paging clicks on the rail, the rollover look.
#include "controls/Slider.h"
#include "support/ControlsFixture.h"
#include "support/ProbeWindow.h"
#include "window/Image.h"

namespace {

// Each test builds one slider from a dialog script and moves it under a probe panel. It then
// judges the slider by the values it reports and by the "Message" lines the panel writes into the
// shared log.
class TSliderTest : public TControlsFixture {
public:
    std::vector<std::string>& log = probeLog;
    TProbeWindow* panel = nullptr;
    TSlider* slider = nullptr;

    void SetUp() override {
        TControlsFixture::SetUp();
        AddPicture("slider/rail", 8, 12, 0xff404040);
        // The thumb is 20 pixels wide, which leaves a 200-pixel run on the 220-pixel slider for
        // the thumb placements checked below.
        AddPicture("slider/thumb", 20, 24, 0xffc0c0c0);
        AddPicture("slider/thumbroll", 20, 24, 0xffffffff);
        // The panel is built with this same vector, so its notes land where Messages reads them.
        panel = new TProbeWindow(log, "panel");
        panel->handleMessage = true;
        panel->SetSize(800, 600);
        Top()->AddChild(panel, true);
        // Registered before any MakeSlider call, so the name Slider in a dialog table builds a
        // TSlider.
        script->RegisterWindowType("Slider", &TSlider::Create);
    }
    // A 220 × 24 slider at (100, 200) in the panel, made from a dialog table.
    void MakeSlider(const std::string& extra = "") {
        // extra is spliced inside the Slider table just before its closing brace, so it must begin
        // with a comma. Because this ASSERT sits in a void helper, a failure returns from
        // MakeSlider only, not from the test.
        ASSERT_TRUE(Run("MakeDialog { Slider { name = 'volume', x = 100, y = 200, w = 220, h = 24, "
                        "railtop = 'slider/rail', railmid = 'slider/rail', railbot = 'slider/rail', "
                        "sliderimage = 'slider/thumb', sliderrollimage = 'slider/thumbroll' " +
                        extra + "} }"));
        slider = FindAs<TSlider>("volume");
        ASSERT_NE(slider, nullptr);
        // Moved under the probe panel, so its messages are noted.
        slider->GetParent()->RemoveChild(slider);
        panel->AddChild(slider, true);
        // Clearing after the move drops anything noted while building and re-parenting, so the
        // counts in the tests start from zero.
        log.clear();
    }
    // Keeps only the lines that start with "Message"; rfind at position 0 is a prefix test.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const std::string& line : log)
            if (line.rfind("Message", 0) == 0)
                out.push_back(line);
        return out;
    }
};

} // namespace

TEST_F(TSliderTest, SetValueClampsPlacesTheThumbAndTellsTheParentUnlessSilent) {
    MakeSlider();
    EXPECT_TRUE(slider->IsHorizontal());
    TImage* thumb = slider->GetThumb();
    ASSERT_NE(thumb, nullptr);
    // The thumb's left edge is the clamped value times 200, which is 220 minus the thumb's 20. So
    // 0.5 gives 100 and 0.25 gives 50, while -3 clamps to 0 and 7 clamps to 1, giving 0 and 200.
    struct TCase {
        float value;
        float stored;
        int left;
    } cases[] = {{0.5f, 0.5f, 100}, {-3.0f, 0.0f, 0}, {7.0f, 1.0f, 200}, {0.25f, 0.25f, 50}};
    for (const TCase& c : cases) {
        slider->SetValue(c.value);
        EXPECT_FLOAT_EQ(slider->GetValue(), c.stored);
        EXPECT_EQ(thumb->GetFrame(), (TRect{c.left, 0, c.left + 20, 24}));
    }
    // The four calls above without the flag are each expected to send one message, and this silent
    // one sends none, so four are expected.
    slider->SetValue(0.75f, true);
    EXPECT_EQ(Messages().size(), 4u);
    EXPECT_EQ(Messages().front(), "Message panel 9 volume");
}

TEST_F(TSliderTest, DraggingEndToEndSendsOneMessagePerMoveFromZeroToOne) {
    MakeSlider();
    // The pointer hovers here first and is then pressed at the same point; the press must land on
    // the thumb for a drag to start.
    TPoint grip = At(slider, 10, 12);
    platform.Send(kEventMouseMove, grip.x, grip.y);
    platform.Send(kEventLeftDown, grip.x, grip.y);
    ASSERT_TRUE(slider->IsDragging());
    std::vector<float> values;
    // From before the start to beyond the end, in steps of 40 pixels.
    for (int x = -40; x <= 260; x += 40) {
        TPoint p = At(slider, x, 12);
        platform.Send(kEventMouseMove, p.x, p.y);
        values.push_back(slider->GetValue());
    }
    platform.Send(kEventLeftUp, At(slider, 260, 12).x, grip.y);
    EXPECT_FALSE(slider->IsDragging());
    // The count must equal the eight drag moves, so the moves at -40 and 0, both clamped to 0, are
    // each expected to report.
    EXPECT_EQ(Messages().size(), values.size());
    EXPECT_FLOAT_EQ(values.front(), 0.0f);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_FLOAT_EQ(values[3], 80.0f / 220.0f);
    // Moves after the release change nothing.
    Move(At(slider, 100, 12));
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
}

TEST_F(TSliderTest, RailClicksPageBackAndForward) {
    MakeSlider();
    // Silent, so only the two rail clicks reach the log; the thumb then spans 100 to 120.
    slider->SetValue(0.5f, true);
    // 30 lies left of the thumb and 200 lies right of it. Each click gives one paging message in
    // its direction, while the value itself stays at 0.5.
    Click(At(slider, 30, 12));
    Click(At(slider, 200, 12));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Message panel 11 volume", "Message panel 12 volume"}));
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
}

TEST_F(TSliderTest, TheThumbShowsItsRolloverPictureUnderThePointer) {
    MakeSlider();
    TImage* thumb = slider->GetThumb();
    auto normal = thumb->GetTexture();
    // The expected textures put (10, 10) on the thumb and (150, 10) on the bare rail.
    Move(At(slider, 10, 10));
    EXPECT_NE(thumb->GetTexture(), normal);
    Move(At(slider, 150, 10));
    EXPECT_EQ(thumb->GetTexture(), normal);
    // (5, 5) is outside the slider, which sits at (100, 200) in the panel, so the slider should
    // stop tracking the mouse.
    Move(TPoint{5, 5});
    EXPECT_FALSE(platform.Manager().IsMouseTracked(slider));
}

TEST_F(TSliderTest, AnUpStandingSliderRunsDownward) {
    // The w and h in extra are expected to win over the ones written before them, making the
    // slider taller than it is wide.
    MakeSlider(", w = 24, h = 220");
    EXPECT_FALSE(slider->IsHorizontal());
}
