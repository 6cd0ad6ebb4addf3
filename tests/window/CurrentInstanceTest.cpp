// The current window manager and the current renderer follow one rule: the most recently made one that still
// exists, and the one before it when that goes.
#include "platform/null/NullDisplay.h"
#include "render/Renderer.h"
#include "window/WindowManager.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CurrentInstance, WindowManagerAndRendererAgree_LatestLiveOneIsCurrent) {
    ASSERT_EQ(CurrentWindowManager(), nullptr);
    ASSERT_EQ(TRenderer::Current(), nullptr);
    platform::null::TNullDisplay display;

    auto firstManager = std::make_unique<TWindowManager>();
    auto firstRenderer = std::make_unique<TRenderer>(display);
    auto secondManager = std::make_unique<TWindowManager>();
    auto secondRenderer = std::make_unique<TRenderer>(display);
    EXPECT_EQ(CurrentWindowManager(), secondManager.get());
    EXPECT_EQ(TRenderer::Current(), secondRenderer.get());

    // The older one going changes nothing; the current one going hands back to the one before it.
    auto thirdManager = std::make_unique<TWindowManager>();
    auto thirdRenderer = std::make_unique<TRenderer>(display);
    secondManager.reset();
    secondRenderer.reset();
    EXPECT_EQ(CurrentWindowManager(), thirdManager.get());
    EXPECT_EQ(TRenderer::Current(), thirdRenderer.get());
    thirdManager.reset();
    thirdRenderer.reset();
    EXPECT_EQ(CurrentWindowManager(), firstManager.get());
    EXPECT_EQ(TRenderer::Current(), firstRenderer.get());

    firstManager.reset();
    firstRenderer.reset();
    EXPECT_EQ(CurrentWindowManager(), nullptr);
    EXPECT_EQ(TRenderer::Current(), nullptr);
}
