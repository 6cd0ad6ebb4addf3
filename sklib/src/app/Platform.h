// TPlatform: what the engine hands the game's main callback; the one current platform of the process.
#pragma once

#include "base/PlatformEvent.h"
#include "base/Types.h"
#include "platform/EventPump.h"

#include <cstdint>
#include <memory>
#include <string>

struct TPlatformData;
struct TFolders;
class TPlatformBackend;
class TWindowManager;
class TAssetManager;
class TSoundManager;
class TStringTable;
class TRenderer;
class TTaskList;
class TTexture;
class TPlatformHooks;

class TPlatform : public TEventPumpHost {
public:
    explicit TPlatform(TPlatformData& data);
    ~TPlatform() override;
    TPlatform(const TPlatform&) = delete;
    TPlatform& operator=(const TPlatform&) = delete;

    // Fills the next event; when nothing waits, sleeps until input comes or the next task or frame is due.
    void GetEvent(TPlatformEvent& event);
    void SetWindowTitle(const std::string& title);
    std::string GetWindowTitle() const;
    // The pointer picture the renderer draws, with its hot spot; the system cursor shows only when asked for.
    void SetCursor(std::shared_ptr<TTexture> image, int hotX, int hotY, bool useSystemCursor);
    // A movie hides the game cursor (showing the system arrow when it takes input); after it the cursor set last
    // comes back.
    void SetMovieCursor(bool moviePlaying, bool showArrow);
    // Sets the display of width × height (on the first call the root layer is made by the window manager).
    bool SetDisplay(int width, int height, bool fullScreen);
    bool IsFullScreen() const;
    bool SetFullScreen(bool fullScreen);

    TWindowManager& GetWindowManager();
    TAssetManager& GetAssetManager();
    TSoundManager& GetSoundManager();
    TStringTable& GetStringTable();
    TTaskList& GetTaskList();
    TRenderer& GetRenderer();
    // The renderer and the task list, or null while they do not exist yet (start-up, teardown).
    TRenderer* FindRenderer();
    TTaskList* FindTaskList();
    TAssetManager* FindAssetManager();
    TSoundManager* FindSoundManager();
    TStringTable* FindStringTable();
    const TFolders& GetFolders() const;

    // Next 32-bit number of the engine's MT19937.
    uint32_t GetRandom();
    // Milliseconds since start.
    uint64_t GetTime() const;
    bool CopyToClipboard(const std::string& text);
    std::string GetClipboardText();
    void Sleep(int milliseconds);
    void PostQuit(int exitCode);

    bool IsActive() const;
    void SetRelativeMouse(bool on, TPoint centre);
    // Shows a failure the player must see (logged as well; under automation only logged).
    void ShowMessageBox(const std::string& title, const std::string& text);

    TEventPump& GetPump();
    TPlatformBackend& GetBackend();

private:
    void PauseDisplay() override;
    bool IsDisplayLost() override;
    void RestoreDisplay() override;
    bool ToggleFullScreen() override;
    void ToggleFps() override;
    bool IsDisplayFullScreen() override;
    TPoint MapPointer(TPoint client) override;
    void PauseSound(bool pause) override;
    void RunIdleWork() override;
    int IdleWaitMs() override;
    bool IsRenderSuspended() override;
    bool IgnoreMouseButtons() override;
    void DisplaySettingsChanged() override;

    TPlatformData& mData;
    std::unique_ptr<TPlatformHooks> mHooks;
    std::shared_ptr<TTexture> mCursor;
    TPoint mCursorHotSpot;
    bool mUseSystemCursor = false;
};

// The current platform; null before start-up and after teardown.
TPlatform* GetPlatform();
