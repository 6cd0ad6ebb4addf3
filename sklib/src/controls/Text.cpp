// TText: label rules, layout for the rectangle, drawing (turned when asked) and text links.
#include "controls/Text.h"

#include "base/Log.h"
#include "config/StringTable.h"
#include "controls/Button.h"
#include "render/DrawRecord.h"
#include "render/Renderer.h"
#include "script/LuaTable.h"
#include "window/ModalWindow.h"
#include "window/WindowHost.h"
#include "window/WindowManager.h"
#include "window/WindowStyle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The fill colour drawn behind the link under the pointer.
constexpr uint32_t kLinkHighlight = 0x40ffffff;

void Invalidate() {
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
}

// Non-empty text made only of digits and dots counts as a number: "3.5" and "..." pass, while "-1"
// and "" do not.
bool IsNumberText(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

} // namespace

TWindow* TText::Create() {
    return new TText();
}

const char* TText::GetClassName() const {
    return "TText";
}

bool TText::IsKindOf(ClassId classId) const {
    return classId == &TText::Create || TWindow::IsKindOf(classId);
}

// Examples: "#Hello" shows "Hello", "100" shows "100", and "TITLE" is looked up in the string
// table. Without a string table, the label itself is shown. An empty label stays empty.
std::string TText::ResolveLabel(const std::string& label) {
    if (label.empty())
        return label;
    if (label[0] == '#')
        return label.substr(1);
    if (IsNumberText(label))
        return label;
    TStringTable* strings = TWindowHost::CurrentStringTable();
    return strings ? strings->GetString(label) : label;
}

void TText::Init(const TWindowStyle& style) {
    // The font table is {name, size, colour}, and missing entries take the defaults. Colour
    // components default to 1, and the current colour is kept when there is no third entry. An
    // empty name gives kDefaultFont, and size 0 gives kZeroSize.
    if (std::shared_ptr<TLuaTable> font = style.GetTable("font")) {
        std::string name = font->GetStringAt(1, kDefaultFont);
        float size = static_cast<float>(font->GetNumberAt(2, kDefaultSize));
        TVec4 colour = mColour;
        if (std::unique_ptr<TLuaTable> c = font->GetTableAt(3))
            colour = TVec4{static_cast<float>(c->GetNumberAt(1, 1)), static_cast<float>(c->GetNumberAt(2, 1)),
                           static_cast<float>(c->GetNumberAt(3, 1)), static_cast<float>(c->GetNumberAt(4, 1))};
        mFontName = name.empty() ? kDefaultFont : name;
        mSize = size == 0 ? kZeroSize : size;
        mColour = colour;
    }
    mLabel = style.GetString("label", "");
    mText = ResolveLabel(mLabel);
    mFlags = style.GetInt("defflags", 0);
    // "flags" overrides "defflags"; with neither key, the flags are 0.
    mFlags = style.GetInt("flags", mFlags);
    mPadding = std::max(0, style.GetInt("padding", 0));
    mRotation = static_cast<float>(style.GetNumber("rotation", 0));
    mRotationOrigin = TPoint{style.GetInt("rotationOriginX", 0), style.GetInt("rotationOriginY", 0)};
    mRotationAlign = style.GetInt("rotationAlign", 0);
    // The base Init sets the rectangle before BuildLayout runs, because the layout's wrap width
    // depends on Width.
    TWindow::Init(style);
    BuildLayout();
}

void TText::BuildLayout() {
    // A window with a zero side has no layout. Every other method checks mLayout, so such a window
    // draws nothing and has no links.
    if (Width() == 0 || Height() == 0) {
        Log("ERROR: Attempting to create text window of size(0,0): named '%s', label '%s'", GetName().c_str(),
            mLabel.c_str());
        mLayout.reset();
        return;
    }
    TTextStyle style;
    // The wrap width is the width minus padding on both sides, at least 1: width 100 with padding
    // 10 gives 80. The real style is applied afterwards by UpdateStyle.
    mLayout = std::make_shared<TTextBlock>(mText, std::max(1, Width() - 2 * mPadding), TPoint{0, 0}, style);
    UpdateStyle();
}

void TText::UpdateStyle() {
    if (!mLayout)
        return;
    TTextStyle style;
    style.font = mFontName;
    style.size = mSize;
    style.colour = PackColor(mColour);
    style.flags = mFlags;
    mLayout->SetStyle(style);
    Invalidate();
}

// A width set by Rescale (mWrapWidth ≥ 0) wins over the rectangle. The method is const because it
// changes the layout only through the pointer.
void TText::SyncWrapWidth() const {
    if (mLayout)
        mLayout->SetMaxWidth(mWrapWidth >= 0 ? mWrapWidth : std::max(1, Width() - 2 * mPadding));
}

void TText::SetText(const std::string& text) {
    // mText keeps what GetText returns, while ShowText alone can lay out different text, such as a
    // caret or stars.
    mText = text;
    ShowText(text);
}

std::string TText::GetText() const {
    return mText;
}

void TText::ShowText(const std::string& shown) {
    if (mLayout)
        mLayout->SetText(shown);
    Invalidate();
}

void TText::SetFont(const std::string& name, float size, const TVec4& colour) {
    mFontName = name.empty() ? kDefaultFont : name;
    mSize = size == 0 ? kZeroSize : size;
    mColour = colour;
    UpdateStyle();
}

void TText::SetLayoutFlags(int flags) {
    mFlags = flags;
    UpdateStyle();
}

void TText::SetPadding(int padding) {
    // The layout's wrap width takes the new padding the next time TextOrigin resyncs it.
    mPadding = std::max(0, padding);
    Invalidate();
}

void TText::SetRotation(float degrees, TPoint origin, int originAlign) {
    mRotation = degrees;
    mRotationOrigin = origin;
    mRotationAlign = originAlign;
    Invalidate();
}

TPoint TText::GetRotationOrigin() const {
    TPoint origin = mRotationOrigin;
    // Centre is checked before right, so both bits act as centre. Width 100, centre alignment and
    // origin (5, 0) give (55, 0).
    if (mRotationAlign & kHAlignCenter)
        origin.x += Width() / 2;
    else if (mRotationAlign & kHAlignRight)
        origin.x += Width();
    if (mRotationAlign & kVAlignCenter)
        origin.y += Height() / 2;
    else if (mRotationAlign & kVAlignBottom)
        origin.y += Height();
    return origin;
}

TPoint TText::TextOrigin() const {
    TPoint origin{mPadding, mPadding};
    if (!mLayout)
        return origin;
    SyncWrapWidth();
    // free is the height left over by the text. Height 50, padding 5 and text 20 give free = 20,
    // so centred y = 15 and bottom y = 25. Text taller than the window makes free negative and
    // moves the text up.
    int free = Height() - 2 * mPadding - mLayout->GetHeight();
    if (mFlags & kVAlignCenter)
        origin.y += free / 2;
    else if (mFlags & kVAlignBottom)
        origin.y += free;
    return origin;
}

void TText::Draw() {
    TRenderer* renderer = TRenderer::Current();
    if (!mLayout || !renderer || !renderer->IsDrawing())
        return;
    TPoint at = LocalToScreen(TextOrigin());
    // The link under the pointer gets a light backing, drawn before the text.
    if (!mHoverLink.empty() && mRotation == 0)
        for (const TTextLink& link : mLayout->GetLinks())
            if (link.id == mHoverLink)
                renderer->FillRect(
                    TRect{at.x + link.rect.left, at.y + link.rect.top, at.x + link.rect.right, at.y + link.rect.bottom},
                    kLinkHighlight);
    // The link highlight is drawn only for unturned text.
    if (mRotation == 0) {
        mLayout->Draw(*renderer, at.x, at.y);
    } else {
        // The text's corner turns about the origin together with the text.
        TPoint origin = LocalToScreen(GetRotationOrigin());
        float radians = mRotation * static_cast<float>(std::numbers::pi) / 180.0f;
        // The corner's offset from the origin is turned by the angle. At 90°, a corner 10 pixels
        // right of the origin moves to 10 pixels below it, which is clockwise with y pointing
        // down.
        float dx = static_cast<float>(at.x - origin.x), dy = static_cast<float>(at.y - origin.y);
        float c = std::cos(radians), s = std::sin(radians);
        TDrawRecord record;
        record.position = TVec2{origin.x + dx * c - dy * s, origin.y + dx * s + dy * c};
        record.rotation = radians;
        mLayout->Draw(*renderer, record);
    }
}

void TText::Rescale(float sx, float sy) {
    if (!mLayout)
        return;
    // The first sync clears any earlier width, so the layout reports its width at the rectangle's
    // wrap. That width plus padding is then scaled: 80 wide, padding 10 and sx 1.5 give a wrap of
    // 135.
    mWrapWidth = -1;
    SyncWrapWidth();
    mWrapWidth = std::max(1, static_cast<int>((mLayout->GetWidth() + mPadding) * sx));
    SyncWrapWidth();
    Invalidate();
}

std::string TText::LinkAt(TPoint point) const {
    if (!mLayout || mLayout->GetLinks().empty())
        return {};
    TPoint origin = TextOrigin();
    // The point is moved into layout coordinates by subtracting the text's corner, the same corner
    // Draw uses.
    return mLayout->GetLinkAt(TPoint{point.x - origin.x, point.y - origin.y});
}

bool TText::OnMouseMove(TPoint point) {
    std::string id = LinkAt(point);
    // A redraw is asked for only when the hovered link changes. The tracker is kept only while the
    // pointer is over a link.
    if (id != mHoverLink) {
        mHoverLink = id;
        Invalidate();
    }
    TWindowManager* manager = CurrentWindowManager();
    if (manager && !id.empty())
        manager->AddMouseTracker(this);
    else if (manager)
        manager->RemoveMouseTracker(this);
    return !id.empty();
}

bool TText::OnMouseLeave() {
    if (TWindowManager* manager = CurrentWindowManager())
        manager->RemoveMouseTracker(this);
    if (!mHoverLink.empty()) {
        mHoverLink.clear();
        Invalidate();
    }
    return true;
}

bool TText::OnMouseDown(TPoint point) {
    // The pressed link is remembered so that OnMouseUp presses a link only when the release lands
    // on the same one.
    mPressedLink = LinkAt(point);
    return !mPressedLink.empty();
}

bool TText::OnMouseUp(TPoint point) {
    std::string id = LinkAt(point);
    std::string pressed;
    // swap clears the remembered press on every release, whether or not it hits a link.
    pressed.swap(mPressedLink);
    if (id.empty())
        return false;
    if (id == pressed)
        PressLink(id);
    return true;
}

// The link's id names a button of this layer.
void TText::PressLink(const std::string& id) {
    TModalWindow* layer = GetModalParent();
    // The id is looked up among the children of the modal window that holds this text. A missing
    // window, or one that is not a TButton, is logged and not pressed.
    TWindow* window = layer ? layer->FindChildByName(id, -1) : nullptr;
    if (!window) {
        Log("ERROR: Command window %s not found", id.c_str());
        return;
    }
    if (!window->IsKindOf(&TButton::Create)) {
        Log("ERROR: Command window %s not a derived class of TButton", id.c_str());
        return;
    }
    static_cast<TButton*>(window)->Press();
}
