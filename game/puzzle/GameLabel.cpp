// A line of text in the game window's panels.
#include "game/puzzle/GameLabel.h"

#include "render/Renderer.h"
#include "text/TextBlock.h"

namespace {
// The text block lays out within a 256×256 area.
constexpr int kTextureSide = 256;
}

TWindow* SGameLabel::Create() {
    return new SGameLabel();
}

SGameLabel::SGameLabel() = default;

SGameLabel::SGameLabel(const TTextStyle& style) : mStyle(style) {}

SGameLabel::~SGameLabel() = default;

const char* SGameLabel::GetClassName() const {
    return "SGameLabel";
}

bool SGameLabel::IsKindOf(ClassId classId) const {
    return classId == &SGameLabel::Create || TWindow::IsKindOf(classId);
}

void SGameLabel::SetText(const std::string& text) {
    // Equal text is skipped. A block that already exists is updated now; otherwise the text is
    // used when Draw first builds the block.
    if (text == mText)
        return;
    mText = text;
    if (mBlock)
        mBlock->SetText(text);
}

void SGameLabel::Draw() {
    TRenderer* renderer = TRenderer::Current();
    if (mText.empty() || !renderer || !renderer->IsDrawing())
        return;
    // The block is built lazily, only while the renderer is drawing and there is text.
    if (!mBlock)
        mBlock = std::make_unique<TTextBlock>(mText, 0, TPoint{kTextureSide, kTextureSide}, mStyle);
    const TRect screen = GetScreenRect();
    // The text is centred: a label 100 wide with 40-wide text draws at left + 30.
    const int x = screen.left + (Width() - mBlock->GetWidth()) / 2;
    const int y = screen.top + (Height() - mBlock->GetHeight()) / 2;
    mBlock->Draw(*renderer, x, y);
}
