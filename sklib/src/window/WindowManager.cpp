// TWindowManager: the modal stack, event routing, message delivery and deferred deletion (painting is in
// WindowManagerPaint.cpp).
#include "window/WindowManager.h"

#include "base/CurrentInstance.h"
#include "base/Log.h"
#include "movie/MoviePlayer.h"
#include "platform/EventPump.h"
#include "tasks/Task.h"
#include "tasks/TaskHost.h"
#include "tasks/TaskList.h"
#include "window/BackgroundCache.h"
#include "window/HoverHandler.h"
#include "window/Message.h"
#include "window/MessageListener.h"
#include "window/ModalPoppedSpider.h"
#include "window/ModalWindow.h"
#include "window/ScriptBindings.h"
#include "window/Window.h"
#include "window/WindowHost.h"
#include "window/WindowMovieHost.h"

#include <algorithm>

namespace {

// These kinds carry a pointer position in x and y, which DispatchEvent converts into the parent's
// space while bubbling; mouse leave and key events carry none.
bool IsPointerKind(int kind) {
    return kind == kEventLeftDown || kind == kEventOtherButton || kind == kEventLeftUp || kind == kEventMouseMove ||
           kind == kEventMouseHover;
}

// With no pump this is false; when true, mouse-move x and y are treated as movement deltas, so
// they are never hit tested or converted between window spaces.
bool IsRelativeMouse() {
    TEventPump* pump = TWindowHost::CurrentPump();
    return pump && pump->IsRelativeMouse();
}

} // namespace

TWindowManager* CurrentWindowManager() {
    return TCurrentInstance<TWindowManager>::Get();
}

TWindowManager::TWindowManager() {
    // Registers this manager as the current one; the destructor's Leave undoes it after everything
    // is torn down.
    TCurrentInstance<TWindowManager>::Enter(this);
}

// Pops every layer, deletes what is scheduled and the overlays; the queue and listeners go with the members.
TWindowManager::~TWindowManager() {
    StopMovie();
    while (!mModalStack.empty()) {
        // Null layers are dropped directly; every real layer goes through PopModal, which only
        // schedules it, so the DeleteScheduled below does the deleting.
        if (!mModalStack.front()) {
            mModalStack.pop_front();
            continue;
        }
        PopModal();
    }
    DeleteScheduled();
    // The overlays are swapped out before deletion because each destructor reports to
    // OnWindowDestroyed, which erases from mOverlays; iterating the member itself would be
    // disturbed.
    std::vector<TWindow*> overlays;
    overlays.swap(mOverlays);
    for (TWindow* overlay : overlays)
        delete overlay;
    // A second pass deletes whatever the overlay destructors scheduled.
    DeleteScheduled();
    mQueue.clear();
    mListeners.clear();
    TCurrentInstance<TWindowManager>::Leave(this);
}

// ---- Movies ----

bool TWindowManager::StartMovie(const std::string& file, bool loop, bool translate, bool allowInput) {
    // Any previous movie is stopped first, so a failed start leaves no movie at all; the movie
    // host is made once and reused by later players.
    StopMovie();
    if (!mMovieHost)
        mMovieHost = std::make_unique<TWindowMovieHost>(*this);
    auto movie = std::make_unique<TMoviePlayer>(file, *mMovieHost);
    // On failure the new player is destroyed when the local pointer goes out of scope, and false
    // is returned.
    if (!movie->Start(loop, translate, allowInput))
        return false;
    mMovie = std::move(movie);
    return true;
}

bool TWindowManager::IsMoviePlaying() const {
    return mMovie && mMovie->IsPlaying();
}

void TWindowManager::StopMovie() {
    // The player leaves the manager's fields before its Stop draws the game again.
    std::unique_ptr<TMoviePlayer> movie = std::move(mMovie);
    movie.reset();
}

// ---- Events ----

void TWindowManager::HandleEvent(const TPlatformEvent& event) {
    // Nothing events are ignored before deletion runs, so they cannot trigger deferred deletes.
    if (event.kind == kEventNothing)
        return;
    if (event.kind == kEventDisplayReset)
        mBackgroundCache.reset();
    // Scheduled windows are deleted here, at the start of an event, when none of their handlers
    // can still be running.
    DeleteScheduled();
    // A playing movie shows its pictures on idle ticks and takes the clicks and keys it blocks or uses.
    if (TMoviePlayer* movie = TMoviePlayer::Current()) {
        if (event.kind == kEventIdle || event.kind == kEventRedraw)
            movie->Update(event.kind == kEventRedraw);
        else if (movie->HandleInput(event))
            return;
    }
    // With no layer the event is dropped; a null top layer ends the program instead.
    if (mModalStack.empty())
        return;
    TModalWindow* top = mModalStack.front();
    if (!top) {
        PostQuit();
        return;
    }

    switch (event.kind) {
    // Idle order: the top layer's idle tasks, the messages they posted, a paint, then the messages
    // posted while painting.
    case kEventIdle:
        top->RunTasks(TTask::kIdlePass);
        ProcessMessages();
        Render();
        ProcessMessages();
        break;
    case kEventRedraw:
        // Redraw marks the tree dirty so Render paints even without changes, though frame pacing
        // still applies because force stays false.
        Invalidate();
        ProcessMessages();
        Render();
        ProcessMessages();
        break;
    case kEventLeftDown:
    case kEventOtherButton:
    case kEventLeftUp:
    case kEventMouseMove:
    case kEventMouseHover:
        HandlePointer(event);
        ProcessMessages();
        break;
    case kEventMouseLeave:
        LeaveTracked();
        ProcessMessages();
        break;
    case kEventKeyDown:
    case kEventKeyUp:
    case kEventChar:
        // Keys go to the focused window, or to the top layer when nothing has focus, and bubble
        // from there.
        DispatchEvent(mFocus ? mFocus : top, event, false);
        ProcessMessages();
        break;
    case kEventActivity:
        break;
    default:
        ProcessMessages();
        // Other kinds flush the queue first, then reread the top layer, since a message may have
        // pushed or popped one.
        if (TModalWindow* now = GetTopModal())
            DispatchEvent(now, event, false);
        break;
    }
}

// Tracked windows get every pointer event; otherwise the deepest window under the pointer in the top layer.
void TWindowManager::HandlePointer(const TPlatformEvent& event) {
    // The top layer is saved so the loop stops as soon as a handler pushes or pops a layer.
    TModalWindow* top = GetTopModal();
    const TPoint point{event.x, event.y};
    const bool relative = IsRelativeMouse();
    if (!mTracked.empty()) {
        // A copy is walked because handlers may add or remove trackers.
        std::vector<TWindow*> tracked = mTracked;
        for (TWindow* window : tracked) {
            if (GetTopModal() != top)
                break;
            if (!IsMouseTracked(window))
                continue; // Left the list through an earlier handler
            // With an absolute pointer outside the window, OnMouseLeave runs first; if that
            // removes the tracker the event is not delivered, otherwise the window still receives
            // it although the pointer is outside.
            bool inside = window->GetScreenRect().Contains(point);
            if (!inside && !relative)
                window->OnMouseLeave();
            if (!IsMouseTracked(window) && !inside)
                continue;
            TPlatformEvent local = event;
            // A relative move keeps its deltas as they are; every other event is put into the
            // window's local space.
            if (!(relative && event.kind == kEventMouseMove)) {
                TPoint p = window->ScreenToLocal(point);
                local.x = p.x;
                local.y = p.y;
            }
            DispatchEvent(window, local, false);
        }
        return;
    }
    // Untracked relative moves have no position to hit test, so they are dropped.
    if (event.kind == kEventMouseMove && relative)
        return;
    TWindow* window = top->FindWindowAt(top->ScreenToLocal(point), -1);
    if (!window)
        return;
    // The debug outline follows the window under the pointer, so a change of that window needs a
    // repaint.
    if (window != mUnderPointer && mDebugOutline)
        Invalidate();
    mUnderPointer = window;
    TPlatformEvent local = event;
    TPoint p = window->ScreenToLocal(point);
    local.x = p.x;
    local.y = p.y;
    DispatchEvent(window, local, false);
}

void TWindowManager::LeaveTracked() {
    // Same guard as HandlePointer: a layer change in a handler ends the loop, and only windows
    // still tracked hear the leave.
    TModalWindow* top = GetTopModal();
    std::vector<TWindow*> tracked = mTracked;
    for (TWindow* window : tracked) {
        if (GetTopModal() != top)
            break;
        if (IsMouseTracked(window))
            window->OnMouseLeave();
    }
}

// Maps the event kind to the window's virtual handler; true stops bubbling, and unmapped kinds
// return false so they bubble up to the modal root. Character events pass only the low byte of
// data.
bool TWindowManager::CallHandler(TWindow* window, const TPlatformEvent& event) {
    const TPoint point{event.x, event.y};
    switch (event.kind) {
    case kEventLeftDown:
        return window->OnMouseDown(point);
    case kEventOtherButton:
        return window->OnMouseButton(point, event.data);
    case kEventLeftUp:
        return window->OnMouseUp(point);
    case kEventMouseMove:
        return window->OnMouseMove(point);
    case kEventMouseHover:
        return window->OnMouseHover(point);
    case kEventKeyDown:
        return window->OnKeyDown(event.data, event.modifiers);
    case kEventKeyUp:
        return window->OnKeyUp(event.data);
    case kEventChar:
        return window->OnChar(static_cast<char>(event.data));
    default:
        return false;
    }
}

// The handler first; a press gives the focus once; unhandled input bubbles to a sibling behind at the point,
// else to the parent, and ends at the modal root (where a release or a key becomes a press-any-key message).
void TWindowManager::DispatchEvent(TWindow* window, const TPlatformEvent& event, bool focusDone) {
    bool handled = CallHandler(window, event);
    // focusDone travels through the recursion, so only the first window reached by a press starts
    // the search. Example: a press on a button without kWindowTakesFocus inside a panel with it
    // focuses the panel, even if the button handles the press.
    if (event.kind == kEventLeftDown && !focusDone) {
        focusDone = true;
        for (TWindow* w = window; w; w = w->GetParent()) {
            if (w->HasFlag(kWindowTakesFocus)) {
                SetFocus(w);
                break;
            }
        }
    }
    if (handled)
        return;

    // Bubbling ends at the modal root. A release there posts "mouse:up"; a key down with data 'a'
    // posts "raw:a"; other kinds post nothing. The message is delivered at the next
    // ProcessMessages.
    if (window->HasFlag(kWindowModalRoot)) {
        std::string text;
        if (event.kind == kEventLeftUp)
            text = "mouse:up";
        if (event.kind == kEventKeyDown)
            text = std::string("raw:") + static_cast<char>(event.data);
        if (!text.empty())
            PostMessage(std::make_unique<TMessage>(kPressAnyKey, text));
        return;
    }

    TWindow* parent = window->GetParent();
    if (!parent)
        return;
    TPlatformEvent up = event;
    const bool converts = IsPointerKind(event.kind) && !(event.kind == kEventMouseMove && IsRelativeMouse());
    if (converts) {
        // The point is moved into the parent's space; when ChildAtAfter finds another child there,
        // the event goes to the deepest window inside that child instead of to the parent.
        TPoint p = window->LocalToParent(TPoint{event.x, event.y});
        up.x = p.x;
        up.y = p.y;
        if (TWindow* sibling = parent->ChildAtAfter(p, window)) {
            TPoint inSibling = sibling->ParentToLocal(p);
            TWindow* deepest = sibling->FindWindowAt(inSibling, -1);
            TPlatformEvent there = event;
            // Converting through screen space lets the point reach a window several levels below
            // the sibling.
            TPoint q = deepest->ScreenToLocal(sibling->LocalToScreen(inSibling));
            there.x = q.x;
            there.y = q.y;
            DispatchEvent(deepest, there, focusDone);
            return;
        }
    }
    DispatchEvent(parent, up, focusDone);
}

void TWindowManager::SetFocus(TWindow* window) {
    TWindow* previous = mFocus;
    // The window is told which window had focus even when it is the same one; the previous window
    // is not told; null clears the focus silently.
    mFocus = window;
    if (window)
        window->OnFocusGained(previous);
}

// ---- Messages ----

void TWindowManager::PostMessage(std::unique_ptr<TMessage> message) {
    // Null messages are ignored; the rest wait until ProcessMessages.
    if (message)
        mQueue.push_back(std::move(message));
}

void TWindowManager::ProcessMessages() {
    // Each message is taken off before it is sent, and the loop rechecks the queue, so messages
    // posted during delivery are handled in the same call.
    while (!mQueue.empty()) {
        std::unique_ptr<TMessage> message = std::move(mQueue.front());
        mQueue.pop_front();
        SendMessage(std::move(message));
    }
}

// Quit, listeners, the target and its parents up to the modal root, that layer's focus child, the scripts.
void TWindowManager::SendMessage(std::unique_ptr<TMessage> message) {
    if (!message)
        return;
    if (message->GetKind() == kQuitNow) {
        PostQuit();
        return;
    }
    TWindow* target = message->GetTarget();
    // Only untargeted messages reach the listeners, and the first listener returning true consumes
    // the message; otherwise it goes to the focus or the top layer.
    if (!target) {
        for (auto& listener : mListeners)
            if (listener->Handle(*message))
                return;
        target = mFocus ? mFocus : GetTopModal();
        if (!target)
            return;
    }
    TWindow* w = target;
    // The walk includes the modal root and stops there, leaving w on the root; without a root in
    // the chain w ends null.
    for (; w; w = w->GetParent()) {
        if (w->OnMessage(*message))
            return;
        if (w->HasFlag(kWindowModalRoot))
            break;
    }
    // When the walk stopped on a modal layer, that layer's focus child gets a turn before the
    // script.
    if (w && w->IsKindOf(&TModalWindow::Create)) {
        TWindow* focusChild = static_cast<TModalWindow*>(w)->GetFocusChild();
        if (focusChild && focusChild->OnMessage(*message))
            return;
    }
    // The script receives ownership of any message no window took.
    if (mScript)
        mScript->DeliverMessage(std::move(message));
}

void TWindowManager::AddMessageListener(std::unique_ptr<TMessageListener> listener) {
    if (listener)
        mListeners.push_back(std::move(listener));
}

void TWindowManager::PostQuit() {
    if (TEventPump* pump = TWindowHost::CurrentPump())
        pump->PostQuit(0);
}

// ---- Tracking, deletion, focus bookkeeping ----

void TWindowManager::AddMouseTracker(TWindow* window) {
    if (!window || IsMouseTracked(window))
        return;
    // Newest trackers go in front, so they get pointer events first in HandlePointer; duplicates
    // and null are ignored.
    mTracked.insert(mTracked.begin(), window);
}

void TWindowManager::RemoveMouseTracker(TWindow* window) {
    std::erase(mTracked, window);
}

bool TWindowManager::IsMouseTracked(const TWindow* window) const {
    return std::find(mTracked.begin(), mTracked.end(), window) != mTracked.end();
}

// The window leaves its parent (when still attached) and waits for the next event; queued messages for it
// or anything inside it lose their target.
void TWindowManager::ScheduleDelete(TWindow* window) {
    // Duplicates are ignored. Detaching at once keeps the window out of hit testing and painting
    // before it is deleted; messages aimed at it or its descendants lose their target, so
    // SendMessage reroutes them.
    if (!window || std::find(mDeleteList.begin(), mDeleteList.end(), window) != mDeleteList.end())
        return;
    if (TWindow* parent = window->GetParent())
        parent->RemoveChild(window);
    mDeleteList.push_back(window);
    mUnderPointer = nullptr;
    for (auto& message : mQueue)
        if (message->GetTarget() && window->Contains(message->GetTarget()))
            message->SetTarget(nullptr);
    RemoveMouseTracker(window);
}

void TWindowManager::DeleteScheduled() {
    // Destructors may schedule more windows, so batches repeat until none remain; the swap keeps
    // OnWindowDestroyed's erase from touching the batch being deleted.
    while (!mDeleteList.empty()) {
        std::vector<TWindow*> batch;
        batch.swap(mDeleteList);
        for (TWindow* window : batch)
            delete window;
        Invalidate();
    }
}

// No pointer to the window may survive it: pointer, focus, tracking, focus children, stack, lists, targets.
void TWindowManager::OnWindowDestroyed(TWindow* window) {
    if (mUnderPointer == window)
        mUnderPointer = nullptr;
    if (mFocus == window)
        mFocus = nullptr;
    RemoveMouseTracker(window);
    std::erase(mModalStack, window);
    if (mRoot == window)
        mRoot = nullptr;
    for (TModalWindow* layer : mModalStack)
        if (layer && layer->GetFocusChild() == window)
            layer->SetFocusChild(nullptr);
    // A window destroyed some other way is taken off the delete list, so DeleteScheduled never
    // deletes it twice.
    std::erase(mDeleteList, window);
    std::erase(mOverlays, window);
    for (auto& message : mQueue)
        if (message->GetTarget() == window)
            message->SetTarget(nullptr);
}

void TWindowManager::AddOverlay(TWindow* window) {
    // Duplicates and null are ignored; the destructor deletes the overlays still listed, while
    // RemoveOverlay only unlists one without deleting it.
    if (window && std::find(mOverlays.begin(), mOverlays.end(), window) == mOverlays.end()) {
        mOverlays.push_back(window);
        Invalidate();
    }
}

void TWindowManager::RemoveOverlay(TWindow* window) {
    std::erase(mOverlays, window);
    Invalidate();
}

// ---- The modal stack ----

void TWindowManager::SetRoot(TModalWindow* root, int width, int height) {
    if (!root)
        return;
    // The root can be set only once; it is placed at the origin and sized to the given screen.
    if (mRoot) {
        Log("ERROR: The root screen is already set");
        return;
    }
    mRoot = root;
    mModalStack.push_front(root);
    ResetScriptParents(root);
    root->SetPosition(0, 0);
    root->SetSize(width, height);
    root->OnAttached();
    Invalidate();
}

void TWindowManager::PushModal(TModalWindow* window) {
    if (!window) {
        Log("ERROR: PushModal without a window");
        return;
    }
    mUnderPointer = nullptr;
    // A new layer takes the pointer, so every tracker hears a leave and the list is emptied;
    // swapping first keeps handlers that remove themselves from disturbing the loop, and the clear
    // drops any added meanwhile.
    std::vector<TWindow*> tracked;
    tracked.swap(mTracked);
    for (TWindow* w : tracked)
        w->OnMouseLeave();
    mTracked.clear();

    // The previous top adopts the new layer as a child and its clock is paused; CloseModal resumes
    // the clock of the layer left on top.
    if (TModalWindow* previous = GetTopModal()) {
        previous->AddChild(window, false);
        previous->GetClock().Pause();
    }
    mModalStack.push_front(window);
    SetFocus(window);
    ResetScriptParents(window);
    window->OnAttached();
    // A layer with zero width after OnAttached takes its parent's full size.
    if (window->Width() == 0 && window->GetParent())
        window->SetSize(window->GetParent()->Width(), window->GetParent()->Height());
    Invalidate();
}

void TWindowManager::PopModal() {
    if (mModalStack.empty())
        return;
    TModalWindow* layer = mModalStack.front();
    // Popping before anything else makes GetTopModal return the layer below for the focus and
    // script parents.
    mModalStack.pop_front();
    if (layer) {
        ScheduleDelete(layer); // Also takes it out of its parent
        layer->ClearTasks();
    }
    if (TModalWindow* top = GetTopModal()) {
        ResetScriptParents(top);
        SetFocus(top);
    } else {
        ResetScriptParents(nullptr);
    }
    if (layer) {
        TModalPoppedSpider popped;
        layer->ForEachChild(popped, false);
    }
    Invalidate();
    // Aborting makes a paint pass in progress stop in DrawLayers before drawing a layer that is
    // gone; Render clears the flag at the next frame.
    mPaintAborted = true;
}

void TWindowManager::CloseModal(const std::string& name) {
    TWindow* found = nullptr;
    // The search starts at the top layer and climbs its parents, matching the name or the id text.
    for (TWindow* w = GetTopModal(); w; w = w->GetParent()) {
        if (w->GetName() == name || w->GetId() == name) {
            found = w;
            break;
        }
    }
    if (!found)
        return;
    // Layers are popped until the matched window itself has been popped; a match that is no stack
    // entry lets the loop run until the stack is empty.
    while (!mModalStack.empty()) {
        TModalWindow* removed = mModalStack.front();
        PopModal();
        if (removed == found)
            break;
    }
    if (TModalWindow* top = GetTopModal())
        top->GetClock().Resume();
}

void TWindowManager::ResetScriptParents(TWindow* top) {
    if (mScript)
        mScript->ResetParentStack(top);
}

// ---- Settings ----

void TWindowManager::SetScriptBindings(std::unique_ptr<TScriptBindings> bindings) {
    mScript = std::move(bindings);
}

void TWindowManager::RegisterWindowType(const std::string& name, ClassId classId) {
    // Script bindings must be set before any window type is registered.
    if (!mScript) {
        Log("ERROR: RegisterWindowType(%s): no window script to register with", name.c_str());
        return;
    }
    mScript->RegisterWindowType(name, classId);
}

void TWindowManager::SetHoverHandler(std::unique_ptr<THoverHandler> handler) {
    mHoverHandler = std::move(handler);
}

void TWindowManager::SetBackgroundCache(std::unique_ptr<TBackgroundCache> cache) {
    mBackgroundCache = std::move(cache);
    Invalidate();
}

void TWindowManager::SetTopModalOnly(bool on) {
    mTopModalOnly = on;
    Invalidate();
}

void TWindowManager::SetDebugOutline(bool on) {
    mDebugOutline = on;
    Invalidate();
}
