// TText: a text window of dialog files. Shows a label (looked up in the string table unless it is literal)
// in a font, size and colour, laid out for its rectangle with alignment and padding, optionally turned about an
// origin. Links in its markup highlight under the pointer and, when clicked, press the button they name.
#pragma once

#include "base/Types.h"
#include "text/TextBlock.h"
#include "window/Window.h"

#include <memory>
#include <string>

class TText : public TWindow {
public:
    static constexpr const char* kDefaultFont = "__DEFAULT";
    static constexpr float kDefaultSize = 16;
    // A size of 0 in a style means this size.
    static constexpr float kZeroSize = 12;

    static TWindow* Create();
    TText() = default;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // Style keys: "font" ({name, size, colour}), "label", "defflags", "flags", "padding", "rotation",
    // "rotationOriginX", "rotationOriginY", "rotationAlign"; then the geometry.
    void Init(const TWindowStyle& style) override;
    void Draw() override;
    // Wraps at (natural width + padding) × sx.
    void Rescale(float sx, float sy) override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;
    bool OnMouseLeave() override;

    // Extra virtual operations.
    virtual void SetText(const std::string& text);
    virtual std::string GetText() const;

    // A label as shown: "#" starts literal text, digits and "." stay as they are, anything else is a label of
    // the string table.
    static std::string ResolveLabel(const std::string& label);

    void SetFont(const std::string& name, float size, const TVec4& colour);
    const std::string& GetFontName() const { return mFontName; }
    float GetFontSize() const { return mSize; }
    const TVec4& GetColour() const { return mColour; }
    int GetLayoutFlags() const { return mFlags; }
    void SetLayoutFlags(int flags);
    int GetPadding() const { return mPadding; }
    void SetPadding(int padding);
    // Degrees clockwise about the origin (window pixels; the alignment bits move it to the centre or far edge).
    void SetRotation(float degrees, TPoint origin, int originAlign);
    // The rotation origin in window pixels.
    TPoint GetRotationOrigin() const;
    // Null for a text window without a layout (size 0).
    TTextBlock* GetLayout() const { return mLayout.get(); }
    // The link under the pointer (empty when none).
    const std::string& GetHighlightedLink() const { return mHoverLink; }
    // The link at a point of the window (empty when none).
    std::string LinkAt(TPoint point) const;
    // Where the laid-out text's top-left corner is, in window pixels.
    TPoint TextOrigin() const;

protected:
    // Lays out a text other than the stored one (an edit's caret and password stars).
    void ShowText(const std::string& shown);
    // Builds the layout for the current rectangle (logging a window of size 0 instead).
    void BuildLayout();

private:
    void UpdateStyle();
    void SyncWrapWidth() const;
    void PressLink(const std::string& id);

    std::string mText;
    std::string mLabel;
    std::string mFontName = kDefaultFont;
    float mSize = kDefaultSize;
    TVec4 mColour{1, 1, 1, 1};
    int mFlags = 0;
    int mPadding = 0;
    float mRotation = 0;
    TPoint mRotationOrigin;
    int mRotationAlign = 0;
    int mWrapWidth = -1; // Set by Rescale; otherwise the rectangle decides
    std::shared_ptr<TTextBlock> mLayout;
    std::string mHoverLink;
    std::string mPressedLink;
};
