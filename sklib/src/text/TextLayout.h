// Text layout: reads UTF-8 text with markup (fonts, colours, bold/italic/underline, alignment, tabs, links,
// outline, the cursor marker), places the glyphs in quarter pixels and breaks lines to a maximum width.
#pragma once

#include "base/Types.h"
#include "text/TextCursor.h"
#include "text/TextLine.h"
#include "text/TextLink.h"
#include "text/TextStyle.h"

#include <cstdint>
#include <string>
#include <vector>

class TTextLayout {
public:
    // Lays the text out; maxWidth in pixels, 0 or less for no wrapping.
    void Layout(const std::string& text, int maxWidth, const TTextStyle& style);

    const std::vector<TTextLinePtr>& GetLines() const { return mLines; }
    // The widest line, in pixels.
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    const std::vector<std::string>& GetLinkIds() const { return mLinkIds; }
    const std::vector<TTextLink>& GetLinks() const { return mLinks; }
    // The id of the link under the point (block pixels), empty when none.
    std::string GetLinkAt(TPoint point) const;
    const TTextCursor& GetCursor() const { return mCursor; }
    // Uses the older line-wrapping rule whatever the "legacylinewrap" setting says (tests, tools).
    void ForceLegacyWrap(bool on) { mForceLegacyWrap = on; }

private:
    friend class TLayoutRun;

    std::vector<TTextLinePtr> mLines;
    std::vector<std::string> mLinkIds;
    std::vector<TTextLink> mLinks;
    TTextCursor mCursor;
    int mWidth = 0;
    int mHeight = 0;
    bool mForceLegacyWrap = false;
};
