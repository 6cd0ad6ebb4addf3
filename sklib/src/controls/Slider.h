// TSlider: a value from 0 to 1 chosen by dragging a thumb along a rail. The rail is drawn from three pictures
// (start cap, stretched middle, end cap); the thumb is a picture window that shows its rollover picture under
// the pointer. Every change tells the parent (kind 9); clicks on the rail beside the thumb page (kinds 11, 12).
#pragma once

#include "window/Window.h"

#include <memory>
#include <string>

class TImage;
class TTexture;

class TSlider : public TWindow {
public:
    static TWindow* Create();
    TSlider() = default;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // Style keys: "w", "h", "hslider", "railtop", "railmid", "railbot", "sliderimage", "sliderrollimage",
    // "name", "scale", "yoffset".
    void Init(const TWindowStyle& style) override;
    void Draw() override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;
    bool OnMouseLeave() override;

    // Clamps to 0…1, places the thumb and, unless silent, tells the parent (kind 9).
    void SetValue(float value, bool silent = false);
    float GetValue() const { return mValue; }
    bool IsHorizontal() const { return mHorizontal; }
    bool IsDragging() const { return mDragging; }
    // The thumb window (null before Init).
    TImage* GetThumb() const { return mThumb; }
    // Sets the pictures directly (what Init does from the style keys).
    void SetRail(const std::string& start, const std::string& middle, const std::string& end);
    void SetThumb(const std::string& image, const std::string& rolloverImage);
    void SetHorizontal(bool horizontal) { mHorizontal = horizontal; }

private:
    bool IsOverThumb(TPoint point) const;
    void ShowRollover(bool on);
    void SendToParents(int kind);

    std::shared_ptr<TTexture> mRail[3];
    std::shared_ptr<TTexture> mThumbImage;
    std::shared_ptr<TTexture> mThumbRollover;
    TImage* mThumb = nullptr;
    bool mHorizontal = true;
    float mScale = 1.0f;
    int mOffset = 0;
    float mValue = 0;
    bool mDragging = false;
    bool mRollover = false;
};
