// TEditor: the level editor window ("EditorWindow"). Editor balls stand on an empty screen; the designer places
// and drags them with the mouse, joins them into the ten links with the digit keys held, and saves or loads the
// level file named by the script global "gLevelFileName" through commands of the editor's screen script
// ("SendGameMessage"). The links are drawn as lines between ball centres, each in its own colour.
#pragma once

#include "base/Types.h"
#include "window/Window.h"

#include <array>
#include <string>
#include <vector>

class SBall;
class TText;
class TWindowScript;
struct TLevelFile;

class TEditor : public TWindow {
public:
    static constexpr int kLinkCount = 10;
    // The working file: loaded when the editor opens, and the file the game window plays in editor mode.
    static constexpr const char* kWorkingFile = "assets/editor/editor.vlv";
    // Balls move by this many pixels per W/A/S/D key-down.
    static constexpr int kNudge = 5;
    static constexpr int kEscapeKey = 27;
    // The most balls a board may hold, and the most entries of one link.
    static constexpr size_t kMaxBalls = 1000;
    static constexpr size_t kMaxLinkLength = kMaxBalls + 1;

    static TWindow* Create();
    TEditor();
    ~TEditor() override;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // Registers "SendGameMessage", sets "gLevelFileName" to the working file and loads it. Style keys:
    // "status_text" and "warning_text" name the text windows of the screen that show the board's counts and
    // its warnings; "snap" starts with the grid snap on; "show_panels" (default true) shades the places of the
    // play screen's panels; "swatch_x", "swatch_y", "swatch_size" place a square in the current link's colour.
    void Init(const TWindowStyle& style) override;
    // Takes the keyboard focus.
    void PostChildrenInit(const TWindowStyle& style) override;
    // The ten links as lines between ball centres.
    void Draw() override;
    bool OnAnimate() override;
    bool OnMouseDown(TPoint point) override;
    // Right button down deletes the ball under the mouse.
    bool OnMouseButton(TPoint point, int code) override;
    bool OnMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;
    bool OnKeyDown(int key, int modifiers) override;
    bool OnKeyUp(int key) override;
    // Back on top after the game window tried the board out: "SendGameMessage" is ours again.
    void OnFocusGained(TWindow* previous) override;

    // A command of the editor's screen: "quit", "save", "load", "delete_links", "clear", "try" (save to the
    // working file), "snap_on", "snap_off", "focus" (nothing but the focus). After each the editor takes the
    // keyboard focus again. False when the command failed or is unknown.
    bool SendGameMessage(const std::string& command);
    // The editor the script function "SendGameMessage" reaches, or null.
    static TEditor* GetCurrent();

    // Save and Load with the file named by "gLevelFileName".
    bool Save();
    bool Load();
    // Writes the board to a level file safely (the old file stays whole when the write fails); false with one
    // log line when the name is not a level file name or the file cannot be written.
    bool SaveTo(const std::string& path);
    // Clears the board, then reads a level file; a damaged file gives what of it is whole, with one log line.
    // False when nothing could be read.
    bool LoadFrom(const std::string& path);
    // The board as a level file.
    TLevelFile ToLevelFile() const;
    // Deletes every ball and empties every link.
    void Clear();
    void ClearLinks();

    // A new ball with its centre on the point (snapped when the snap is on); null when the board is full.
    SBall* PlaceBall(TPoint centre);
    void DeleteBall(SBall* ball);
    void MoveAll(int dx, int dy);
    SBall* BallAt(TPoint point) const;

    const std::vector<SBall*>& Balls() const { return mBalls; }
    const std::array<std::vector<SBall*>, kLinkCount>& Links() const { return mLinks; }
    int GetCurrentLink() const { return mCurrentLink; }
    bool IsLinkMode() const { return mLinkMode; }
    SBall* GetDragBall() const { return mDragBall; }
    bool IsSnap() const { return mSnap; }
    void SetSnap(bool on) { mSnap = on; }
    // The grid step of the snap: half a ball.
    static int SnapStep();

    // The colour of a link as packed ARGB.
    static uint32_t LinkColour(int link);
    // The line under the board: the current link and its colour, the ball count and each link's length.
    std::string StatusText() const;
    // The warning line: overlapping balls, balls off the screen or under a panel of the play screen, a refused
    // placement, a failed save; empty when all is well.
    std::string WarningText() const;

private:
    // Appends a ball to the current link (a digit key held): a ball not yet on the link, or its first ball again,
    // which closes the link into a ring.
    void AddToCurrentLink(SBall* ball);
    TPoint Snapped(TPoint corner) const;
    void TakeFocus();
    // Closes every modal layer from the top down to the editor's own.
    void CloseLayers();
    // Writes the status and warning lines into the screen's text windows.
    void Refresh();
    TWindowScript* Script() const;
    std::string LevelFileName() const;

    std::vector<SBall*> mBalls;
    std::array<std::vector<SBall*>, kLinkCount> mLinks;
    int mCurrentLink = 0;
    bool mLinkMode = false;
    SBall* mDragBall = nullptr;
    TPoint mDragOffset;
    bool mSnap = false;
    bool mShowPanels = true;
    // Where the current link's colour is shown, in the editor's coordinates (empty: nowhere).
    TRect mSwatch;
    // A fault of the last operation (a refused placement, a failed save or load), shown until the next one.
    std::string mNotice;
    std::string mStatusName = "status";
    std::string mWarningName = "warning";
};
