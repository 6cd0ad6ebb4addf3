// Line layout of marked-up text (tags are read by MarkupTag.cpp). The markup state (font stack, alignment stack,
// bold/italic/underline, link, outline, pending tab) changes as tags are met; each character becomes a placed glyph; a
// line ends at a line feed, "br" or "/p", or when the next glyph would end beyond the maximum width, and is then cut
// after its last space (the space stays on the line) or, without a space, before the glyph that does not fit. The older
// rule ("legacylinewrap") measures glyphs by their advance only and breaks only at spaces, so a word longer than the
// width runs past it instead of being cut.
#include "text/TextLayout.h"

#include "base/Log.h"
#include "config/Config.h"
#include "text/FontCache.h"
#include "text/MarkupTag.h"
#include "text/VectorFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Once the font stack holds this many entries, further "font" tags are ignored.
constexpr size_t kMaxFontEntries = 32;
constexpr float kDefaultOutlineWidth = 2.0f;
// Markup numbers are kept in ranges a screen can use, so that no text asks for giant pictures or overflows.
constexpr float kMaxFontSize = 1000.0f;
constexpr float kMaxOutlineWidth = 16.0f;
// The largest tab position, in pixels.
constexpr float kMaxOffset = 100000.0f;

struct TFontEntry {
    std::string face;
    std::shared_ptr<TVectorFont> font;
    float size = 16;
    uint32_t colour = 0xffffffff;
};

// Pixels to quarter pixels, rounded to nearest: 2.3 gives 9.
int Quarter(float pixels) {
    return static_cast<int>(std::lround(pixels * 4.0f));
}

} // namespace

// One layout pass: the markup state and the line being filled.
class TLayoutRun {
public:
    // The maximum width is kept in quarter pixels (200 gives 800; 0 or less gives 0, no wrapping).
    // The first font and alignment entries come from the style and are never popped, so neither
    // stack is ever empty.
    TLayoutRun(TTextLayout& out, int maxWidth, const TTextStyle& style)
        : mOut(out), mMaxWidth(maxWidth > 0 ? maxWidth * 4 : 0), mLegacy(out.mForceLegacyWrap || IsLegacyLineWrap()) {
        TFontEntry first;
        first.face = style.font;
        first.font = GetFont(style.font);
        first.size = std::clamp(style.size, 0.0f, kMaxFontSize);
        first.colour = style.colour;
        mFonts.push_back(std::move(first));
        mAlignments.push_back((style.flags & TTextStyle::kHAlignRight)    ? 2
                              : (style.flags & TTextStyle::kHAlignCenter) ? 1
                                                                          : 0);
    }

    void Run(const std::string& text);

private:
    struct TItem {
        TPlacedGlyph glyph;
        int tab = -1;        // Pen position in quarter pixels set by a "tab" before the glyph
        bool cursor = false; // The cursor marker stands before this glyph
    };

    void HandleTag(const TMarkupTag& tag);
    void AddCharacter(uint32_t code, int textOffset);
    void Place(TItem item);
    void EndLine(int pad);
    void Finish();
    bool FindGlyph(uint32_t code, std::shared_ptr<TVectorFont>& font, int& index);
    int LinkIndex(const std::string& id);

    TTextLayout& mOut;
    const int mMaxWidth;
    const bool mLegacy;
    std::vector<TFontEntry> mFonts;
    std::vector<int> mAlignments;
    uint8_t mFlags = 0;
    // Index in mOut.mLinkIds of the open link, -1 outside links.
    int mLink = -1;
    bool mLinkColoured = false;
    uint32_t mLinkColour = 0;
    uint32_t mOutlineColour = 0;
    float mOutlineWidth = 0;
    // Tab position in quarter pixels for the next glyph only, -1 when none.
    int mTab = -1;
    bool mMissingLogged = false;
    std::string mText;

    // The line being filled.
    std::vector<TItem> mItems;
    // mPen is where the last glyph's extent ends and mBack is how far that extent passes its
    // advance, so the next glyph starts at mPen - mBack, the last glyph's x plus its advance.
    int mPen = 0;
    int mBack = 0;
    // Index in mItems of the latest space, -1 when the line has none.
    int mLastSpace = -1;
    // Alignment taken when the line's first glyph is placed, -1 before that; alignment tags later
    // in the line do not change it.
    int mLineAlignment = -1;
    bool mCursorPending = false; // A cursor marker not yet followed by a glyph
};

void TLayoutRun::Run(const std::string& text) {
    mText = text;
    size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        // A backslash makes the next character literal, so "\<" draws '<'; a backslash at the very
        // end is dropped. An escaped line feed does not end a line, since AddCharacter drops
        // control characters.
        if (c == '\\') {
            ++pos;
            if (pos >= text.size())
                break;
            size_t at = pos;
            AddCharacter(markup::NextCodePoint(text, pos), static_cast<int>(at));
            continue;
        }
        if (c == '<') {
            TMarkupTag tag;
            // A '<' whose tag never closes leaves pos on it and is drawn as a character below.
            if (TMarkupTag::Read(text, pos, tag)) {
                HandleTag(tag);
                continue;
            }
        }
        size_t at = pos;
        uint32_t code = markup::NextCodePoint(text, pos);
        if (code == '\n') {
            EndLine(0);
        } else if (code != '\r') {
            AddCharacter(code, static_cast<int>(at));
        }
    }
    Finish();
}

void TLayoutRun::HandleTag(const TMarkupTag& tag) {
    const std::string& n = tag.name;
    float number = 0;
    uint32_t colour = 0;
    if (n == "br") {
        const std::string* pad = tag.Find("pad");
        bool padded = pad && markup::ParseNumber(*pad, number);
        // pad is extra line height in pixels, clamped to ±1000 and rounded; it may be negative.
        EndLine(padded ? static_cast<int>(std::lround(std::clamp(number, -kMaxFontSize, kMaxFontSize))) : 0);
    } else if (n == "/p") {
        EndLine(0);
    } else if (n == "a") {
        const std::string* id = tag.Find("id");
        // Every "a" tag adds a new id, even when it repeats an earlier one; without an id the
        // link's id is empty.
        mLink = LinkIndex(id ? *id : std::string());
        const std::string* c = tag.Find("color");
        // The link colour has no alpha part and is used only when it parses.
        mLinkColoured = c && markup::ParseColour(*c, false, mLinkColour);
    } else if (n == "/a") {
        mLink = -1;
        mLinkColoured = false;
    } else if (n == "b" || n == "i" || n == "u" || n == "/b" || n == "/i" || n == "/u") {
        // The last letter picks the flag; these are switches, not counts, so "<b><b></b>" leaves
        // bold off.
        char which = n.back();
        uint8_t bit = which == 'b'   ? TPlacedGlyph::kBold
                      : which == 'i' ? TPlacedGlyph::kItalic
                                     : TPlacedGlyph::kUnderline;
        if (n[0] == '/') {
            mFlags &= static_cast<uint8_t>(~bit);
        } else {
            mFlags |= bit;
        }
    } else if (n == "cursor") {
        mCursorPending = true;
        mOut.mCursor.present = true;
    } else if (n == "center" || n == "left" || n == "right") {
        // A closing alignment tag pops whatever entry is on top, whichever tag pushed it.
        mAlignments.push_back(n == "center" ? 1 : n == "right" ? 2 : 0);
    } else if (n == "/center" || n == "/left" || n == "/right") {
        if (mAlignments.size() > 1)
            mAlignments.pop_back();
    } else if (n == "font") {
        if (mFonts.size() >= kMaxFontEntries)
            return;
        // The new entry starts as a copy of the current one, so any attribute left out is
        // inherited; a size must be above 0 and is capped at 1000.
        TFontEntry entry = mFonts.back();
        if (const std::string* size = tag.Find("size"); size && markup::ParseNumber(*size, number) && number > 0) {
            entry.size = std::min(number, kMaxFontSize);
        }
        if (const std::string* c = tag.Find("color"); c && markup::ParseColour(*c, true, colour))
            entry.colour = colour;
        if (const std::string* face = tag.Find("face"); face && !face->empty()) {
            entry.face = *face;
            entry.font = GetFont(*face);
        }
        mFonts.push_back(std::move(entry));
    } else if (n == "/font") {
        if (mFonts.size() > 1)
            mFonts.pop_back();
    } else if (n == "outline") {
        // Each "outline" starts from opaque black and width 2; a colour that fails to parse leaves
        // the black, since ParseColour writes only on success. Width 0 is allowed and the width is
        // capped at 16.
        mOutlineColour = 0xff000000u;
        if (const std::string* c = tag.Find("color"))
            markup::ParseColour(*c, false, mOutlineColour);
        mOutlineWidth = kDefaultOutlineWidth;
        if (const std::string* size = tag.Find("size"); size && markup::ParseNumber(*size, number) && number >= 0) {
            mOutlineWidth = std::min(number, kMaxOutlineWidth);
        }
    } else if (n == "/outline") {
        mOutlineWidth = 0;
    } else if (n == "tab") {
        if (const std::string* p = tag.Find("pos"); p && markup::ParseNumber(*p, number)) {
            // The position is clamped to 0..100000 pixels; an unreadable pos leaves any earlier
            // tab in place.
            mTab = Quarter(std::clamp(number, 0.0f, kMaxOffset));
        }
    }
    // Any other tag does nothing.
}

int TLayoutRun::LinkIndex(const std::string& id) {
    mOut.mLinkIds.push_back(id);
    return static_cast<int>(mOut.mLinkIds.size()) - 1;
}

// The glyph from the current font, else the face's fallback, else the default font.
bool TLayoutRun::FindGlyph(uint32_t code, std::shared_ptr<TVectorFont>& font, int& index) {
    // The fallback and default fonts are fetched only when the earlier candidates lack the glyph;
    // a null candidate is skipped.
    std::shared_ptr<TVectorFont> candidates[3] = {mFonts.back().font, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (i == 1)
            candidates[1] = GetFontCache().GetFallback();
        if (i == 2)
            candidates[2] = GetFont(TFontCache::kDefaultFile);
        if (!candidates[i])
            continue;
        index = candidates[i]->FindGlyph(code);
        if (index >= 0) {
            font = candidates[i];
            return true;
        }
    }
    return false;
}

void TLayoutRun::AddCharacter(uint32_t code, int textOffset) {
    // A tab character becomes a space; other control characters are dropped.
    if (code == '\t')
        code = ' ';
    if (code < 0x20)
        return;
    TItem item;
    std::shared_ptr<TVectorFont> font;
    if (!FindGlyph(code, font, item.glyph.glyph)) {
        // A character no font has is skipped, and logged only once per layout pass.
        if (!mMissingLogged) {
            Log("ERROR: FONT missing in text when attempting to render string %s.", mText.c_str());
            mMissingLogged = true;
        }
        return;
    }
    const TFontEntry& entry = mFonts.back();
    TPlacedGlyph& g = item.glyph;
    g.font = std::move(font);
    g.code = code;
    g.size = entry.size;
    // A link's colour replaces the font colour only while the "a" tag gave one.
    g.colour = (mLink >= 0 && mLinkColoured) ? mLinkColour : entry.colour;
    g.outlineColour = mOutlineColour;
    g.outlineWidth = mOutlineWidth;
    g.flags = mFlags;
    g.link = mLink;
    g.textOffset = textOffset;
    // A pending tab or cursor belongs to this glyph and is cleared here, so it never carries over
    // to the next one.
    item.tab = mTab;
    item.cursor = mCursorPending;
    mTab = -1;
    mCursorPending = false;
    Place(std::move(item));
}

// Puts the glyph after the pen, breaking the line first when it would end beyond the maximum width.
void TLayoutRun::Place(TItem item) {
    TPlacedGlyph& g = item.glyph;
    const TGlyphMetrics& m = g.font->GetMetrics(g.glyph);
    float scale = g.size * g.font->GetSizeFactor();
    int advance = Quarter(m.advance * scale);
    // The extent counts ink that reaches past the advance (m.right), so the break test sees the
    // real right edge; the older rule uses the advance alone.
    int extent = mLegacy ? advance : Quarter(std::max(m.advance, m.right) * scale);
    int x = mPen - mBack;
    if (item.tab >= 0) {
        x = item.tab;
    } else if (mItems.empty()) {
        // The first glyph of a line is moved by its left bearing, so its ink starts at the line's
        // start. A tab sets x outright, even to the left of the pen.
        x -= Quarter(m.left * scale);
    }
    bool space = g.code == ' ';
    // Spaces never break a line and may hang past the width, and a line's first glyph always
    // stays. Example: maxWidth 100 pixels is 400 quarters; with x at 380 and an extent of 40, 420
    // is past 400 and the line breaks.
    if (mMaxWidth > 0 && !space && !mItems.empty() && x + extent > mMaxWidth) {
        if (mLastSpace >= 0) {
            // Cut after the last space; the glyphs after it start the next line.
            std::vector<TItem> tail(std::make_move_iterator(mItems.begin() + mLastSpace + 1),
                                    std::make_move_iterator(mItems.end()));
            mItems.resize(mLastSpace + 1);
            EndLine(0);
            // The tail is placed again on the new line, where it may break once more, and only
            // then the glyph that overflowed.
            for (TItem& t : tail)
                Place(std::move(t));
            Place(std::move(item));
            return;
        }
        // Without a space the new rule cuts before this glyph; the older rule falls through and
        // lets the word run past the width.
        if (!mLegacy) {
            EndLine(0);
            Place(std::move(item));
            return;
        }
    }
    if (mItems.empty() && mLineAlignment < 0)
        mLineAlignment = mAlignments.back();
    g.x = x;
    g.advance = advance;
    mPen = x + extent;
    // Example: x 0, advance 30 and extent 36 give mPen 36 and mBack 6, so the next glyph starts at
    // 30.
    mBack = extent - advance;
    if (space)
        mLastSpace = static_cast<int>(mItems.size());
    mItems.push_back(std::move(item));
}

void TLayoutRun::EndLine(int pad) {
    auto line = std::make_shared<TTextLine>();
    float ascent = 0, descent = 0;
    const TItem* lastInk = nullptr;
    // Spaces count for the height but not for the width; the width ends at the last non-space
    // glyph's extent, or stays 0 for a line of spaces.
    for (const TItem& item : mItems) {
        const TPlacedGlyph& g = item.glyph;
        float scale = g.size * g.font->GetSizeFactor();
        ascent = std::max(ascent, g.font->GetAscent() * scale);
        descent = std::max(descent, g.font->GetDescent() * scale);
        if (g.code != ' ')
            lastInk = &item;
    }
    // An empty line takes its height from the current font, so blank lines keep their spacing.
    if (mItems.empty()) {
        const TFontEntry& entry = mFonts.back();
        float scale = entry.size * entry.font->GetSizeFactor();
        ascent = entry.font->GetAscent() * scale;
        descent = entry.font->GetDescent() * scale;
    }
    if (lastInk) {
        const TPlacedGlyph& g = lastInk->glyph;
        const TGlyphMetrics& m = g.font->GetMetrics(g.glyph);
        float scale = g.size * g.font->GetSizeFactor();
        line->width = g.x + (mLegacy ? g.advance : Quarter(std::max(m.advance, m.right) * scale));
    }
    line->ascent = static_cast<int>(std::ceil(ascent));
    // Ascent and descent are rounded up separately, then pad is added.
    line->height = line->ascent + static_cast<int>(std::ceil(descent)) + pad;
    line->alignment = mLineAlignment >= 0 ? mLineAlignment : mAlignments.back();
    // The cursor: before its glyph, or at the end of the line when no glyph followed it here.
    int cursorX = -1;
    for (const TItem& item : mItems) {
        if (item.cursor)
            cursorX = item.glyph.x;
    }
    // A cursor with no glyph after it on this line goes after the last glyph's advance, or at 0 on
    // an empty line.
    if (cursorX < 0 && mCursorPending) {
        cursorX = mItems.empty() ? 0 : mItems.back().glyph.x + mItems.back().glyph.advance;
        mCursorPending = false;
    }
    // Until Finish runs, rect.left holds the cursor's x in quarter pixels and rect.top its line
    // index.
    if (cursorX >= 0)
        mOut.mCursor.rect = TRect{cursorX, static_cast<int>(mOut.mLines.size()), 0, 0};
    line->glyphs.reserve(mItems.size());
    for (TItem& item : mItems)
        line->glyphs.push_back(std::move(item.glyph));
    mOut.mLines.push_back(std::move(line));
    mItems.clear();
    mPen = mBack = 0;
    mLastSpace = -1;
    mLineAlignment = -1;
}

// Ends the last line, aligns every line in the maximum width and places links and the cursor.
void TLayoutRun::Finish() {
    // The cursor takes its width and colour from the font in effect at the end of the text, not
    // where the marker stood.
    const TFontEntry cursorEntry = mFonts.back();
    // This always ends a line, so empty text still has one line and a text ending in a line feed
    // has an empty last line.
    EndLine(0);
    int widest = 0;
    for (const TTextLinePtr& line : mOut.mLines)
        widest = std::max(widest, line->GetPixelWidth());
    // Lines are aligned in the maximum width, or in the widest line without wrapping: room 200 and
    // a 120-pixel line give left 40 centred and 80 right-aligned.
    int room = mMaxWidth > 0 ? mMaxWidth / 4 : widest;
    int top = 0;
    for (const TTextLinePtr& line : mOut.mLines) {
        int free = room - line->GetPixelWidth();
        line->left = line->alignment == 1 ? free / 2 : line->alignment == 2 ? free : 0;
        line->top = top;
        top += line->height;
    }
    // mWidth is the widest line, not the room, even when wrapping.
    mOut.mWidth = widest;
    mOut.mHeight = top;

    for (const TTextLinePtr& line : mOut.mLines) {
        const std::vector<TPlacedGlyph>& glyphs = line->glyphs;
        // Each run of neighbouring glyphs with the same link becomes one rectangle as tall as the
        // line, so a link wrapped over two lines gets two rectangles.
        for (size_t i = 0; i < glyphs.size();) {
            int link = glyphs[i].link;
            size_t j = i + 1;
            while (j < glyphs.size() && glyphs[j].link == link)
                ++j;
            if (link >= 0) {
                int l = line->left + glyphs[i].x / 4;
                // The left edge rounds down and the right edge up: x 10 and advance 30 give 2 and
                // 10 pixels after line->left.
                int r = line->left + (glyphs[j - 1].x + glyphs[j - 1].advance + 3) / 4;
                mOut.mLinks.push_back({mOut.mLinkIds[link], TRect{l, line->top, r, line->top + line->height}});
            }
            i = j;
        }
    }
    if (mOut.mCursor.present) {
        // The stored line index is clamped into the lines that exist.
        int lineIndex = std::clamp(mOut.mCursor.rect.top, 0, static_cast<int>(mOut.mLines.size()) - 1);
        const TTextLine& line = *mOut.mLines[lineIndex];
        int x = line.left + mOut.mCursor.rect.left / 4;
        // The width is the font size over 16, rounded, at least 1: size 40 gives 3.
        int width = std::max(1, static_cast<int>(std::lround(cursorEntry.size / 16)));
        mOut.mCursor.rect = TRect{x, line.top, x + width, line.top + line.height};
        mOut.mCursor.colour = cursorEntry.colour;
    }
}

void TTextLayout::Layout(const std::string& text, int maxWidth, const TTextStyle& style) {
    // Every output is reset, so nothing from an earlier layout survives; only the ForceLegacyWrap
    // choice is kept.
    mLines.clear();
    mLinkIds.clear();
    mLinks.clear();
    mCursor = TTextCursor{};
    mWidth = mHeight = 0;
    TLayoutRun run(*this, maxWidth, style);
    run.Run(text);
}

std::string TTextLayout::GetLinkAt(TPoint point) const {
    // The first link rectangle containing the point wins, in the order the links were found.
    for (const TTextLink& link : mLinks) {
        if (link.rect.Contains(point))
            return link.id;
    }
    return {};
}
