// TWindow: the tree, coordinates, hit testing, searches and animation hook-up (geometry from styles is in
// WindowGeometry.cpp).
#include "window/Window.h"

#include "tasks/TaskHost.h"
#include "tasks/TaskList.h"
#include "window/GetLargest.h"
#include "window/HoverHandler.h"
#include "window/ModalWindow.h"
#include "window/WindowAnim.h"
#include "window/WindowManager.h"
#include "window/WindowSpider.h"
#include "window/WindowStyle.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Process-wide construction counter behind every window's serial.
int gNextSerial = 0;

void InvalidateScreen() {
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
}

} // namespace

TWindow* TWindow::Create() {
    return new TWindow;
}

// Pre-increment makes the first serial 1; serials count up and are never reused within the
// process.
TWindow::TWindow() : mSerial(++gNextSerial) {}

const char* TWindow::GetClassName() const {
    return "TWindow";
}

bool TWindow::IsKindOf(ClassId classId) const {
    return classId == &TWindow::Create;
}

// Detaches the animation, tells the window manager and the modal parent, leaves the parent's list (so no
// pointer to the window survives it), then deletes the children.
TWindow::~TWindow() {
    if (mAnimation) {
        // mAnimation is cleared and the task detached before it leaves its list, so the task's
        // destructor cannot call back into this half-destroyed window.
        TWindowAnim* animation = mAnimation;
        mAnimation = nullptr;
        animation->DetachWindow();
        animation->Stop();
        if (TTaskList* list = animation->GetList())
            list->Remove(animation);
    }
    if (TWindowManager* manager = CurrentWindowManager())
        manager->OnWindowDestroyed(this);
    // This runs while mParent is still set, so the modal parent can still be found.
    if (TModalWindow* modal = GetModalParent())
        modal->SetCovering(this, false);
    // The parent's RemoveChild also drops this window's subtree from the layer's cover set.
    if (TWindow* parent = mParent)
        parent->RemoveChild(this);
    std::vector<TWindow*> children;
    // After the swap, mChildren is empty. Each child has mParent cleared, so its destructor finds
    // no parent and does not reach back into this list while it is being walked.
    children.swap(mChildren);
    for (TWindow* child : children) {
        child->mParent = nullptr; // This window is going: the child has nothing to leave
        delete child;
    }
}

bool TWindow::OnAttached() {
    return true;
}

void TWindow::Init(const TWindowStyle& style) {
    // The current name is kept when the style has no "name" key.
    mName = style.GetString("name", mName);
    ApplyStyleGeometry(style);
}

void TWindow::PostChildrenInit(const TWindowStyle& style) {
    if (style.GetBool("fit", false))
        FitToChildren();
    ApplyStyleGeometry(style);
}

void TWindow::Draw() {}
void TWindow::PostDraw() {}

// New children go to the front (top of the z-order); a child of another window moves here; a refused attach
// undoes the insertion.
bool TWindow::AddChild(TWindow* child, bool attach) {
    // The code refuses null, the window itself, and any ancestor: Contains(this) is true when this
    // window lies inside child, and adding it would make a cycle.
    if (!child || child == this || child->Contains(this))
        return false;
    if (child->mParent && child->mParent != this)
        child->mParent->RemoveChild(child);
    // A window that is already a child keeps its place and is not moved to the front.
    if (std::find(mChildren.begin(), mChildren.end(), child) == mChildren.end()) {
        mChildren.insert(mChildren.begin(), child);
        child->mParent = this;
    }
    if (attach && !child->OnAttached()) {
        child->mParent = nullptr;
        std::erase(mChildren, child);
        // Setting the child's own size again redraws the screen now that the child has left.
        child->SetSize(child->Width(), child->Height());
        return false;
    }
    return true;
}

void TWindow::RemoveChild(TWindow* child) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    // The screen is redrawn only when the child was actually in the list.
    if (it != mChildren.end()) {
        mChildren.erase(it);
        InvalidateScreen();
    }
    if (!child)
        return;
    // The cover set is updated before mParent is cleared, since GetModalParent walks up from
    // mParent.
    if (TModalWindow* modal = child->GetModalParent())
        modal->ForgetCovering(child);
    child->mParent = nullptr;
}

void TWindow::OnModalPopped() {}
void TWindow::Rescale(float sx, float sy) {}
bool TWindow::OnMessage(TMessage& message) {
    return false;
}
bool TWindow::OnAnimate() {
    return false;
}
bool TWindow::OnMouseDown(TPoint point) {
    return false;
}
bool TWindow::OnMouseButton(TPoint point, int code) {
    return false;
}
bool TWindow::OnMouseUp(TPoint point) {
    return false;
}
bool TWindow::OnMouseMove(TPoint point) {
    return false;
}
bool TWindow::OnMouseLeave() {
    return false;
}
bool TWindow::OnChar(char character) {
    return false;
}
bool TWindow::OnKeyDown(int key, int modifiers) {
    return false;
}
bool TWindow::OnKeyUp(int key) {
    return false;
}

bool TWindow::OnMouseHover(TPoint point) {
    TWindowManager* manager = CurrentWindowManager();
    THoverHandler* handler = manager ? manager->GetHoverHandler() : nullptr;
    return handler && handler->Hover(this, point);
}

void TWindow::OnFocusGained(TWindow* previous) {}

TWindow* TWindow::SetParent(TWindow* parent) {
    TWindow* previous = mParent;
    mParent = parent;
    return previous;
}

std::string TWindow::GetId() const {
    char text[16];
    // "%8x" pads to eight characters with spaces: serial 26 gives "      1a".
    std::snprintf(text, sizeof text, "%8x", static_cast<unsigned>(mSerial));
    return text;
}

void TWindow::SetFlags(int flags) {
    // Equal flags cause neither a redraw nor a cover notice.
    if (flags == mFlags)
        return;
    mFlags = flags;
    InvalidateScreen();
    NotifyCover();
}

bool TWindow::Contains(const TWindow* other) const {
    // The walk goes up from other, so other == this also counts as contained.
    for (const TWindow* w = other; w; w = w->mParent)
        if (w == this)
            return true;
    return false;
}

TRect TWindow::GetScreenRect() const {
    TPoint origin = LocalToScreen(TPoint{0, 0});
    return TRect{origin.x, origin.y, origin.x + Width(), origin.y + Height()};
}

TPoint TWindow::LocalToScreen(TPoint p) const {
    // Each window's own left and top are added, because mRect lies in the parent's coordinates. A
    // window at (10,5) inside a parent at (100,50) under a root at (0,0) maps (0,0) to (110,55).
    for (const TWindow* w = this; w; w = w->mParent)
        p = w->LocalToParent(p);
    return p;
}

TPoint TWindow::ScreenToLocal(TPoint p) const {
    for (const TWindow* w = this; w; w = w->mParent)
        p = w->ParentToLocal(p);
    return p;
}

void TWindow::SetPosition(int left, int top) {
    // Moving keeps the width and height.
    int width = Width(), height = Height();
    mRect = TRect{left, top, left + width, top + height};
    InvalidateScreen();
}

void TWindow::SetSize(int width, int height) {
    // Resizing keeps the left and top edges.
    mRect.right = mRect.left + width;
    mRect.bottom = mRect.top + height;
    InvalidateScreen();
    NotifyCover();
}

// Covering means: opaque, and the screen rectangle holds the whole root screen.
void TWindow::NotifyCover() {
    TModalWindow* modal = GetModalParent();
    if (!modal)
        return;
    TWindowManager* manager = CurrentWindowManager();
    TWindow* root = manager ? manager->GetRoot() : nullptr;
    bool covers = false;
    // A window that is not opaque never covers. With a root of 800 by 600, a screen rect of
    // (0,0,800,600) covers, but (0,0,799,600) does not.
    if (root && HasFlag(kWindowOpaque)) {
        TRect screen = GetScreenRect();
        covers =
            screen.left <= 0 && screen.top <= 0 && screen.right >= root->Width() && screen.bottom >= root->Height();
    }
    modal->SetCovering(this, covers);
}

// A child is hit when the point lies inside it and it is enabled together with every ancestor up to
// and including the nearest modal root.
bool TWindow::IsHitCandidate(const TWindow* child, TPoint point) const {
    // The child's frame is in this window's coordinates, so the point must be in them too.
    if (!child->mRect.Contains(point) || !child->HasFlag(kWindowEnabled))
        return false;
    // The walk starts at this parent and stops after the nearest modal root, so a disabled window
    // above that layer does not block hits.
    for (const TWindow* w = this; w; w = w->mParent) {
        if (!w->HasFlag(kWindowEnabled))
            return false;
        if (w->HasFlag(kWindowModalRoot))
            break;
    }
    return true;
}

TWindow* TWindow::ChildAt(TPoint point) const {
    TWindow* hit = ChildAtAfter(point, nullptr);
    return hit ? hit : const_cast<TWindow*>(this);
}

TWindow* TWindow::ChildAtAfter(TPoint point, const TWindow* after) const {
    auto it = mChildren.begin();
    if (after) {
        it = std::find(mChildren.begin(), mChildren.end(), after);
        // An after that is not a child gives null; it does not restart from the front.
        if (it == mChildren.end())
            return nullptr;
        ++it;
    }
    for (; it != mChildren.end(); ++it)
        if (IsHitCandidate(*it, point))
            return *it;
    return nullptr;
}

TWindow* TWindow::FindWindowAt(TPoint point, int depth) {
    // Each level decrements depth, so -1 never reaches zero and the search goes to any depth.
    if (depth == 0)
        return nullptr;
    TWindow* w = ChildAt(point);
    if (w == this)
        return this;
    // The point is moved into the child's coordinates before the search goes down into it.
    return w->FindWindowAt(w->ParentToLocal(point), depth - 1);
}

TWindow* TWindow::FindChildByName(const std::string& name, int depth) {
    // The name is checked before the depth, so depth 0 still matches the window itself. Children
    // are searched depth-first, from the front.
    if (mName == name)
        return this;
    if (depth == 0)
        return nullptr;
    for (TWindow* child : mChildren)
        if (TWindow* hit = child->FindChildByName(name, depth - 1))
            return hit;
    return nullptr;
}

// Works on a copy, so a visitor may take children out of the list.
void TWindow::ForEachChild(TWindowSpider& spider, bool fromBack) {
    std::vector<TWindow*> children = mChildren;
    if (fromBack)
        std::reverse(children.begin(), children.end());
    for (TWindow* child : children)
        if (!spider.Visit(child))
            break;
}

void TWindow::FitToChildren() {
    // GetLargest is seeded with the current size; the window then takes the Right and Bottom it
    // reports after the visits.
    GetLargest largest(Width(), Height());
    ForEachChild(largest, false);
    SetSize(largest.Right(), largest.Bottom());
}

TModalWindow* TWindow::GetModalParent() const {
    for (TWindow* w = mParent; w; w = w->mParent)
        if (w->HasFlag(kWindowModalRoot) && w->IsKindOf(&TModalWindow::Create))
            return static_cast<TModalWindow*>(w);
    return nullptr;
}

// The animation joins the task list of the window's modal layer (its own when it is one) on that layer's
// clock; a window outside any layer uses the platform's list and clock.
void TWindow::StartAnimation() {
    // A window has at most one animation task.
    if (mAnimation)
        return;
    auto animation = std::make_shared<TWindowAnim>(this);
    TModalWindow* layer = HasFlag(kWindowModalRoot) && IsKindOf(&TModalWindow::Create)
                              ? static_cast<TModalWindow*>(this)
                              : GetModalParent();
    TTaskList* list = nullptr;
    if (layer) {
        animation->SetClock(&layer->GetClock());
        list = &layer->GetTaskList();
    } else if (TTaskHost* host = TTaskHost::Current()) {
        animation->SetClock(nullptr);
        list = host->MainTaskList();
    }
    // With neither a layer nor a task host, mAnimation stays null and ScheduleAnimation does
    // nothing.
    if (!list)
        return;
    // Only a raw pointer is kept; the task list holds the shared pointer.
    mAnimation = animation.get();
    list->Add(std::move(animation));
}

void TWindow::ScheduleAnimation(int64_t delay, bool repeat, bool restartFromNow, bool catchUp) {
    StartAnimation();
    if (mAnimation)
        mAnimation->Schedule(delay, repeat, restartFromNow, catchUp);
}

void TWindow::ForgetAnimation(TWindowAnim* animation) {
    // A different or stale task is ignored.
    if (mAnimation == animation)
        mAnimation = nullptr;
}
