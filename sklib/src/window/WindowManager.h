// TWindowManager: owns the modal stack, routes platform events to windows (hit testing, bubbling, focus, mouse
// tracking), queues and delivers messages, deletes destroyed windows at a safe point and paints the tree.
#pragma once

#include "base/PlatformEvent.h"
#include "base/Types.h"
#include "window/WindowClass.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class TBackgroundCache;
class THoverHandler;
class TMessage;
class TMessageListener;
class TModalWindow;
class TMoviePlayer;
class TMovieHost;
class TRenderer;
class TScriptBindings;
class TWindow;

class TWindowManager {
public:
    static constexpr uint64_t kForegroundFrameMs = 12;
    static constexpr uint64_t kBackgroundFrameMs = 200;
    // Kinds of a drawing pass: normal, into the background cache, around the cached windows.
    static constexpr int kDrawNormal = 0;
    static constexpr int kDrawCache = 1;
    static constexpr int kDrawSkipCached = 2;
    // Width of the debug outline's bars.
    static constexpr int kOutlineWidth = 2;

    TWindowManager();
    ~TWindowManager();
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    // Every platform event of the main loop.
    void HandleEvent(const TPlatformEvent& event);
    // Paints the tree when it changed and the frame time has come (force skips only the frame pacing).
    void Render(bool force = false);
    void Invalidate() { mDirty = true; }
    bool IsDirty() const { return mDirty; }

    // The modal stack.
    void SetRoot(TModalWindow* root, int width, int height);
    TModalWindow* GetRoot() const { return mRoot; }
    void PushModal(TModalWindow* window);
    void PopModal();
    // Pops layers up to and including the one with this name or id text; nothing when there is none.
    void CloseModal(const std::string& name);
    TModalWindow* GetTopModal() const { return mModalStack.empty() ? nullptr : mModalStack.front(); }
    const std::deque<TModalWindow*>& GetModalStack() const { return mModalStack; }

    // Messages: the manager owns them from here on.
    void SendMessage(std::unique_ptr<TMessage> message);
    void PostMessage(std::unique_ptr<TMessage> message);
    void ProcessMessages();
    size_t QueuedMessages() const { return mQueue.size(); }
    void AddMessageListener(std::unique_ptr<TMessageListener> listener);

    // Windows that receive every pointer event until they remove themselves.
    void AddMouseTracker(TWindow* window);
    void RemoveMouseTracker(TWindow* window);
    bool IsMouseTracked(const TWindow* window) const;

    // Deletion at the start of the next event.
    void ScheduleDelete(TWindow* window);
    // Called by every window's destructor.
    void OnWindowDestroyed(TWindow* window);

    // Keyboard focus: the window gains it and hears which window had it.
    void SetFocus(TWindow* window);
    // Moves the focus without telling anyone (a layer passing it on to its focus child).
    void SetFocusWindow(TWindow* window) { mFocus = window; }
    TWindow* GetFocus() const { return mFocus; }
    TWindow* GetWindowUnderPointer() const { return mUnderPointer; }

    // Windows painted above everything (the manager owns them).
    void AddOverlay(TWindow* window);
    void RemoveOverlay(TWindow* window);

    void SetScriptBindings(std::unique_ptr<TScriptBindings> bindings);
    TScriptBindings* GetScriptBindings() const { return mScript.get(); }
    void RegisterWindowType(const std::string& name, ClassId classId);
    void SetHoverHandler(std::unique_ptr<THoverHandler> handler);
    THoverHandler* GetHoverHandler() const { return mHoverHandler.get(); }
    void SetBackgroundCache(std::unique_ptr<TBackgroundCache> cache);
    TBackgroundCache* GetBackgroundCache() const { return mBackgroundCache.get(); }

    // While true only the top modal layer is painted.
    void SetTopModalOnly(bool on);
    bool IsTopModalOnly() const { return mTopModalOnly; }
    // Outlines the window under the pointer.
    void SetDebugOutline(bool on);
    bool IsPaintAborted() const { return mPaintAborted; }

    // A movie is playing: no drawing, no click suppression.
    bool IsRenderSuspended() const { return mRenderSuspended; }
    void SetRenderSuspended(bool suspended) { mRenderSuspended = suspended; }
    // A movie takes the mouse buttons itself.
    bool IgnoreMouseButtons() const { return mIgnoreMouseButtons; }
    void SetIgnoreMouseButtons(bool ignore) { mIgnoreMouseButtons = ignore; }

    // The one movie of the screens: starting one stops the one before; false (and no player) when it cannot
    // start. Stopping deletes the player.
    bool StartMovie(const std::string& file, bool loop, bool translate, bool allowInput);
    bool IsMoviePlaying() const;
    void StopMovie();
    TMoviePlayer* GetMovie() const { return mMovie.get(); }

    void SetBackgroundColor(uint32_t argb) { mBackground = argb; }
    int FramesDrawn() const { return mFrames; }

    // Drawing one window and its children, and the layers of the stack (used by Render).
    void DrawTree(TWindow* window, int kind, bool layer = false);
    void DrawLayers(int kind);

private:
    void DeleteScheduled();
    void HandlePointer(const TPlatformEvent& event);
    void DispatchEvent(TWindow* window, const TPlatformEvent& event, bool focusDone);
    bool CallHandler(TWindow* window, const TPlatformEvent& event);
    void LeaveTracked();
    void PostQuit();
    void ResetScriptParents(TWindow* top);
    void DrawOutline(TRenderer& renderer);

    TModalWindow* mRoot = nullptr;
    std::deque<TModalWindow*> mModalStack; // Front = top
    std::vector<TWindow*> mDeleteList;
    std::vector<TWindow*> mOverlays;
    std::deque<std::unique_ptr<TMessage>> mQueue;
    std::vector<std::unique_ptr<TMessageListener>> mListeners;
    std::vector<TWindow*> mTracked; // Front first
    TWindow* mFocus = nullptr;
    TWindow* mUnderPointer = nullptr;
    std::unique_ptr<TScriptBindings> mScript;
    std::unique_ptr<THoverHandler> mHoverHandler;
    std::unique_ptr<TBackgroundCache> mBackgroundCache;
    std::unique_ptr<TMovieHost> mMovieHost;
    std::unique_ptr<TMoviePlayer> mMovie;

    bool mRenderSuspended = false;
    bool mIgnoreMouseButtons = false;
    bool mTopModalOnly = false;
    bool mDirty = true;
    bool mDebugOutline = false;
    bool mPaintAborted = false;
    uint32_t mBackground = 0xff000000u;
    uint64_t mLastFrame = 0;
    bool mDrewOnce = false;
    int mFrames = 0;
};

// The window manager windows report to (the most recently made one still alive); null when none exists.
TWindowManager* CurrentWindowManager();
