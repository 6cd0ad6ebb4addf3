// The window tree: z-order and hit testing, searches, children, class identity, cover notices, and the
// geometry of styles.
#include "window/Window.h"
#include "controls/LayeredWindow.h"
#include "support/HeadlessPlatform.h"
#include "support/ProbeWindow.h"
#include "window/MapStyleSource.h"
#include "window/ModalWindow.h"
#include "window/Screen.h"
#include "window/WindowSpider.h"
#include "window/WindowStyle.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// Rects are left, top, right, bottom; the child is attached first, then moved and sized in its
// parent's coordinates, and its name defaults to empty.
TWindow* MakeChild(TWindow* parent, TRect rect, const std::string& name = "") {
    auto* w = new TWindow;
    w->SetName(name);
    parent->AddChild(w, true);
    w->SetPosition(rect.left, rect.top);
    w->SetSize(rect.Width(), rect.Height());
    return w;
}

// headless is declared first, so it is built before root is read from its manager.
class WindowTreeTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    THeadlessPlatform headless;
    TModalWindow* root = headless.Manager().GetRoot();
};

// A newer child goes to the front of the children list and is hit first; a point that misses every
// child returns the parent itself, and ChildAtAfter resumes the search behind the given child.
TEST_F(WindowTreeTest, SecondChildIsOnTopAndHitFirst) {
    TWindow* first = MakeChild(root, {100, 100, 200, 200}, "first");
    TWindow* second = MakeChild(root, {150, 150, 250, 250}, "second");
    ASSERT_EQ(root->GetChildren().front(), second);
    EXPECT_EQ(root->ChildAt({160, 160}), second);
    EXPECT_EQ(root->ChildAt({110, 110}), first);
    EXPECT_EQ(root->ChildAt({10, 10}), root);
    EXPECT_EQ(root->ChildAtAfter({160, 160}, second), first);
}

// Hits include the left and top edges and exclude the right and bottom: for {10, 20, 110, 70},
// 109, 69 hits and an x of 110 or a y of 70 misses.
TEST_F(WindowTreeTest, RightAndBottomEdgesAreOutside) {
    TWindow* child = MakeChild(root, {10, 20, 110, 70});
    EXPECT_EQ(root->ChildAt({109, 69}), child);
    EXPECT_EQ(root->ChildAt({110, 30}), root);
    EXPECT_EQ(root->ChildAt({50, 70}), root);
    EXPECT_EQ(root->ChildAt({10, 20}), child);
}

// A disabled window is not hit, and a disabled parent also hides its enabled children, so the
// search falls back to the enabled window above.
TEST_F(WindowTreeTest, DisabledChildOrDisabledParentIsNotHit) {
    TWindow* panel = MakeChild(root, {0, 0, 400, 400}, "panel");
    TWindow* inner = MakeChild(panel, {10, 10, 50, 50}, "inner");
    EXPECT_EQ(root->FindWindowAt({20, 20}, -1), inner);

    inner->SetFlags(inner->GetFlags() & ~kWindowEnabled);
    EXPECT_EQ(root->FindWindowAt({20, 20}, -1), panel);

    inner->SetFlags(inner->GetFlags() | kWindowEnabled);
    panel->SetFlags(panel->GetFlags() & ~kWindowEnabled);
    EXPECT_EQ(panel->ChildAt({20, 20}), panel) << "an enabled child of a disabled parent is not hit";
    EXPECT_EQ(root->FindWindowAt({20, 20}, -1), root);
}

// A depth of -1 searches without limit and 0 finds nothing; the inner window is two levels below
// the root yet needs a depth of 3. Screen points are the sum of the parents' offsets: 100 plus 10
// gives inner's left of 110.
TEST_F(WindowTreeTest, FindWindowAtHonoursDepthAndCoordinates) {
    TWindow* panel = MakeChild(root, {100, 100, 300, 300}, "panel");
    TWindow* inner = MakeChild(panel, {10, 10, 50, 50}, "inner");
    EXPECT_EQ(root->FindWindowAt({115, 115}, -1), inner);
    EXPECT_EQ(root->FindWindowAt({115, 115}, 0), nullptr);
    EXPECT_EQ(root->FindWindowAt({115, 115}, 2), nullptr) << "two levels down runs out of depth at the inner window";
    EXPECT_EQ(root->FindWindowAt({115, 115}, 3), inner);
    EXPECT_EQ(inner->GetScreenRect(), (TRect{110, 110, 150, 150}));
    EXPECT_EQ(inner->ScreenToLocal({115, 116}), (TPoint{5, 6}));
    EXPECT_EQ(inner->LocalToScreen({5, 6}), (TPoint{115, 116}));
}

// b is added later and so sits in front, and its x is found before a's; depth 1 looks only at
// direct children, and depth 0 matches the window itself by name.
TEST_F(WindowTreeTest, FindChildByNameSearchesFrontFirstWithinDepth) {
    TWindow* a = MakeChild(root, {0, 0, 10, 10}, "a");
    TWindow* deep = MakeChild(a, {0, 0, 5, 5}, "x");
    TWindow* front = MakeChild(root, {0, 0, 10, 10}, "b");
    TWindow* frontX = MakeChild(front, {0, 0, 5, 5}, "x");
    EXPECT_EQ(root->FindChildByName("x", -1), frontX);
    EXPECT_EQ(root->FindChildByName("x", 1), nullptr);
    EXPECT_EQ(a->FindChildByName("x", 1), deep);
    EXPECT_EQ(root->FindChildByName("missing", -1), nullptr);
    EXPECT_EQ(a->FindChildByName("a", 0), a);
}

// With false the children are visited front first, newest to oldest, and with true oldest first; a
// Visit returning false stops the walk, so stopAfter 2 ends it after the second name.
TEST_F(WindowTreeTest, ForEachChildVisitsInOrderAndStops) {
    MakeChild(root, {0, 0, 1, 1}, "old");
    MakeChild(root, {0, 0, 1, 1}, "mid");
    MakeChild(root, {0, 0, 1, 1}, "new");
    struct TNames : TWindowSpider {
        std::vector<std::string> names;
        size_t stopAfter = 99;
        bool Visit(TWindow* w) override {
            names.push_back(w->GetName());
            return names.size() < stopAfter;
        }
    };
    TNames front, back, stopped;
    root->ForEachChild(front, false);
    root->ForEachChild(back, true);
    stopped.stopAfter = 2;
    root->ForEachChild(stopped, false);
    EXPECT_EQ(front.names, (std::vector<std::string>{"new", "mid", "old"}));
    EXPECT_EQ(back.names, (std::vector<std::string>{"old", "mid", "new"}));
    EXPECT_EQ(stopped.names, (std::vector<std::string>{"new", "mid"}));
}

// The panel takes the largest right and bottom edges of its children, 120 and 90, keeps its left
// and top, and so grows past its old 50 by 20.
TEST_F(WindowTreeTest, FitToChildrenTakesLargestEdges) {
    TWindow* panel = MakeChild(root, {0, 0, 50, 20});
    MakeChild(panel, {10, 10, 120, 15});
    MakeChild(panel, {0, 30, 5, 90});
    panel->FitToChildren();
    EXPECT_EQ(panel->Width(), 120);
    EXPECT_EQ(panel->Height(), 90);
}

// An OnAttached returning false makes AddChild with true fail and leave the child out of the tree;
// the same add with false attaches it anyway.
TEST_F(WindowTreeTest, RefusedAttachLeavesChildDetached) {
    struct TRefuser : TWindow {
        bool OnAttached() override { return false; }
    };
    TWindow* other = MakeChild(root, {0, 0, 5, 5});
    auto* refuser = new TRefuser;
    EXPECT_FALSE(root->AddChild(refuser, true));
    EXPECT_EQ(refuser->GetParent(), nullptr);
    EXPECT_EQ(root->GetChildren(), (std::vector<TWindow*>{other}));
    EXPECT_TRUE(root->AddChild(refuser, false));
    EXPECT_EQ(refuser->GetParent(), root);
}

// The parent's deletion is logged before its child's.
TEST_F(WindowTreeTest, DeletingAWindowDeletesItsChildren) {
    auto* parent = new TProbeWindow(log, "parent");
    parent->AddChild(new TProbeWindow(log, "child"), true);
    delete parent;
    EXPECT_EQ(log, (std::vector<std::string>{"Deleted parent", "Deleted child"}));
}

// A deleted child removes itself from its parent's list, its own children go with it, and the area
// it covered hits the parent again.
TEST_F(WindowTreeTest, ADeletedChildLeavesItsParentAndAddingMovesAChild) {
    TWindow* panel = MakeChild(root, {0, 0, 100, 100}, "panel");
    TWindow* kept = MakeChild(panel, {0, 0, 10, 10}, "kept");
    TWindow* doomed = MakeChild(panel, {20, 20, 30, 30}, "doomed");
    MakeChild(doomed, {0, 0, 5, 5}, "inside");
    delete doomed;
    EXPECT_EQ(panel->GetChildren(), (std::vector<TWindow*>{kept}));
    EXPECT_EQ(root->FindWindowAt({25, 25}, -1), panel);

    // A child of a layered window also leaves its layer.
    auto* layers = new TLayeredWindow(2);
    ASSERT_TRUE(root->AddChild(layers, true));
    TWindow* item = MakeChild(layers, {0, 0, 5, 5}, "item");
    ASSERT_EQ(layers->GetLayer(0), (std::vector<TWindow*>{item}));
    delete item;
    EXPECT_TRUE(layers->GetLayer(0).empty());
    EXPECT_TRUE(layers->GetChildren().empty());

    // Adding a child of another window moves it; a window never becomes a child of its own descendant.
    TWindow* other = MakeChild(root, {200, 0, 300, 100}, "other");
    ASSERT_TRUE(other->AddChild(kept, true));
    EXPECT_EQ(kept->GetParent(), other);
    EXPECT_TRUE(panel->GetChildren().empty());
    EXPECT_EQ(other->GetChildren(), (std::vector<TWindow*>{kept}));
    EXPECT_FALSE(kept->AddChild(other, true));
    EXPECT_EQ(other->GetParent(), root);
    delete panel; // Its old child went with the move and is not deleted twice
    EXPECT_EQ(root->FindChildByName("kept", -1), kept);
}

// IsKindOf follows the class chain, so a screen is also a modal window and a window but not the
// reverse; each Create takes the next serial, and GetId prints it with %8x, space-padded to eight
// characters, so serial 26 gives six spaces then 1a.
TEST(WindowClassTest, ClassIdentityAndIdText) {
    std::unique_ptr<TWindow> window(TWindow::Create());
    std::unique_ptr<TWindow> modal(TModalWindow::Create());
    std::unique_ptr<TWindow> screen(TScreen::Create());
    EXPECT_STREQ(window->GetClassName(), "TWindow");
    EXPECT_STREQ(modal->GetClassName(), "TModalWindow");
    EXPECT_STREQ(screen->GetClassName(), "TScreen");
    EXPECT_TRUE(window->IsKindOf(&TWindow::Create));
    EXPECT_FALSE(window->IsKindOf(&TModalWindow::Create));
    EXPECT_TRUE(modal->IsKindOf(&TWindow::Create));
    EXPECT_FALSE(modal->IsKindOf(&TScreen::Create));
    EXPECT_TRUE(screen->IsKindOf(&TModalWindow::Create));
    EXPECT_TRUE(screen->IsKindOf(&TWindow::Create));
    EXPECT_EQ(window->GetFlags(), kWindowEnabled);
    EXPECT_EQ(modal->GetFlags(), kWindowEnabled | kWindowModalRoot | kWindowTakesFocus);
    EXPECT_EQ(screen->GetFlags(),
              kWindowEnabled | kWindowModalRoot | kWindowTakesFocus | kWindowOpaque | kWindowStatic);

    EXPECT_EQ(modal->GetSerial(), window->GetSerial() + 1);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%8x", static_cast<unsigned>(window->GetSerial()));
    EXPECT_EQ(window->GetId(), expected);
    EXPECT_EQ(window->GetId().size(), 8u);
}

// A layer is opaque only while an opaque child covers the full 800 by 600: one row short or
// removing the child clears the flag and restoring the size sets it again, while the root screen
// has the flag from creation and keeps it.
TEST_F(WindowTreeTest, OpaqueFullScreenChildMakesItsLayerOpaque) {
    auto* layer = new TModalWindow;
    headless.Manager().PushModal(layer);
    ASSERT_EQ(layer->Width(), 800);
    EXPECT_FALSE(layer->HasFlag(kWindowOpaque));

    TWindow* cover = MakeChild(layer, {0, 0, 800, 600});
    cover->SetFlags(cover->GetFlags() | kWindowOpaque);
    EXPECT_TRUE(layer->HasFlag(kWindowOpaque));

    cover->SetSize(800, 599);
    EXPECT_FALSE(layer->HasFlag(kWindowOpaque)) << "no longer covering the whole screen";
    cover->SetSize(800, 600);
    EXPECT_TRUE(layer->HasFlag(kWindowOpaque));
    layer->RemoveChild(cover);
    EXPECT_FALSE(layer->HasFlag(kWindowOpaque));
    delete cover;

    // The root screen is opaque by itself and stays so when a covering child goes.
    TWindow* rootCover = MakeChild(root, {0, 0, 800, 600});
    rootCover->SetFlags(rootCover->GetFlags() | kWindowOpaque);
    root->RemoveChild(rootCover);
    delete rootCover;
    EXPECT_TRUE(root->HasFlag(kWindowOpaque));
}

// ---- Geometry from styles ----

struct TGeometryCase {
    // The label also becomes the test name once its non-alphanumeric characters are dropped.
    const char* what;
    TMapStyleSource style;
    TRect before; // The window's rectangle before the style is applied
    // The expected frame inside the 800 by 600 parent.
    TRect after;
};

// Lets gtest print a case by its label when a check fails.
void PrintTo(const TGeometryCase& c, std::ostream* os) {
    *os << c.what;
}

class StyleGeometryTest : public ::testing::TestWithParam<TGeometryCase> {};

// The child is heap-allocated because the stack parent deletes its children when it is destroyed,
// as DeletingAWindowDeletesItsChildren shows.
TEST_P(StyleGeometryTest, PlacesWindowInAn800By600Parent) {
    const TGeometryCase& c = GetParam();
    TWindow parent;
    parent.SetSize(800, 600);
    auto* window = new TWindow;
    parent.AddChild(window, true);
    window->SetPosition(c.before.left, c.before.top);
    window->SetSize(c.before.Width(), c.before.Height());
    window->ApplyStyleGeometry(TWindowStyle(c.style));
    EXPECT_EQ(window->GetFrame(), c.after) << c.what;
}

// Worked values: centring 100 in 800 gives 350; kMax - 10 gives 790, which right alignment turns
// into the right edge; -100 for x gives 700; y 300 with height 100 centred gives 250 to 350;
// kCenter on y with height 200 gives 200; a window already at x 5 keeps its place when centred.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleGeometryTest,
    ::testing::Values(
        TGeometryCase{"plain", {{"x", 10}, {"y", 20}, {"w", 30}, {"h", 40}}, {}, {10, 20, 40, 60}},
        TGeometryCase{"centred", {{"x", kCenter}, {"w", 100}, {"h", 10}}, {}, {350, 0, 450, 10}},
        TGeometryCase{"far edge, right aligned",
                      {{"x", kMax - 10}, {"w", 100}, {"h", 10}, {"align", kHAlignRight}},
                      {},
                      {690, 0, 790, 10}},
        TGeometryCase{"far edge", {{"x", kMax - 10}, {"w", 100}, {"h", 10}}, {}, {790, 0, 890, 10}},
        TGeometryCase{"width from the extent", {{"x", 10}, {"w", kMax - 20}, {"h", 10}}, {}, {10, 0, 780, 10}},
        TGeometryCase{"centred with zero width stops", {{"x", kCenter}, {"w", 0}, {"h", 10}}, {}, {0, 0, 0, 0}},
        TGeometryCase{
            "non-zero left is kept", {{"x", kCenter}, {"w", 100}, {"h", 10}}, {5, 0, 105, 10}, {5, 0, 105, 10}},
        TGeometryCase{"vertical centre and bottom bits",
                      {{"y", 300}, {"h", 100}, {"w", 10}, {"align", kVAlignCenter}},
                      {},
                      {0, 250, 10, 350}},
        TGeometryCase{
            "bottom bit", {{"y", 600}, {"h", 100}, {"w", 10}, {"align", kVAlignBottom}}, {}, {0, 500, 10, 600}},
        TGeometryCase{"negative x counts from the right", {{"x", -100}, {"w", 50}, {"h", 10}}, {}, {700, 0, 750, 10}},
        TGeometryCase{"negative width extends before x", {{"x", 100}, {"w", -50}, {"h", 10}}, {}, {50, 0, 100, 10}},
        TGeometryCase{"band rule", {{"x", kCenter + 10}, {"w", kMax - 100}, {"h", 10}}, {}, {20, 0, 700, 10}},
        TGeometryCase{
            "centred vertically from kCenter", {{"y", kCenter}, {"h", 200}, {"w", 10}}, {}, {0, 200, 10, 400}}),
    [](const ::testing::TestParamInfo<TGeometryCase>& info) {
        // gtest test names may hold only letters, digits and underscores, so only letters and
        // digits are kept: "far edge, right aligned" becomes faredgerightaligned.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

// Against a 0 by 0 parent a centred x leaves the whole frame empty, y and size included, while
// plain values apply at once.
TEST(StyleGeometryEdgeTest, RelativeValuesWaitForASizedParent) {
    TWindow parent; // 0 × 0
    auto* window = new TWindow;
    parent.AddChild(window, true);
    TMapStyleSource style{{"x", kCenter}, {"y", 5}, {"w", 100}, {"h", 10}};
    window->ApplyStyleGeometry(TWindowStyle(style));
    EXPECT_EQ(window->GetFrame(), (TRect{}));

    TMapStyleSource plain{{"x", 3}, {"y", 4}, {"w", 100}, {"h", 10}};
    window->ApplyStyleGeometry(TWindowStyle(plain));
    EXPECT_EQ(window->GetFrame(), (TRect{3, 4, 103, 14}));
}

// Init sets the name and position but leaves a fit window empty; PostChildrenInit, called after
// the children are added, sizes it to them: 7 plus 30 and 8 plus 40.
TEST(WindowStyleTest, InitReadsNameAndFitSizesToChildren) {
    TWindow window;
    TMapStyleSource style{{"name", "panel"}, {"x", 7}, {"y", 8}, {"fit", true}};
    window.Init(TWindowStyle(style));
    EXPECT_EQ(window.GetName(), "panel");
    EXPECT_EQ(window.GetFrame(), (TRect{7, 8, 7, 8}));
    auto* child = new TWindow;
    window.AddChild(child, true);
    child->SetSize(30, 40);
    window.PostChildrenInit(TWindowStyle(style));
    EXPECT_EQ(window.GetFrame(), (TRect{7, 8, 37, 48}));
}

// GetInt truncates 12.75 to 12 and parses the text "42", while text that is not a number gives the
// default; GetString formats a number; GetBool gives the default for text; a number is neither a
// table nor a function.
TEST(WindowStyleTest, TypedReadsFallBackToDefaults) {
    TMapStyleSource source{{"n", 12.75}, {"t", "text"}, {"num", "42"}, {"b", true}};
    TWindowStyle style(source);
    EXPECT_EQ(style.GetInt("n", 0), 12);
    EXPECT_DOUBLE_EQ(style.GetNumber("n", 0), 12.75);
    EXPECT_EQ(style.GetString("n", ""), "12.75");
    EXPECT_EQ(style.GetInt("num", 0), 42);
    EXPECT_EQ(style.GetInt("t", -3), -3);
    EXPECT_EQ(style.GetString("missing", "dflt"), "dflt");
    EXPECT_TRUE(style.GetBool("b", false));
    EXPECT_TRUE(style.GetBool("t", true)) << "a text is not a flag";
    EXPECT_EQ(style.GetTable("n"), nullptr);
    EXPECT_EQ(style.GetFunction("n"), nullptr);
}

} // namespace
