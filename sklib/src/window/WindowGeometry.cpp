// TWindow's geometry from styles: positions and sizes in a style are absolute, centred, measured from the far
// edge or relative to the parent's extent, resolved one axis at a time.
#include "window/Window.h"

#include "window/WindowStyle.h"

namespace {

constexpr int kBandLow = 40000;   // Above: centred or far-edge positions
constexpr int kBandHigh = 106666; // Above: measured from the far edge
constexpr int kSizeRelative = 80000;

// Position resolution against the parent's extent E: far edge, centred with an offset, or negative from the end.
int ResolvePosition(int p, int size, int extent, bool alignGiven) {
    if (p >= kBandHigh + 1)
        return p + extent - kMax;
    if (p > kBandLow)
        return extent / 2 - size / 2 + p - kCenter;
    if (!alignGiven && p < 0)
        return extent + p;
    return p;
}

// The band rule: a size measured from the extent with margins on both sides of a centred or far position.
void ApplyBand(int& p, int& s, int extent) {
    int d = p > kBandHigh ? p + extent - kMax : p - kCenter;
    if (d >= 0) {
        s = s + extent - (2 * d + kMax);
        p = 2 * d;
    } else {
        s = s + extent + 2 * d - kMax;
        p = 0;
    }
}

} // namespace

// The axis rule for one axis: alignment offsets, then position and size against the parent's extent.
void ResolveAxis(int& p, int& s, const TWindow* parent, int extent, bool centreBit, bool farBit, bool alignGiven) {
    if (p < kBandLow || p > kBandHigh) {
        if (centreBit) {
            if (s == 0)
                return;
            p -= s / 2;
        }
        if (farBit) {
            if (s == 0)
                return;
            p -= s;
        }
    }
    if (!parent)
        return;
    if (s > kSizeRelative) {
        if (p <= kBandLow) {
            p = ResolvePosition(p, s, extent, alignGiven);
            s = s + extent - p - kMax;
        } else {
            ApplyBand(p, s, extent);
        }
    } else if (s >= 0) {
        p = ResolvePosition(p, s, extent, alignGiven);
    } else {
        s = -s;
        if (s <= kSizeRelative) {
            p = ResolvePosition(p, s, extent, alignGiven);
            p -= s;
        } else if (p > kBandLow) {
            ApplyBand(p, s, extent);
        } else {
            p = ResolvePosition(p, s, extent, alignGiven);
            s = p;
            p = kMax - p;
        }
    }
}

namespace {

bool IsRelativePosition(int p) {
    return p < 0 || p > kBandLow;
}
bool IsRelativeSize(int s) {
    return s < 0 || s > kSizeRelative;
}

} // namespace

void TWindow::ApplyStyleGeometry(const TWindowStyle& style) {
    int x = style.GetInt("x", 0);
    int y = style.GetInt("y", 0);
    int w = style.GetInt("w", Width());
    int h = style.GetInt("h", Height());
    int align = style.GetInt("align", -1);
    bool alignGiven = align != -1;
    int bits = alignGiven ? align : 0;

    if (mParent) {
        if ((IsRelativePosition(x) || IsRelativeSize(w)) && mParent->Width() == 0)
            return;
        if ((IsRelativePosition(y) || IsRelativeSize(h)) && mParent->Height() == 0)
            return;
    }
    if ((IsRelativePosition(x) && w == 0) || (IsRelativePosition(y) && h == 0))
        return;

    int parentWidth = mParent ? mParent->Width() : 0;
    int parentHeight = mParent ? mParent->Height() : 0;
    ResolveAxis(x, w, mParent, parentWidth, bits & kHAlignCenter, bits & kHAlignRight, alignGiven);
    ResolveAxis(y, h, mParent, parentHeight, bits & kVAlignCenter, bits & kVAlignBottom, alignGiven);

    int left = mRect.left != 0 ? mRect.left : x;
    int top = mRect.top != 0 ? mRect.top : y;
    int width = Width() != 0 ? Width() : w;
    int height = Height() != 0 ? Height() : h;
    SetPosition(left, top);
    SetSize(width, height);
}
