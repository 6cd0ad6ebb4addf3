// Text objects: lay out and paint on change, draw the painted picture every frame.
#include "text/TextBlock.h"

#include "text/TextPainter.h"

#include <algorithm>
#include <utility>

// mDirty starts true, so the first getter or Draw lays out and paints.
TTextBlock::TTextBlock(std::string text, int maxWidth, TPoint textureSize, TTextStyle style)
    : mText(std::move(text)), mMaxWidth(maxWidth), mTextureSize(textureSize), mStyle(std::move(style)) {}

// Each setter ignores an equal value, so setting the same text every frame costs a comparison, not
// a rebuild.
void TTextBlock::SetText(const std::string& text) {
    if (text == mText)
        return;
    mText = text;
    mDirty = true;
}

void TTextBlock::SetMaxWidth(int maxWidth) {
    if (maxWidth == mMaxWidth)
        return;
    mMaxWidth = maxWidth;
    mDirty = true;
}

void TTextBlock::SetStyle(const TTextStyle& style) {
    if (style == mStyle)
        return;
    mStyle = style;
    mDirty = true;
}

// Lays the text out and paints it into a transparent picture.
void TTextBlock::Update() {
    if (!mDirty)
        return;
    // The flag is cleared before building, and each build counts once in mBuildCount.
    mDirty = false;
    ++mBuildCount;
    mLayout.Layout(mText, mMaxWidth, mStyle);
    bool fixed = mTextureSize.x > 0 && mTextureSize.y > 0;
    // A free-sized picture is at least maxWidth wide, so lines aligned against maxWidth stay
    // inside it: maxWidth 200 and text 120 wide give a 200-pixel picture with a centred line at
    // 40. The 1 keeps empty text from asking for a zero-sized picture.
    int width = fixed ? mTextureSize.x : std::max({1, mLayout.GetWidth(), mMaxWidth});
    int height = fixed ? mTextureSize.y : std::max(1, mLayout.GetHeight());
    TTextPainter::Paint(mLayout, mSurface.Repaint(width, height));
}

// Every getter calls Update first, which is why none of them is const.
const std::vector<TTextLinePtr>& TTextBlock::GetLines() {
    Update();
    return mLayout.GetLines();
}

int TTextBlock::GetWidth() {
    Update();
    return mLayout.GetWidth();
}

int TTextBlock::GetHeight() {
    Update();
    return mLayout.GetHeight();
}

std::string TTextBlock::GetLinkAt(TPoint point) {
    Update();
    return mLayout.GetLinkAt(point);
}

const std::vector<TTextLink>& TTextBlock::GetLinks() {
    Update();
    return mLayout.GetLinks();
}

const TTextCursor& TTextBlock::GetCursor() {
    Update();
    return mLayout.GetCursor();
}

const TPicture& TTextBlock::GetPicture() {
    Update();
    return mSurface.GetPicture();
}

void TTextBlock::Draw(TRenderer& renderer, int x, int y, uint32_t argb) {
    Update();
    mSurface.Draw(renderer, x, y, argb);
}

void TTextBlock::Draw(TRenderer& renderer, const TDrawRecord& record) {
    Update();
    mSurface.Draw(renderer, record);
}
