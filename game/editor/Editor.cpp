// The level editor window: placing, dragging and deleting balls, joining them into links, the link lines,
// saving and loading level files, and the status and warning lines of the editor's screen.
#include "game/editor/Editor.h"

#include "base/Log.h"
#include "bindings/WindowScript.h"
#include "controls/Text.h"
#include "files/SafeFile.h"
#include "game/editor/EditorScript.h"
#include "game/puzzle/Ball.h"
#include "game/puzzle/BoardLayout.h"
#include "game/puzzle/LevelFile.h"
#include "render/Renderer.h"
#include "window/ModalWindow.h"
#include "window/ScriptBindings.h"
#include "window/WindowManager.h"
#include "window/WindowStyle.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// Init schedules a repeating animation at this interval; each tick only invalidates the window
// manager (OnAnimate), so dragged balls and link lines are redrawn about fifty times a second.
constexpr int kTickMs = 20;
// Escape runs this text through the window script, which opens the pause screen as a modal layer
// above the editor.
constexpr const char* kPauseScript = "DoModal('scripts/pause.lua');";
// The level file name lives in this script global, so the screen's file name field and
// LevelFileName read and write the same value; Init sets it to kWorkingFile.
constexpr const char* kFileNameGlobal = "gLevelFileName";
// Half the width of a link line, in pixels.
constexpr float kLineHalfWidth = 1.5f;
// Level files are written with these permission bits: they are game data, read by everyone.
constexpr unsigned kLevelFileMode = 0644;
// The panels of the play screen are shaded with this.
constexpr uint32_t kPanelShade = 0x30ffffffu;

// The ten link colours (red, green, blue; all opaque).
constexpr float kLinkColours[TEditor::kLinkCount][3] = {
    {0.1f, 0.1f, 0.1f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f},
    {1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.5f},
};
// Shown in the status line, one name per entry of kLinkColours and in the same order: link k is
// drawn in colour k and named by name k.
constexpr const char* kLinkColourNames[TEditor::kLinkCount] = {
    "black", "red", "green", "blue", "yellow", "magenta", "cyan", "white", "purple", "grey",
};

// The editor that the script functions reach. Init and OnFocusGained set it; the destructor clears
// it only while it still points at that editor, so a newer editor stays current.
TEditor* gCurrentEditor = nullptr;

// A name the editor may read and write: a relative path inside the game data folder ending in ".vlv". Names
// typed into the screen's field never reach other files (the preferences, scripts) or other folders.
bool IsLevelFileName(const std::string& name) {
    // The suffix test is case-sensitive and needs at least one character before it: "a.vlv"
    // passes, while ".vlv" alone and "a.VLV" are refused.
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".vlv") != 0)
        return false;
    // "levels/one.vlv" passes; "/tmp/a.vlv" (rooted), "C:a.vlv" (a colon) and "levels\a.vlv" (a
    // backslash) are all refused.
    std::filesystem::path path(name);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory() || name.find(':') != name.npos ||
        name.find('\\') != name.npos)
        return false;
    // Any ".." part is refused, even one that would stay inside the folder, such as "a/../b.vlv".
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

// Text shown as it is: a backslash before the characters that shown text reads as markup.
std::string Plain(const std::string& text) {
    // Example: "50% <b>" becomes "50\% \<b>"; a backslash in the text is doubled, so it shows as
    // one.
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '<' || c == '%')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// Rounds to the nearest multiple of step, halves away from zero through lround. With a step of 16:
// 23 gives 1.4375 and so 16; 24 gives 1.5 and so 32; -24 gives -32.
int RoundToStep(int value, int step) {
    return static_cast<int>(std::lround(static_cast<double>(value) / step)) * step;
}

} // namespace

// The address of this function also serves as the class id that IsKindOf compares against.
TWindow* TEditor::Create() {
    return new TEditor();
}

TEditor::TEditor() {
    // A click on the board takes the keyboard back from the file name field.
    AddFlagsQuiet(kWindowTakesFocus);
}

// Only pointers are dropped here and nothing is deleted: each ball was added with AddChild, so
// emptying the links and the list just leaves no pointer behind to a freed ball.
TEditor::~TEditor() {
    if (gCurrentEditor == this)
        gCurrentEditor = nullptr;
    // The balls go with the child windows.
    mDragBall = nullptr;
    for (auto& link : mLinks)
        link.clear();
    mBalls.clear();
}

TEditor* TEditor::GetCurrent() {
    return gCurrentEditor;
}

const char* TEditor::GetClassName() const {
    return "TEditor";
}

// Matches the editor's own Create address first, then defers to TWindow, so tests for the base
// kinds still succeed.
bool TEditor::IsKindOf(ClassId classId) const {
    return classId == &TEditor::Create || TWindow::IsKindOf(classId);
}

// The script functions and the file name global are set before Load, because Load reads the file
// name from that global; without a script, Load falls back to kWorkingFile.
void TEditor::Init(const TWindowStyle& style) {
    TWindow::Init(style);
    gCurrentEditor = this;
    mStatusName = style.GetString("status_text", mStatusName);
    mWarningName = style.GetString("warning_text", mWarningName);
    mSnap = style.GetBool("snap", false);
    mShowPanels = style.GetBool("show_panels", true);
    const int swatchX = style.GetInt("swatch_x", 0), swatchY = style.GetInt("swatch_y", 0);
    const int swatchSize = style.GetInt("swatch_size", 0);
    // The swatch is a square with its top-left corner at (swatch_x, swatch_y): x 10, y 20 and size
    // 24 give 10,20 to 34,44. With the default size 0 the rect is empty, and Draw skips it.
    mSwatch = TRect{swatchX, swatchY, swatchX + swatchSize, swatchY + swatchSize};
    if (TWindowScript* script = Script()) {
        ExportEditorFunctions(*script);
        script->SetGlobalText(kFileNameGlobal, kWorkingFile);
    }
    ScheduleAnimation(kTickMs, true, false, false);
    Load();
}

// Runs once the layer's children exist, so Refresh can find the status and warning text windows by
// name and TakeFocus has a modal parent to work with.
void TEditor::PostChildrenInit(const TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    TakeFocus();
    Refresh();
}

// Looked up afresh on each call; any missing step gives nullptr, which every caller checks.
TWindowScript* TEditor::Script() const {
    if (TWindowManager* manager = CurrentWindowManager())
        if (TScriptBindings* bindings = manager->GetScriptBindings())
            return bindings->GetScript();
    return nullptr;
}

// Whatever the name field has written into the global is used; only when there is no script does
// the working file stand in.
std::string TEditor::LevelFileName() const {
    TWindowScript* script = Script();
    return script ? script->GetGlobalText(kFileNameGlobal) : std::string(kWorkingFile);
}

// The layer always records the editor as its focus child, but the manager's focus moves only while
// that layer is the top modal, so a pause screen above keeps the keyboard.
void TEditor::TakeFocus() {
    TModalWindow* layer = GetModalParent();
    if (!layer)
        return;
    layer->SetFocusChild(this);
    TWindowManager* manager = CurrentWindowManager();
    if (manager && manager->GetTopModal() == layer && manager->GetFocus() != this)
        manager->SetFocus(this);
}

// Exporting again on each focus gain restores the editor's functions after another window has
// registered its own under the same names.
void TEditor::OnFocusGained(TWindow* previous) {
    TWindow::OnFocusGained(previous);
    // The game window registers its own "SendGameMessage" while it tries the board out.
    gCurrentEditor = this;
    if (TWindowScript* script = Script())
        ExportEditorFunctions(*script);
}

// ---- Drawing ----

uint32_t TEditor::LinkColour(int link) {
    // An index out of range takes the nearest end of the table: -3 gives entry 0 and 12 gives
    // entry 9.
    const float* c = kLinkColours[std::clamp(link, 0, kLinkCount - 1)];
    return PackColor(TVec4{c[0], c[1], c[2], 1.0f});
}

void TEditor::Draw() {
    TWindow::Draw();
    TRenderer* renderer = TRenderer::Current();
    if (!renderer || !renderer->IsDrawing())
        return;
    // When the renderer is not already in 2D, Draw opens 2D itself and closes it at the end
    // (began). If Begin2d fails, only the base drawing is done.
    const bool began = !renderer->Is2d() && renderer->Begin2d();
    if (!renderer->Is2d())
        return;
    renderer->SetTexture(nullptr);
    renderer->SetBlendMode(kBlendNormal);
    const TRect screen = GetScreenRect();
    // A line is a thin quad from centre to centre.
    auto segment = [&](TPoint a, TPoint b, uint32_t colour) {
        // Ball centres are relative to the window; adding the screen rect's top-left corner turns
        // them into screen coordinates.
        const float ax = static_cast<float>(screen.left + a.x), ay = static_cast<float>(screen.top + a.y);
        const float bx = static_cast<float>(screen.left + b.x), by = static_cast<float>(screen.top + b.y);
        const float length = std::hypot(bx - ax, by - ay);
        // Centres closer than half a pixel draw nothing, which also keeps the next line from
        // dividing by a length near zero.
        if (length < 0.5f)
            return;
        // (nx, ny) is the line's unit normal scaled to the half width. A horizontal line from
        // (0,0) to (10,0) gives (0, 1.5), so the quad spans y from -1.5 to 1.5, three pixels
        // thick.
        const float nx = -(by - ay) / length * kLineHalfWidth, ny = (bx - ax) / length * kLineHalfWidth;
        const TColorVertex quad[4] = {
            {ax + nx, ay + ny, 0.0f, 0u, colour, 0u, 0.0f, 0.0f},
            {bx + nx, by + ny, 0.0f, 0u, colour, 0u, 1.0f, 0.0f},
            {bx - nx, by - ny, 0.0f, 0u, colour, 0u, 1.0f, 1.0f},
            {ax - nx, ay - ny, 0.0f, 0u, colour, 0u, 0.0f, 1.0f},
        };
        // The four corners, given in order around the quad, make a fan of two triangles.
        renderer->DrawVertices(kPrimTriangleFan, TVertexList{kVertexColored, quad, 4});
    };
    auto box = [&](TRect r, uint32_t colour) {
        const float l = static_cast<float>(screen.left + r.left), t = static_cast<float>(screen.top + r.top);
        const float rr = static_cast<float>(screen.left + r.right), b = static_cast<float>(screen.top + r.bottom);
        const TColorVertex quad[4] = {
            {l, t, 0.0f, 0u, colour, 0u, 0.0f, 0.0f},
            {rr, t, 0.0f, 0u, colour, 0u, 1.0f, 0.0f},
            {rr, b, 0.0f, 0u, colour, 0u, 1.0f, 1.0f},
            {l, b, 0.0f, 0u, colour, 0u, 0.0f, 1.0f},
        };
        renderer->DrawVertices(kPrimTriangleFan, TVertexList{kVertexColored, quad, 4});
    };
    // Where the play screen's panels will stand, faintly.
    if (mShowPanels)
        for (const TRect& panel : TBoardLayout::Panels()) {
            // Each panel is clipped to the editor's own size; a panel lying wholly outside it
            // becomes empty and is skipped.
            const TRect r{std::max(panel.left, 0), std::max(panel.top, 0), std::min(panel.right, Width()),
                          std::min(panel.bottom, Height())};
            if (!r.IsEmpty())
                box(r, kPanelShade);
        }
    for (int k = 0; k < kLinkCount; ++k) {
        const auto& link = mLinks[k];
        // Each link is drawn as a polyline through its balls in order. A ring's last entry repeats
        // its first, so its closing segment is simply the last one drawn.
        for (size_t i = 1; i < link.size(); ++i)
            segment(link[i - 1]->GetCentre(), link[i]->GetCentre(), LinkColour(k));
    }
    // The current link's colour in a white and black frame, so that every colour shows.
    if (!mSwatch.IsEmpty()) {
        // A white square, a black one inset by 2 and the colour inset by 3 leave a 2-pixel white
        // frame and a 1-pixel black ring: a swatch of size 24 shows an 18-pixel colour square.
        box(mSwatch, 0xffffffffu);
        box(TRect{mSwatch.left + 2, mSwatch.top + 2, mSwatch.right - 2, mSwatch.bottom - 2}, 0xff000000u);
        box(TRect{mSwatch.left + 3, mSwatch.top + 3, mSwatch.right - 3, mSwatch.bottom - 3}, LinkColour(mCurrentLink));
    }
    if (began)
        renderer->End2d();
}

// Invalidating the whole manager on each tick keeps the board current while balls move.
bool TEditor::OnAnimate() {
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
    return true;
}

// ---- Mouse and keys ----

SBall* TEditor::BallAt(TPoint point) const {
    // The hit counts only when it is a ball; a click on empty board hits the editor itself or
    // nothing, and both give nullptr.
    TWindow* hit = ChildAt(point);
    if (!hit || hit == this || !hit->IsKindOf(&SBall::Create))
        return nullptr;
    return static_cast<SBall*>(hit);
}

// Snapping uses a grid of half a ball, and it is applied to a ball's top-left corner, not its
// centre.
int TEditor::SnapStep() {
    return SBall::kBallSize / 2;
}

TPoint TEditor::Snapped(TPoint corner) const {
    if (!mSnap)
        return corner;
    return TPoint{RoundToStep(corner.x, SnapStep()), RoundToStep(corner.y, SnapStep())};
}

// A click on empty board places a new ball centred on the click. A click on a ball starts a drag,
// and while a digit key is held the ball also joins the current link. Clearing the notice lets the
// warning line fall back to layout checks.
bool TEditor::OnMouseDown(TPoint point) {
    mNotice.clear();
    SBall* ball = BallAt(point);
    if (!ball) {
        mDragBall = nullptr;
        PlaceBall(point);
    } else {
        mDragBall = ball;
        // The grip offset keeps the ball from jumping to the pointer: a click at (105,62) on a
        // ball whose corner is at (100,50) holds it by (5,12).
        mDragOffset = TPoint{point.x - ball->GetCorner().x, point.y - ball->GetCorner().y};
        // The held ball shows its turning ring.
        ball->SetSelected(true);
        if (mLinkMode)
            AddToCurrentLink(ball);
    }
    Refresh();
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
    return true;
}

// Only code 1 (right button down) is handled; other codes answer false. A right click on empty
// board answers true but changes nothing.
bool TEditor::OnMouseButton(TPoint point, int code) {
    constexpr int kRightDown = 1;
    if (code != kRightDown)
        return false;
    if (SBall* ball = BallAt(point)) {
        mNotice.clear();
        DeleteBall(ball);
        Refresh();
    }
    return true;
}

bool TEditor::OnMouseUp(TPoint point) {
    (void)point;
    if (mDragBall) {
        mDragBall->SetSelected(false);
        mDragBall = nullptr;
        Refresh();
    }
    return true;
}

// Example: the pointer at (130,80) with a grip of (5,12) puts the corner at (125,68); with snap on
// and a step of 16 it becomes (128,64).
bool TEditor::OnMouseMove(TPoint point) {
    if (!mDragBall)
        return false;
    mDragBall->SetCorner(Snapped(TPoint{point.x - mDragOffset.x, point.y - mDragOffset.y}));
    Refresh();
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
    return true;
}

bool TEditor::OnKeyDown(int key, int modifiers) {
    (void)modifiers;
    if (key == kEscapeKey) {
        if (TWindowScript* script = Script())
            script->DoLuaString(kPauseScript);
        return true;
    }
    // Digit d picks link d and turns link mode on; link mode lasts until a digit key is released
    // (OnKeyUp), so clicks add balls only while the key is held.
    if (key >= '0' && key <= '9') {
        mCurrentLink = key - '0';
        mLinkMode = true;
        Refresh();
        return true;
    }
    // Key codes are virtual keys: letters arrive as capitals whatever the shift state (the codes of small
    // letters are the numeric keypad's and function keys').
    switch (key) {
    case 'A':
        MoveAll(-kNudge, 0);
        break;
    case 'D':
        MoveAll(kNudge, 0);
        break;
    case 'W':
        MoveAll(0, -kNudge);
        break;
    case 'S':
        MoveAll(0, kNudge);
        break;
    default:
        break;
    }
    // Every key, including one that does nothing here, answers true.
    return true;
}

// Releasing any digit ends link mode, even while another digit is still held down. Key releases
// always answer false.
bool TEditor::OnKeyUp(int key) {
    if (key >= '0' && key <= '9')
        mLinkMode = false;
    return false;
}

// ---- Board ----

SBall* TEditor::PlaceBall(TPoint centre) {
    // At the cap no ball is made; the notice tells the designer why the click did nothing.
    if (mBalls.size() >= kMaxBalls) {
        mNotice = "The board holds at most " + std::to_string(kMaxBalls) + " balls";
        return nullptr;
    }
    auto* ball = new SBall(SBall::kEditorKind, false);
    // The click point is the centre: subtracting half the ball's size gives its corner, which is
    // then snapped.
    ball->SetCorner(Snapped(TPoint{centre.x - ball->Width() / 2, centre.y - ball->Height() / 2}));
    mBalls.push_back(ball);
    // As a child window the ball is what BallAt hits, and it is freed with the editor's children.
    AddChild(ball, true);
    return ball;
}

void TEditor::AddToCurrentLink(SBall* ball) {
    auto& link = mLinks[mCurrentLink];
    // A link is closed when it holds more than one entry and its last entry repeats its first, as
    // in [A,B,C,A].
    const bool closed = link.size() > 1 && link.front() == link.back();
    if (closed) {
        mNotice = "Link " + std::to_string(mCurrentLink) + " is a closed ring";
        return;
    }
    const bool onLink = std::find(link.begin(), link.end(), ball) != link.end();
    // The first ball again closes a ring of at least two balls; any other ball joins once.
    const bool closes = !link.empty() && link.front() == ball && link.size() > 1;
    if (onLink && !closes)
        return;
    // The closing repeat counts as an entry against the cap.
    if (link.size() >= kMaxLinkLength) {
        mNotice = "A link holds at most " + std::to_string(kMaxLinkLength) + " entries";
        return;
    }
    link.push_back(ball);
}

void TEditor::DeleteBall(SBall* ball) {
    if (!ball)
        return;
    if (mDragBall == ball)
        mDragBall = nullptr;
    std::erase(mBalls, ball);
    for (auto& link : mLinks) {
        // Example: a ring [A,B,A] that loses B becomes [A,A], and unique leaves [A]; a ring
        // [A,B,C,A] that loses B stays [A,C,A].
        std::erase(link, ball);
        // A ring through the deleted ball that now starts and ends on one ball stays a ring; entries that came
        // to stand side by side twice are one entry, and a ring of one ball is that ball.
        link.erase(std::unique(link.begin(), link.end()), link.end());
        if (link.size() == 2 && link.front() == link.back())
            link.pop_back();
    }
    // The ball leaves the child list first; it is then handed to the manager's ScheduleDelete, or
    // deleted at once when there is no manager.
    RemoveChild(ball);
    if (TWindowManager* manager = CurrentWindowManager())
        manager->ScheduleDelete(ball);
    else
        delete ball;
}

// The links hold pointers to the balls, so their lines follow the balls with no change of their
// own.
void TEditor::MoveAll(int dx, int dy) {
    for (SBall* ball : mBalls)
        ball->MoveBy(dx, dy);
    Refresh();
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
}

void TEditor::ClearLinks() {
    for (auto& link : mLinks)
        link.clear();
}

void TEditor::Clear() {
    // The links are emptied first so that none points at a removed ball, and mBalls is swapped out
    // so it is already empty while the balls are removed.
    ClearLinks();
    mDragBall = nullptr;
    std::vector<SBall*> balls;
    balls.swap(mBalls);
    for (SBall* ball : balls) {
        RemoveChild(ball);
        if (TWindowManager* manager = CurrentWindowManager())
            manager->ScheduleDelete(ball);
        else
            delete ball;
    }
}

// ---- Files ----

TLevelFile TEditor::ToLevelFile() const {
    TLevelFile file;
    file.slots.reserve(mBalls.size());
    // Slots go in mBalls order, and each link entry is an index into that order: balls [A,B,C] and
    // a link [C,A,C] give [2,0,2].
    for (const SBall* ball : mBalls)
        file.slots.push_back(ball->GetCorner());
    for (int k = 0; k < kLinkCount; ++k)
        for (const SBall* ball : mLinks[k]) {
            auto at = std::find(mBalls.begin(), mBalls.end(), ball);
            file.links[k].push_back(static_cast<uint32_t>(at - mBalls.begin()));
        }
    return file;
}

bool TEditor::Save() {
    return SaveTo(LevelFileName());
}

bool TEditor::Load() {
    return LoadFrom(LevelFileName());
}

// Three checks run in turn: the name, the folder, then the atomic write. Each failure sets a
// notice and returns false, and the board is kept as it is.
bool TEditor::SaveTo(const std::string& path) {
    if (!IsLevelFileName(path)) {
        Log("ERROR: Editor: '%s' is not a level file name (a relative path ending in .vlv); nothing is saved",
            path.c_str());
        mNotice = "Not saved: '" + path + "' is not a level file name";
        Refresh();
        return false;
    }
    // A folder is not made for a mistyped name: the designer's folders are there already.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        Log("ERROR: Editor: cannot save %s: there is no folder %s; the board is kept", path.c_str(),
            folder.string().c_str());
        mNotice = "Not saved: there is no folder " + folder.string();
        Refresh();
        return false;
    }
    // The safe writer logs its own line when the folder cannot be written; the board stays.
    if (!WriteFileAtomically(path, ToLevelFile().ToBytes(), kLevelFileMode)) {
        mNotice = "Not saved: cannot write " + path;
        Refresh();
        return false;
    }
    Log("Editor: saved %s (%zu balls)", path.c_str(), mBalls.size());
    mNotice = "Saved " + path;
    Refresh();
    return true;
}

bool TEditor::LoadFrom(const std::string& path) {
    // The board is cleared before any check, so a failed load leaves the editor empty rather than
    // showing the old board.
    Clear();
    if (!IsLevelFileName(path)) {
        Log("ERROR: Editor: '%s' is not a level file name (a relative path ending in .vlv); the editor is empty",
            path.c_str());
        mNotice = "Not loaded: '" + path + "' is not a level file name";
        Refresh();
        return false;
    }
    TLevelFile file;
    std::string fault;
    const ELevelFileStatus status = file.Load(path, fault);
    // A missing file or one that is no level file loads nothing and answers false; a damaged file
    // still loads what is whole and answers true.
    if (status == ELevelFileStatus::kMissing || status == ELevelFileStatus::kNotLevelFile) {
        Log("Editor: level file %s %s; the editor is empty", path.c_str(), fault.c_str());
        mNotice = "Not loaded: " + path + " " + fault;
        Refresh();
        return false;
    }
    // Only the first problem is reported: the loader's own fault if there is one, otherwise the
    // first found of the slot cap, a bad index or an overlong link.
    std::string damage = status == ELevelFileStatus::kDamaged ? fault : std::string();
    for (TPoint slot : file.slots) {
        // Slots past the cap are dropped, and the link check below compares against the smaller
        // count, so links naming dropped slots are left out too.
        if (mBalls.size() >= kMaxBalls) {
            damage = "more than " + std::to_string(kMaxBalls) + " slots";
            break;
        }
        auto* ball = new SBall(SBall::kEditorKind, false);
        ball->SetCorner(slot);
        mBalls.push_back(ball);
        AddChild(ball, true);
    }
    for (int k = 0; k < kLinkCount; ++k) {
        const auto& indices = file.links[k];
        auto bad = std::find_if(indices.begin(), indices.end(), [&](uint32_t i) { return i >= mBalls.size(); });
        // A link that names a slot the file does not hold is not whole: it is left out.
        if (bad != indices.end()) {
            if (damage.empty())
                damage = "link " + std::to_string(k) + " names slot " + std::to_string(*bad) + " of " +
                         std::to_string(mBalls.size());
            continue;
        }
        if (indices.size() > kMaxLinkLength) {
            if (damage.empty())
                damage = "link " + std::to_string(k) + " is longer than " + std::to_string(kMaxLinkLength) + " entries";
            continue;
        }
        for (uint32_t index : indices) {
            mLinks[k].push_back(mBalls[index]);
            // The current link ends up as the highest-numbered link that loads with entries; if
            // none does, it keeps its earlier value.
            mCurrentLink = k;
        }
    }
    if (!damage.empty()) {
        Log("ERROR: Editor: level file %s is damaged (%s); what of it is whole is loaded (%zu balls)", path.c_str(),
            damage.c_str(), mBalls.size());
        mNotice = "Damaged file " + path + ": " + damage;
    } else {
        Log("Editor: loaded %s (%zu balls)", path.c_str(), mBalls.size());
        mNotice.clear();
    }
    Refresh();
    return true;
}

// ---- Commands ----

void TEditor::CloseLayers() {
    TWindowManager* manager = CurrentWindowManager();
    TModalWindow* own = GetModalParent();
    if (!manager || !own)
        return;
    while (TModalWindow* top = manager->GetTopModal()) {
        manager->PopModal();
        if (top == own)
            break;
    }
}

bool TEditor::SendGameMessage(const std::string& command) {
    bool ok = true;
    mNotice.clear();
    // Quit returns before the refresh and focus steps, because the editor's layer is gone by then.
    if (command == "quit") {
        CloseLayers();
        return true;
    }
    if (command == "save")
        ok = Save();
    else if (command == "load")
        ok = Load();
    else if (command == "try")
        ok = SaveTo(kWorkingFile);
    else if (command == "delete_links")
        ClearLinks();
    else if (command == "clear")
        Clear();
    else if (command == "snap_on" || command == "snap_off")
        mSnap = command == "snap_on";
    else if (command == "focus")
        ; // Only the keyboard comes back.
    else
        ok = false;
    // Every other command, including an unknown one that answers false, ends the same way: the
    // lines are refreshed, the keyboard comes back from the screen's buttons and the screen is
    // redrawn.
    Refresh();
    TakeFocus();
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
    return ok;
}

// ---- Status ----

std::string TEditor::StatusText() const {
    // Example: link 3 held with 5 balls, link 1 the ring [A,B,C,A] and link 3 holding [D,E] gives
    // "Link 3 (blue), adding   Balls: 5   Links: 1:3 ring 3:2"; a ring counts its balls without
    // the repeat.
    std::string text = "Link " + std::to_string(mCurrentLink) + " (" + kLinkColourNames[mCurrentLink] + ")";
    if (mLinkMode)
        text += ", adding";
    text += "   Balls: " + std::to_string(mBalls.size()) + "   Links:";
    bool any = false;
    for (int k = 0; k < kLinkCount; ++k) {
        const auto& link = mLinks[k];
        if (link.empty())
            continue;
        any = true;
        const bool ring = link.size() > 1 && link.front() == link.back();
        text += " " + std::to_string(k) + ":" + std::to_string(ring ? link.size() - 1 : link.size()) +
                (ring ? " ring" : "");
    }
    if (!any)
        text += " none";
    return text;
}

// Precedence: a pending notice, then the board layout faults, then the lowest-numbered link
// holding a single ball; an empty text means nothing to warn of.
std::string TEditor::WarningText() const {
    if (!mNotice.empty())
        return mNotice;
    std::vector<TPoint> corners;
    corners.reserve(mBalls.size());
    for (const SBall* ball : mBalls)
        corners.push_back(ball->GetCorner());
    const std::vector<TLayoutFault> faults = TBoardLayout::Check(corners);
    std::string text;
    if (!faults.empty()) {
        text = faults.front().Describe();
        // Three faults show the first one's description followed by " (and 2 more)".
        if (faults.size() > 1)
            text += " (and " + std::to_string(faults.size() - 1) + " more)";
    }
    for (int k = 0; k < kLinkCount && text.empty(); ++k) {
        const auto& link = mLinks[k];
        if (link.size() == 1)
            text = "link " + std::to_string(k) + " holds a single ball";
    }
    return text;
}

void TEditor::Refresh() {
    TModalWindow* layer = GetModalParent();
    if (!layer)
        return;
    // Text goes through Plain, so a typed file name shows literally. An empty name, a missing
    // window or one that is not a text window is skipped.
    auto put = [&](const std::string& name, const std::string& text) {
        TWindow* window = name.empty() ? nullptr : layer->FindChildByName(name, -1);
        if (window && window->IsKindOf(&TText::Create))
            static_cast<TText*>(window)->SetText(Plain(text));
    };
    put(mStatusName, StatusText());
    put(mWarningName, WarningText());
}
