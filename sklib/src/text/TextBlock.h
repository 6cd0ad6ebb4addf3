// A text object: a marked-up text laid out for a maximum width and painted once into a picture of a given
// size, which is drawn as one quad per frame. Layout and painting run again only when the text, the width
// or the style change.
#pragma once

#include "text/TextLayout.h"
#include "text/TextSurface.h"

#include <memory>
#include <string>

class TRenderer;
struct TDrawRecord;

class TTextBlock {
public:
    // textureSize of 0 × 0 sizes the picture to the laid-out text.
    TTextBlock(std::string text, int maxWidth, TPoint textureSize, TTextStyle style);

    void SetText(const std::string& text);
    void SetMaxWidth(int maxWidth);
    void SetStyle(const TTextStyle& style);
    const std::string& GetText() const { return mText; }

    // The laid-out lines and sizes (laying out first when something changed).
    const std::vector<TTextLinePtr>& GetLines();
    int GetWidth();
    int GetHeight();
    std::string GetLinkAt(TPoint point);
    const std::vector<TTextLink>& GetLinks();
    const TTextCursor& GetCursor();
    // The painted picture.
    const TPicture& GetPicture();
    // Draws the painted text with its top-left corner at (x, y).
    void Draw(TRenderer& renderer, int x, int y, uint32_t argb = 0xffffffff);
    // Draws the painted text through a draw record (position of its top-left corner, rotation, colour).
    void Draw(TRenderer& renderer, const TDrawRecord& record);
    // How many times the text has been laid out and painted.
    int GetBuildCount() const { return mBuildCount; }

private:
    void Update();

    std::string mText;
    int mMaxWidth = 0;
    TPoint mTextureSize;
    TTextStyle mStyle;
    bool mDirty = true;
    int mBuildCount = 0;
    TTextLayout mLayout;
    TTextSurface mSurface;
};

using TTextBlockPtr = std::shared_ptr<TTextBlock>;
