// TSlider: rail and thumb pictures, the value, dragging and paging.
#include "controls/Slider.h"

#include "base/Log.h"
#include "controls/StyleFlag.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "window/Image.h"
#include "window/Message.h"
#include "window/WindowManager.h"
#include "window/WindowStyle.h"

#include <algorithm>
#include <cmath>

namespace {

// An empty name means no picture and logs nothing. A name that fails to load logs and returns
// null, and Draw then skips that piece.
std::shared_ptr<TTexture> LoadPicture(const std::string& name) {
    if (name.empty())
        return nullptr;
    auto texture = GetTexture(name);
    if (!texture)
        Log("ERROR: Slider: cannot load %s", name.c_str());
    return texture;
}

} // namespace

TWindow* TSlider::Create() {
    return new TSlider();
}

const char* TSlider::GetClassName() const {
    return "TSlider";
}

bool TSlider::IsKindOf(ClassId classId) const {
    return classId == &TSlider::Create || TWindow::IsKindOf(classId);
}

void TSlider::Init(const TWindowStyle& style) {
    int w = style.GetInt("w", 0);
    int h = style.GetInt("h", 0);
    // An "hslider" key decides the orientation. Without it, a rail wider than it is tall is
    // horizontal: w 200, h 20 gives horizontal, and equal sides give vertical.
    mHorizontal = FindStyleFlag(style, "hslider").value_or(h < w);
    mScale = static_cast<float>(style.GetNumber("scale", 1.0));
    mOffset = style.GetInt("yoffset", 0);
    SetRail(style.GetString("railtop", ""), style.GetString("railmid", ""), style.GetString("railbot", ""));
    SetThumb(style.GetString("sliderimage", ""), style.GetString("sliderrollimage", ""));
    // The base Init sets the rectangle first. SetValue then places the thumb against the final
    // size, silently, so initialising sends no kSliderChanged.
    TWindow::Init(style);
    SetValue(mValue, true);
}

void TSlider::SetRail(const std::string& start, const std::string& middle, const std::string& end) {
    mRail[0] = LoadPicture(start);
    mRail[1] = LoadPicture(middle);
    mRail[2] = LoadPicture(end);
}

void TSlider::SetThumb(const std::string& image, const std::string& rolloverImage) {
    mThumbImage = LoadPicture(image);
    mThumbRollover = LoadPicture(rolloverImage);
    // The thumb window is made only once, and later calls only swap its pictures. If AddChild
    // refuses it, it is deleted and mThumb stays null, so SetValue then only stores the value.
    if (!mThumb) {
        mThumb = static_cast<TImage*>(TImage::Create());
        mThumb->SetName("thumb");
        if (!AddChild(mThumb, true)) {
            delete mThumb;
            mThumb = nullptr;
            return;
        }
    }
    mThumb->SetTexture(mThumbImage, mScale);
    // The normal picture is showing now, so the flag is cleared. A later ShowRollover(true) is
    // then not skipped as a repeat.
    mRollover = false;
}

void TSlider::SetValue(float value, bool silent) {
    // NaN becomes 0 and other values are clamped: 1.7 gives 1, -0.2 gives 0.
    mValue = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
    if (mThumb) {
        // The thumb travels over the rail length minus its own length. For example, width 200,
        // thumb 20 and value 0.5 give x = 90. mOffset is its fixed position across the rail.
        if (mHorizontal)
            mThumb->SetPosition(static_cast<int>(mValue * static_cast<float>(Width() - mThumb->Width())), mOffset);
        else
            mThumb->SetPosition(mOffset, static_cast<int>(mValue * static_cast<float>(Height() - mThumb->Height())));
    }
    if (!silent)
        SendToParents(kSliderChanged);
}

void TSlider::SendToParents(int kind) {
    TWindowManager* manager = CurrentWindowManager();
    // Without a window manager or a parent, no message is sent.
    if (manager && GetParent())
        manager->SendMessage(std::make_unique<TMessage>(kind, GetName(), GetParent()));
}

bool TSlider::IsOverThumb(TPoint point) const {
    return mThumb && mThumb->GetFrame().Contains(point);
}

void TSlider::ShowRollover(bool on) {
    if (on == mRollover || !mThumb)
        return;
    mRollover = on;
    // When there is no rollover picture, the normal picture is used. The top-left corner is read
    // before the texture changes and set again after it, which keeps the thumb where it was.
    std::shared_ptr<TTexture> picture = on && mThumbRollover ? mThumbRollover : mThumbImage;
    TPoint at{mThumb->GetFrame().left, mThumb->GetFrame().top};
    mThumb->SetTexture(picture, mScale);
    mThumb->SetPosition(at.x, at.y);
}

bool TSlider::OnMouseDown(TPoint point) {
    TWindowManager* manager = CurrentWindowManager();
    // Pressing on the thumb starts a drag and registers a mouse tracker, so moves keep arriving
    // while the pointer is off the slider.
    if (IsOverThumb(point)) {
        mDragging = true;
        if (manager)
            manager->AddMouseTracker(this);
        return true;
    }
    if (!mThumb)
        return true;
    TRect thumb = mThumb->GetFrame();
    // A press before the thumb's left (or top) edge pages back; a press anywhere else on the rail
    // pages forward. The press is always reported as handled.
    bool before = mHorizontal ? point.x < thumb.left : point.y < thumb.top;
    SendToParents(before ? kSliderPageBack : kSliderPageForward);
    return true;
}

bool TSlider::OnMouseMove(TPoint point) {
    if (mDragging) {
        // The value is the pointer's position over the whole rail length, not relative to where
        // the thumb was grabbed. Width 200 and x 50 give 0.25; x 250 is clamped to 1. Each move
        // sends kSliderChanged.
        float along = mHorizontal ? static_cast<float>(point.x) : static_cast<float>(point.y);
        float length = static_cast<float>(mHorizontal ? Width() : Height());
        SetValue(length > 0 ? along / length : 0.0f);
        return true;
    }
    // Without a drag, the tracker is kept only while the pointer is over the thumb, and only then
    // does the move count as handled.
    bool over = IsOverThumb(point);
    ShowRollover(over);
    TWindowManager* manager = CurrentWindowManager();
    if (manager && over)
        manager->AddMouseTracker(this);
    else if (manager)
        manager->RemoveMouseTracker(this);
    return over;
}

bool TSlider::OnMouseUp(TPoint point) {
    if (!mDragging)
        return IsOverThumb(point);
    mDragging = false;
    // When a drag ends, the rollover stays only if the release is inside the slider and on the
    // thumb. Otherwise the tracker is dropped as well.
    bool over = GetRect().Contains(point) && IsOverThumb(point);
    ShowRollover(over);
    if (!over)
        if (TWindowManager* manager = CurrentWindowManager())
            manager->RemoveMouseTracker(this);
    return true;
}

// While dragging the slider keeps the pointer (moves beyond its ends pin the value to 0 or 1).
bool TSlider::OnMouseLeave() {
    ShowRollover(false);
    if (!mDragging)
        if (TWindowManager* manager = CurrentWindowManager())
            manager->RemoveMouseTracker(this);
    return true;
}

void TSlider::Draw() {
    TRenderer* renderer = TRenderer::Current();
    if (!renderer || !renderer->IsDrawing())
        return;
    TRect r = GetScreenRect();
    auto extent = [&](const std::shared_ptr<TTexture>& t) {
        if (!t)
            return 0;
        // A cap's length along the rail is its texture side times mScale, rounded. A missing
        // picture counts as 0.
        return static_cast<int>(std::lround((mHorizontal ? t->Width() : t->Height()) * mScale));
    };
    int startLength = extent(mRail[0]);
    int endLength = extent(mRail[2]);
    int total = mHorizontal ? r.Width() : r.Height();
    // The middle fills what the caps leave and never goes below 0. For example, width 200 with
    // caps of 10 and 12 gives a middle of 178, starting at 10.
    int middleLength = std::max(0, total - startLength - endLength);
    // 2D mode is begun only when it is not already on, and ended below only when this call began
    // it.
    bool began = !renderer->Is2d() && renderer->Begin2d();
    auto draw = [&](const std::shared_ptr<TTexture>& t, int along, int length) {
        if (!t || length <= 0 || t->Width() <= 0 || t->Height() <= 0)
            return;
        // Along the rail the piece is stretched to its length; across the rail it uses mScale. A
        // middle picture 4 wide stretched to 178 gives sx = 44.5.
        float sx = mHorizontal ? static_cast<float>(length) / static_cast<float>(t->Width()) : mScale;
        float sy = mHorizontal ? mScale : static_cast<float>(length) / static_cast<float>(t->Height());
        float x = static_cast<float>(mHorizontal ? r.left + along : r.left);
        float y = static_cast<float>(mHorizontal ? r.top : r.top + along);
        t->DrawAt(x, y, sx, sy);
    };
    draw(mRail[0], 0, startLength);
    draw(mRail[1], startLength, middleLength);
    draw(mRail[2], startLength + middleLength, endLength);
    if (began)
        renderer->End2d();
}
