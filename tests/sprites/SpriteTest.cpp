// Sprite trees without pictures of their own: children sorted by layer, drawn below and above the parent's
// picture, records combined down the tree, moving and removing children, the live count, covered rectangles.
#include "support/SpriteTestSupport.h"

#include "render/Texture.h"
#include "sprites/Sprite.h"

#include <cmath>

using namespace spritetest;

namespace {

// A drawable that writes down its name and the record it was drawn with.
struct TRecordingTexture : TTexture {
    // One entry for each Draw call: which texture drew and the record the sprite handed it, so
    // tests can check both the drawing order and the combined values.
    struct TDraw {
        std::string name;
        TDrawRecord record;
    };
    std::string name;
    // Points into the fixture's own vector, which lives as long as the test does; each recording
    // texture made by Make writes into that one list.
    std::vector<TDraw>* draws;
    TRecordingTexture(std::string n, std::vector<TDraw>* d) : TTexture(0), name(std::move(n)), draws(d) {}
    void Draw(const TDrawRecord& record) override { draws->push_back({name, record}); }
    // The fixed 10 × 20 size is what the rectangle test's expected corners are built from.
    int Width() const override { return 10; }
    int Height() const override { return 20; }
};

struct SpriteTree : ::testing::Test {
    std::vector<TRecordingTexture::TDraw> draws;
    std::shared_ptr<TSprite> Make(const std::string& name, int layer) {
        return CreateSprite(layer, std::make_shared<TRecordingTexture>(name, &draws));
    }
    // Joins the drawn names with single spaces in drawing order; an empty string means nothing
    // drew.
    std::string Order() {
        std::string order;
        for (const auto& d : draws)
            order += (order.empty() ? "" : " ") + d.name;
        return order;
    }
    // Clears the earlier draws first, so Order and draws describe this pass alone; depth 0 lets
    // only the root itself draw.
    void Draw(TSprite& root, int depth = 100) {
        draws.clear();
        root.DrawSprite(TDrawRecord{}, depth);
    }
};

} // namespace

TEST_F(SpriteTree, NegativeLayersDrawBelowTheParentsPicture_OthersAbove_EqualLayersInInsertionOrder) {
    auto parent = Make("parent", 0);
    auto over = Make("over", 2);
    auto under = Make("under", -1);
    auto zeroA = Make("zeroA", 0);
    auto zeroB = Make("zeroB", 0);
    for (const auto& child : {over, under, zeroA, zeroB})
        parent->AddChild(child);
    Draw(*parent);
    // Children were added as over(2), under(-1), zeroA(0), zeroB(0); only under is negative, so it
    // alone goes before the parent, and the two zero layers keep their insertion order.
    EXPECT_EQ(Order(), "under parent zeroA zeroB over");

    zeroA->SetLayer(-3); // Re-sorts its parent
    over->SetLayer(-1);  // Equal layers keep the order they had
    Draw(*parent);
    // Under and over now share layer -1 and keep their sorted order from the first pass, where
    // under came first, not their insertion order, where over came first.
    EXPECT_EQ(Order(), "zeroA under over parent zeroB");

    Draw(*parent, 0);
    EXPECT_EQ(Order(), "parent") << "depth 0 draws no children";
    under->SetVisible(false);
    parent->SetVisible(true);
    Draw(*parent);
    EXPECT_EQ(Order(), "zeroA over parent zeroB");
    parent->SetVisible(false);
    Draw(*parent);
    EXPECT_EQ(Order(), "") << "an invisible sprite hides its children too";
}

TEST_F(SpriteTree, ChildRecordsMultiplyMatricesAndAlphas_XorFlips_InheritBlendMode) {
    auto parent = Make("parent", 0);
    parent->SetPosition(100, 50);
    parent->SetScale(2, 2);
    parent->SetAlpha(0.5f);
    parent->SetFlip(true, false);
    parent->SetBlendMode(3);
    // The parent is flipped horizontally with blend 3; a child with the same flip cancels it to no
    // flags, and a child with its own blend of 1 keeps it while -1 takes the parent's 3.
    struct Case {
        const char* name;
        bool flipH, flipV;
        int blend;
        int expectedFlags, expectedBlend;
    } cases[] = {
        {"same flip, inherited blend", true, false, -1, 0, 3},
        {"other flip, own blend", false, true, 1, TDrawRecord::kFlipHorizontal | TDrawRecord::kFlipVertical, 1},
    };
    for (const Case& c : cases) {
        auto child = Make(c.name, 0);
        child->SetPosition(10, 0);
        child->SetRotation(static_cast<float>(M_PI / 2));
        child->SetAlpha(0.5f);
        child->SetFlip(c.flipH, c.flipV);
        child->SetBlendMode(c.blend);
        parent->AddChild(child);
        Draw(*parent);
        // Exactly the parent and this case's child, because each case removes its child again at
        // the end of the loop.
        ASSERT_EQ(draws.size(), 2u);
        const TDrawRecord& r = draws[1].record;
        EXPECT_EQ(r.flags & 3, c.expectedFlags) << c.name;
        EXPECT_EQ(r.blendMode, c.expectedBlend) << c.name;
        // Parent alpha 0.5 times child alpha 0.5 gives 0.25, and 0.25 × 255 is about 64.
        EXPECT_NEAR(r.color >> 24, 64u, 1u) << c.name;
        EXPECT_EQ(r.color & 0xffffffu, 0xffffffu);
        // The child's point (1, 0): rotated a quarter turn to (0, 1), moved to (10, 1), doubled and moved.
        ASSERT_TRUE(r.flags & TDrawRecord::kMatrix);
        float x = r.matrix[0] * 1 + r.matrix[4], y = r.matrix[1] * 1 + r.matrix[5];
        // After the quarter turn and the move, (10, 1) doubled gives (20, 2), and adding the
        // parent's (100, 50) gives (120, 52).
        EXPECT_NEAR(x, 120.0f, 1e-4) << c.name;
        EXPECT_NEAR(y, 52.0f, 1e-4) << c.name;
        parent->RemoveChild(child.get());
    }
    // Draws[0] is the parent from the last pass: its own blend 3, and alpha 0.5 × 255 is about
    // 128.
    EXPECT_EQ(draws[0].record.blendMode, 3);
    EXPECT_NEAR(draws[0].record.color >> 24, 128u, 1u);
}

TEST_F(SpriteTree, AddChildMovesASpriteFromItsOldParent_RemoveChildAndDestructionClearTheLink) {
    auto first = Make("first", 0);
    auto second = Make("second", 0);
    auto child = Make("child", 0);
    first->AddChild(child);
    first->AddChild(child); // Already ours: nothing changes
    EXPECT_EQ(first->GetChildren().size(), 1u);
    second->AddChild(child);
    EXPECT_EQ(child->GetParent(), second.get());
    EXPECT_TRUE(first->GetChildren().empty());
    ASSERT_EQ(second->GetChildren().size(), 1u);

    // Moving the child to second already took it out of first's list, so first has nothing to
    // remove.
    EXPECT_FALSE(first->RemoveChild(child.get()));
    EXPECT_TRUE(second->RemoveChild(child.get()));
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child.use_count(), 1) << "the parent's reference is dropped";

    second->AddChild(child);
    // Second is held only here, so the reset destroys it.
    second.reset();
    EXPECT_EQ(child->GetParent(), nullptr) << "a destroyed parent detaches its children";

    // A child that only its parent holds goes with RemoveFromParent.
    auto held = Make("orphan", 0);
    std::weak_ptr<TSprite> orphan = held;
    first->AddChild(held);
    // From here on only the parent's list keeps the sprite alive, which is what the weak pointer
    // checks.
    held.reset();
    ASSERT_FALSE(orphan.expired());
    orphan.lock()->RemoveFromParent();
    EXPECT_TRUE(orphan.expired());
}

TEST_F(SpriteTree, LiveCountReleasesTheSharedDefaultTextureWithTheLastSprite) {
    THeadlessPlatform headless{800, 600};
    ASSERT_EQ(TSprite::LiveCount(), 0);
    std::weak_ptr<TTexture> shared;
    {
        auto a = Make("a", 0);
        // A sprite made without a texture takes the shared default one.
        auto b = CreateSprite(0);
        EXPECT_EQ(TSprite::LiveCount(), 2);
        shared = TSprite::GetDefaultTexture();
        ASSERT_FALSE(shared.expired());
        EXPECT_EQ(TSprite::GetDefaultTexture(), shared.lock());
        a.reset();
        // B still lives, so the shared texture must stay.
        EXPECT_FALSE(shared.expired());
    }
    EXPECT_EQ(TSprite::LiveCount(), 0);
    EXPECT_TRUE(shared.expired());
}

TEST_F(SpriteTree, RectangleCoversThePictureUnderTheCombinedTransform) {
    auto parent = CreateSprite(0);
    auto sprite = Make("s", 0);
    parent->AddChild(sprite);
    parent->SetPosition(100, 100);
    sprite->SetPosition(5, 5);
    // From (100, 100) plus (5, 5), the 10 × 20 picture spans x 105 to 115 and y 105 to 125.
    EXPECT_EQ(sprite->GetRect(parent->Combine(TDrawRecord{})), (TRect{105, 105, 115, 125}));
    sprite->SetRotation(static_cast<float>(M_PI / 2)); // The 10 × 20 picture turns to 20 × 10, left of x
    // A quarter turn maps (x, y) to (-y, x): corner (0, 20) goes to (-20, 0) and (10, 0) to (0,
    // 10); adding (5, 5) gives x -15 to 5 and y 5 to 15.
    EXPECT_EQ(sprite->GetRect(TDrawRecord{}), (TRect{-15, 5, 5, 15}));
    EXPECT_EQ(parent->GetRect(TDrawRecord{}), TRect{}) << "nothing to cover without a picture";
}
