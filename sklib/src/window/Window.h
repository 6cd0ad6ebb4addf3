// TWindow: the base of everything on screen. A window owns its children (the front of the list is the top of
// the z-order), keeps its rectangle in its parent's coordinates and answers input through virtual handlers
// that return whether they took the input; unhandled input bubbles to the parent.
#pragma once

#include "base/Types.h"
#include "window/WindowClass.h"

#include <cstdint>
#include <string>
#include <vector>

class TMessage;
class TModalWindow;
class TWindowAnim;
class TWindowSpider;
class TWindowStyle;

// Flag bits of a window.
enum EWindowFlag : int {
    kWindowModalRoot = 0x1,  // A layer of the modal stack
    kWindowTakesFocus = 0x2, // Takes the keyboard focus when clicked
    kWindowStatic = 0x4,     // May be rendered into the background cache
    kWindowGroupStart = 0x8, // First button of a radio group
    kWindowEnabled = 0x100,  // Drawn and hit-tested
    kWindowCached = 0x400,   // Rendered into the background cache in this frame
    kWindowOpaque = 0x800,   // Covers what lies below it
};

// Position values of styles: centred and measured from the far edge.
constexpr int kCenter = 80000;
constexpr int kMax = 160000;
// Alignment bits of the style key "align".
enum EAlign : int {
    kHAlignLeft = 0,
    kHAlignCenter = 1,
    kHAlignRight = 2,
    kVAlignTop = 0,
    kVAlignCenter = 4,
    kVAlignBottom = 8,
};

// The axis rule of style geometry for one axis: position p and size s against the parent's extent, with the
// centre and far alignment bits; without a parent only the alignment offsets apply.
void ResolveAxis(int& p, int& s, const TWindow* parent, int extent, bool centreBit, bool farBit, bool alignGiven);

class TWindow {
public:
    static TWindow* Create();
    TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // The 27 virtual operations, in their slot order.
    virtual const char* GetClassName() const;
    virtual bool IsKindOf(ClassId classId) const;
    virtual ~TWindow();
    // False refuses an AddChild with attach.
    virtual bool OnAttached();
    // Reads "name", then the geometry.
    virtual void Init(const TWindowStyle& style);
    // After the children: "fit" sizes to them; then the geometry again.
    virtual void PostChildrenInit(const TWindowStyle& style);
    virtual void Draw();
    virtual void PostDraw();
    virtual bool AddChild(TWindow* child, bool attach);
    virtual void RemoveChild(TWindow* child);
    virtual void OnModalPopped();
    virtual void Rescale(float sx, float sy);
    virtual bool OnMessage(TMessage& message);
    // True keeps the window's animation task going.
    virtual bool OnAnimate();
    virtual bool OnMouseDown(TPoint point);
    virtual bool OnMouseButton(TPoint point, int code);
    virtual bool OnMouseUp(TPoint point);
    virtual bool OnMouseMove(TPoint point);
    virtual bool OnMouseLeave();
    virtual bool OnChar(char character);
    virtual bool OnKeyDown(int key, int modifiers);
    virtual bool OnKeyUp(int key);
    // Asks the window manager's hover handler; false when there is none.
    virtual bool OnMouseHover(TPoint point);
    virtual void OnFocusGained(TWindow* previous);

    // Tree and names.
    TWindow* SetParent(TWindow* parent);
    TWindow* GetParent() const { return mParent; }
    const std::vector<TWindow*>& GetChildren() const { return mChildren; }
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    int GetSerial() const { return mSerial; }
    // The serial as "%8x".
    std::string GetId() const;
    int GetFlags() const { return mFlags; }
    bool HasFlag(int flag) const { return (mFlags & flag) != 0; }
    // Stores the flags and tells the modal parent whether the window now covers the screen.
    void SetFlags(int flags);
    // Transient bits (the background-cache mark): no cover notice, no redraw.
    void AddFlagsQuiet(int bits) { mFlags |= bits; }
    void ClearFlagsQuiet(int bits) { mFlags &= ~bits; }
    // True when other is this window or lies inside it.
    bool Contains(const TWindow* other) const;

    // Coordinates.
    TRect GetRect() const { return TRect{0, 0, Width(), Height()}; }
    // The rectangle in the parent's coordinates.
    const TRect& GetFrame() const { return mRect; }
    int Width() const { return mRect.Width(); }
    int Height() const { return mRect.Height(); }
    TRect GetScreenRect() const;
    TPoint LocalToScreen(TPoint p) const;
    TPoint ScreenToLocal(TPoint p) const;
    TPoint ParentToLocal(TPoint p) const { return TPoint{p.x - mRect.left, p.y - mRect.top}; }
    TPoint LocalToParent(TPoint p) const { return TPoint{p.x + mRect.left, p.y + mRect.top}; }
    void SetPosition(int left, int top);
    void SetSize(int width, int height);

    // Hit testing and searches.
    TWindow* ChildAt(TPoint point) const;
    // The first child after `after` (from the front) that is hit at the point; null when none.
    TWindow* ChildAtAfter(TPoint point, const TWindow* after) const;
    // The deepest window at the point, depth levels down (-1: unlimited); null for depth 0.
    TWindow* FindWindowAt(TPoint point, int depth);
    TWindow* FindChildByName(const std::string& name, int depth);
    // Visits the children front to back (or back to front) until the visitor answers false.
    void ForEachChild(TWindowSpider& spider, bool fromBack);
    void FitToChildren();
    TModalWindow* GetModalParent() const;

    // Animation.
    void StartAnimation();
    void ScheduleAnimation(int64_t delay, bool repeat, bool restartFromNow, bool catchUp);
    TWindowAnim* GetAnimation() const { return mAnimation; }
    // Called by the animation task when it goes first.
    void ForgetAnimation(TWindowAnim* animation);

    // Position and size from the style keys "x", "y", "w", "h" and "align".
    void ApplyStyleGeometry(const TWindowStyle& style);

protected:
    // Tells the modal parent whether this window covers the whole screen with the opaque flag.
    void NotifyCover();

private:
    bool IsHitCandidate(const TWindow* child, TPoint point) const;

    TWindow* mParent = nullptr;
    std::vector<TWindow*> mChildren;
    TRect mRect;
    std::string mName;
    int mFlags = kWindowEnabled;
    int mSerial;
    TWindowAnim* mAnimation = nullptr;
};
