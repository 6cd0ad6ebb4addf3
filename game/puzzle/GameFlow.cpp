// The game window's level flow: the description and tutorials before play, the panels and bars, the time bar
// and its warning, Escape and the pause menu, the commands of the window's scripts, defeat and victory, the end
// of the level with its 2 s veil and booking, and restart.
#include "app/Platform.h"
#include "base/Log.h"
#include "bindings/WindowScript.h"
#include "game/GameApp.h"
#include "game/puzzle/Ball.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/GameLabel.h"
#include "game/puzzle/LevelEnd.h"
#include "game/puzzle/PuzzleProgress.h"
#include "render/Texture.h"
#include "script/LuaExport.h"
#include "sprites/AnimatedSprite.h"
#include "sprites/AnimatedTexture.h"
#include "window/Image.h"
#include "window/ModalWindow.h"
#include "window/ScriptBindings.h"
#include "window/WindowManager.h"
#include "window/WindowStyle.h"

#include <algorithm>

namespace {

// OnKeyDown reacts to this key code only; every other key returns false and is left to other
// handlers.
constexpr int kEscapeKey = 27;
// EndOfLevelStep fades the back clouds in over this span with alpha = elapsed / 2000 (500 ms gives
// 0.25), and books the result once it has passed.
constexpr int kVeilMs = 2000;
// AutoPauseStep checks whether the platform is active only on every 30th tick.
constexpr int kAutoPauseTicks = 30;
// While time is short, the red filling flips between shown and hidden on every 31st tick.
constexpr int kBlinkTicks = 31;
// Below this fraction of the time limit the bar blinks red and the tick sound plays; 14 s left of
// 100 s (0.14) is short.
constexpr float kShortTime = 0.15f;
// The time tutorial is asked for once the remaining fraction falls to this: 85 s left of 100 s.
constexpr float kTimeTutorialAt = 0.85f;

constexpr const char* kVictoryJingle = "audio/music/victory.ogg";
constexpr const char* kDefeatJingle = "audio/music/lose.ogg";
// The same pause dialog opens on Escape and when the platform loses focus.
constexpr const char* kPauseScript = "DoModal('scripts/pause.lua');";
constexpr const char* kBackToMap = "SwapToModal('scripts/map.lua');";
constexpr const char* kBallTutorial = "DisplayDialog { 'scripts/tutorial_ball.lua' };";
constexpr const char* kTimeTutorial = "DisplayDialog { 'scripts/tutorial_time.lua' };";
constexpr const char* kPanelTutorial = "DisplayDialog { 'scripts/tutorial_panel.lua' };";
// Run at every level end that is not a win, then back to the map.
constexpr const char* kTimeUp =
    "DisplayDialog { 'scripts/leveldescription.lua', body = 'time_up',\ttitle = 'windowtitle'\t}; "
    "SwapToModal('scripts/map.lua');";

// Set in InitFlow. The destructor clears it only while it still points at that game. The exported
// SendGameMessage reaches the game through it, so a script call with no live game does nothing.
TGame* gCurrentGame = nullptr;

// The kWindowEnabled flag serves as visibility here; TimeBarStep reads it back to blink the red
// filling.
void SetShown(TWindow* window, bool shown) {
    window->SetFlags(shown ? window->GetFlags() | kWindowEnabled : window->GetFlags() & ~kWindowEnabled);
}

// The level description of a level number.
std::string DescriptionScript(int level) {
    // Level 3 gives body = 'level3'.
    return "DisplayDialog { 'scripts/leveldescription.lua', body = 'level" + std::to_string(level) +
           "',\ttitle = 'windowtitle'\t};";
}

// The tutorial gets the active ball's corner as bx and by.
std::string ActiveBallTutorial(TPoint corner) {
    return "DisplayDialog { 'scripts/tutorial_activeball.lua', bx=" + std::to_string(corner.x) +
           ", by=" + std::to_string(corner.y) + " };";
}

} // namespace

TGame* TGame::GetCurrent() {
    return gCurrentGame;
}

// The check stops a game that is going away from clearing a newer game's registration.
TGame::~TGame() {
    if (gCurrentGame == this)
        gCurrentGame = nullptr;
}

void TGame::InitFlow(const TWindowStyle& style) {
    gCurrentGame = this;
    if (TWindowManager* manager = CurrentWindowManager())
        if (TScriptBindings* bindings = manager->GetScriptBindings())
            if (TWindowScript* script = bindings->GetScript())
                ExportFunction<void, std::string>(script->GetState(), "SendGameMessage", [](std::string command) {
                    if (TGame* game = TGame::GetCurrent())
                        game->SendGameMessage(command);
                });
    // Without an application object the tutorial and trophy flags keep the values they already
    // had.
    if (TGameApp* app = GetGameApp()) {
        mTutorialBallShown = app->GetTutorialShown(ETutorial::kBall);
        mTutorialActiveBallShown = app->GetTutorialShown(ETutorial::kActiveBall);
        mTutorialTimeShown = app->GetTutorialShown(ETutorial::kTime);
        mTutorialPanelShown = app->GetTutorialShown(ETutorial::kPanel);
        mHasTrophy10 = app->GetTrophy(ETrophy::k10);
        mHasTrophy100 = app->GetTrophy(ETrophy::k100);
    }
    // Slot 0 is the trophy for a score of 100000 and slot 1 the one for 1000000, matching the
    // thresholds in UpdateCounters.
    PrepareTrophy(0, mHasTrophy10, "tropheys/10000");
    PrepareTrophy(1, mHasTrophy100, "tropheys/100000");
    if (TModalWindow* modal = GetModalParent())
        modal->SetFocusChild(this);
    // Play waits for the level description.
    mRules.SetStarted(false);
    (void)style;
}

void TGame::PostChildrenInit(const TWindowStyle& style) {
    // The base call comes first, so the children built from the style exist before FindChildByName
    // looks for them.
    TWindow::PostChildrenInit(style);
    mBackClouds = FindChildByName("backclouds", -1);
    mCongratulations = FindChildByName("congratulations", -1);
    if (TWindow* plate = FindChildByName("scores", -1)) {
        TTextStyle font;
        font.font = style.GetString("score_font_name", font.font);
        font.size = static_cast<float>(style.GetInt("score_font_size", 24));
        // Without a style entry the colour is opaque white (0xffffffff).
        font.colour = static_cast<uint32_t>(style.GetNumber("score_font_color", 0xffffffffu));
        mScores = new SGameLabel(font);
        mScores->SetSize(plate->Width(), plate->Height());
        plate->AddChild(mScores, true);
    }
    ShowWindow(mCongratulations, false, false);
    // The back clouds cover the board until "dialogshown" hides them.
    ShowWindow(mBackClouds, true, true);

    // Goal panel: a mini ball and a counter per goal colour.
    if (TWindow* panel = FindChildByName("panel", -1)) {
        // Icons are laid out in one row: x advances by the icon width for each goal colour, and y
        // stays fixed.
        int x = style.GetInt("icon_x", 0);
        const int y = style.GetInt("icon_y", 0);
        const int w = style.GetInt("icon_w", 0);
        const int h = style.GetInt("icon_h", 0);
        TTextStyle font;
        font.font = style.GetString("icon_font_name", font.font);
        font.size = static_cast<float>(style.GetInt("icon_font_size", 16));
        font.colour = static_cast<uint32_t>(style.GetNumber("icon_font_color", 0xff4a2a1eu));
        std::vector<int> seen;
        // A colour gets one icon only if it is in range, has a positive goal and has not been seen
        // before. With colours {2, 2, 5} and goal[5] = 0, only colour 2 gets an icon.
        for (int colour : mLevel.colours) {
            if (colour < 0 || colour >= TLevelSettings::kColourCount || mLevel.goal[colour] <= 0 ||
                std::find(seen.begin(), seen.end(), colour) != seen.end())
                continue;
            seen.push_back(colour);
            auto* mini = new SBall(colour, true);
            mini->SetPosition(x, y);
            mini->SetSize(w, h);
            panel->AddChild(mini, true);
            auto* counter = new SGameLabel(font);
            // The counter sits 15 right of and 5 above its ball icon.
            counter->SetPosition(x + 15, y - 5);
            counter->SetSize(w, h);
            panel->AddChild(counter, true);
            // mCounters and mCounterColours are filled together, so UpdateCounters can pair them
            // by index.
            mCounters.push_back(counter);
            mCounterColours.push_back(colour);
            x += w;
        }
    }
    // Time bar: the filling and its red twin, emptying from the top.
    if (TWindow* bar = FindChildByName("timebar", -1)) {
        // TimeBarStep uses this height to work out how far to push the filling down.
        mTimeBarHeight = bar->Height();
        mTimeProgress = new TImage();
        mTimeProgress->SetImage("game/timepanel_progress");
        mTimeProgress->SetSize(bar->Width(), bar->Height());
        bar->AddChild(mTimeProgress, true);
        // The red twin always gets the same position as the normal filling and starts hidden.
        mTimeProgressRed = new TImage();
        mTimeProgressRed->SetImage("game/timepanel_progress_red");
        mTimeProgressRed->SetSize(bar->Width(), bar->Height());
        bar->AddChild(mTimeProgressRed, true);
        SetShown(mTimeProgressRed, false);
    }
    // Action-point bar: grows from the left.
    if (TWindow* bar = FindChildByName("approgressbar", -1)) {
        mApBarWidth = bar->Width();
        mApProgress = new TImage();
        mApProgress->SetImage("game/bonus_progress");
        mApProgress->SetPosition(0, 0);
        // The filling starts zero wide.
        mApProgress->SetSize(0, bar->Height());
        bar->AddChild(mApProgress, true);
    }
    InitBonusPanel(style);
    // The balls above every panel.
    for (SBall* ball : mBoard.Balls())
        RaiseBall(ball);
    // Fills the counters and the score text before play begins.
    UpdateCounters();
}

void TGame::ShowWindow(TWindow* window, bool shown, bool onTop) {
    if (!window)
        return;
    SetShown(window, shown);
    // Only a direct child is re-added to raise it; a window with another parent is only shown or
    // hidden.
    if (onTop && window->GetParent() == this) {
        RemoveChild(window);
        AddChild(window, false);
    }
    // Images get full alpha back, so an earlier fade does not linger; OnVictory and OnDefeat set
    // alpha to 0 after this call.
    if (window->IsKindOf(&TImage::Create))
        static_cast<TImage*>(window)->SetAlpha(1.0f);
}

void TGame::UpdateCounters() {
    for (size_t i = 0; i < mCounters.size(); ++i) {
        const int colour = mCounterColours[i];
        // Shows what is still to pop, never below zero: goal 10 with 12 popped shows 0.
        mCounters[i]->SetText(std::to_string(std::max(mLevel.goal[colour] - mRules.GetPopped(colour), 0)));
    }
    const int score = mRules.GetScore();
    // Each trophy flag is set before its launch, so each trophy flies at most once per game.
    if (!mHasTrophy10 && score >= 100000) {
        mHasTrophy10 = true;
        Effect("trophy tropheys/10000");
        LaunchTrophy(0);
    }
    if (!mHasTrophy100 && score >= 1000000) {
        mHasTrophy100 = true;
        Effect("trophy tropheys/100000");
        LaunchTrophy(1);
    }
    if (mScores)
        mScores->SetText(std::to_string(score));
    RefreshBonusPanel();
}

// The picture hangs centred under its sprite, so that it grows and shrinks about its middle. A picture that does
// not load still flies, and draws nothing.
void TGame::PrepareTrophy(int index, bool owned, const std::string& picture) {
    // Any sprite already in the slot is dropped first.
    auto& sprite = mTrophyPictures[static_cast<size_t>(index)];
    sprite.reset();
    // An owned trophy gets no sprite, so a later LaunchTrophy on that slot does nothing.
    if (owned)
        return;
    sprite = CreateSprite(0);
    if (auto texture = GetTexture(picture)) {
        auto face = CreateSprite(0, texture);
        // A 64×32 picture is offset by (-32, -16).
        face->SetPosition(-static_cast<float>(texture->Width()) / 2.0f, -static_cast<float>(texture->Height()) / 2.0f);
        sprite->AddChild(face);
    }
    sprite->SetPosition(TTrophyMover::kStart.x, TTrophyMover::kStart.y);
    sprite->SetAlpha(TTrophyMover::kStartAlpha);
}

void TGame::LaunchTrophy(int index) {
    auto& sprite = mTrophyPictures[static_cast<size_t>(index)];
    // The mover takes ownership, and the slot is left empty, so a second launch does nothing.
    if (sprite)
        mTrophyMover.Launch(std::move(sprite));
    sprite.reset();
}

bool TGame::IsCovered() const {
    TWindowManager* manager = CurrentWindowManager();
    TModalWindow* own = GetModalParent();
    // False when there is no manager or no own modal, and true only when another modal is on top.
    return manager && own && manager->GetTopModal() != own;
}

// The text is recorded through Effect first; it is not run when there is no window script.
void TGame::RunScriptText(const std::string& text) {
    Effect("script " + text);
    if (TWindowManager* manager = CurrentWindowManager())
        if (TScriptBindings* bindings = manager->GetScriptBindings())
            if (TWindowScript* script = bindings->GetScript())
                script->DoLuaString(text);
}

// Returns true when play may go on and false on a step that has just asked for a dialog. The
// description comes first. If a later call still has no "dialogshown", play is started anyway.
bool TGame::StartOfLevelStep() {
    if (!mDialogShown) {
        if (!mDescriptionAsked) {
            mDescriptionAsked = true;
            RunScriptText(DescriptionScript(GetPuzzleProgress().GetCurLevel()));
            return false;
        }
        // The description closed without telling us (or never opened): play starts all the same.
        Log("ERROR: The level description did not report closing; play starts");
        SendGameMessage("dialogshown");
    }
    // Tutorials are offered only while the rules are idle.
    if (mRules.GetState() != kStateIdle)
        return true;
    if (!mTutorialBallShown && !mBallTutorialAsked) {
        mBallTutorialAsked = true;
        RunScriptText(kBallTutorial);
        return false;
    }
    // The active-ball tutorial follows only after the ball tutorial and once the rules report an
    // active ball, and it is placed at that ball's corner.
    if (mTutorialBallShown && !mTutorialActiveBallShown && !mActiveBallTutorialAsked && mRules.IsActiveBallSeen()) {
        mActiveBallTutorialAsked = true;
        RunScriptText(ActiveBallTutorial(mRules.GetActiveBallCorner()));
        return false;
    }
    return true;
}

void TGame::AutoPauseStep() {
    // The increment comes first, so the counter advances even in editor mode or after the level
    // ends; TimeBarStep's blink reads the same counter.
    if (++mTickCount % kAutoPauseTicks != 0 || mEditorMode || mRules.GetState() == kStateOver)
        return;
    TPlatform* platform = GetPlatform();
    if (platform && !platform->IsActive())
        RunScriptText(kPauseScript);
}

void TGame::TimeBarStep() {
    // The limit is at least 1 so the division cannot be by zero. With height 200 and 30 of 120 s
    // left, f = 0.25, so top = 150 and the filling is pushed down by 150.
    const int limit = std::max(mRules.GetTimeLimit(), 1);
    const float f = std::clamp(static_cast<float>(mRules.GetTimeLeft()) / static_cast<float>(limit), 0.0f, 1.0f);
    const int top = static_cast<int>(static_cast<float>(mTimeBarHeight) * (1.0f - f));
    if (mTimeProgress)
        mTimeProgress->SetPosition(0, top);
    if (mTimeProgressRed)
        mTimeProgressRed->SetPosition(0, top);
    // Once the level is over, short time is off: the red filling is hidden and the tick sound
    // stops.
    const bool shortTime = f < kShortTime && mRules.GetState() != kStateOver;
    if (shortTime) {
        if (mTimeProgressRed && mTickCount % kBlinkTicks == 0)
            SetShown(mTimeProgressRed, !mTimeProgressRed->HasFlag(kWindowEnabled));
    } else if (mTimeProgressRed) {
        SetShown(mTimeProgressRed, false);
    }
    SetTickSound(shortTime);
}

void TGame::TimeTutorialStep() {
    if (mTutorialTimeShown || mTimeTutorialAsked || mRules.GetState() != kStateIdle)
        return;
    // With the same guarded limit, the tutorial is asked for once the remaining fraction reaches
    // kTimeTutorialAt.
    const int limit = std::max(mRules.GetTimeLimit(), 1);
    if (static_cast<float>(mRules.GetTimeLeft()) / static_cast<float>(limit) <= kTimeTutorialAt) {
        mTimeTutorialAsked = true;
        RunScriptText(kTimeTutorial);
    }
}

bool TGame::OnKeyDown(int key, int modifiers) {
    (void)modifiers;
    if (key != kEscapeKey)
        return false;
    // Escape is consumed in every case, even when the level is over and nothing opens.
    if (mEditorMode)
        CloseEditorTry();
    else if (mRules.GetState() != kStateOver) {
        RunScriptText(kPauseScript);
    }
    return true;
}

void TGame::CloseDialogsAbove() {
    TWindowManager* manager = CurrentWindowManager();
    TModalWindow* own = GetModalParent();
    if (!manager || !own)
        return;
    // Modals are popped until the game's own modal is on top or none remain.
    while (manager->GetTopModal() && manager->GetTopModal() != own)
        manager->PopModal();
}

// Trying a board out of the level editor ends: the dialogs over the board and the board's own layer close, and
// the editor below is back.
void TGame::CloseEditorTry() {
    CloseDialogsAbove();
    TWindowManager* manager = CurrentWindowManager();
    // After the dialogs above are closed, the game's own layer is popped too, only if it is on
    // top.
    if (manager && manager->GetTopModal() && manager->GetTopModal() == GetModalParent())
        manager->PopModal();
}

// The pause menu, as a child window or as the dialog layer over the board.
void TGame::ClosePauseMenu() {
    // The pause menu may be a child window or a dialog layer over the board; both are closed.
    if (TWindow* pause = FindChildByName("pausemenu", -1))
        SetShown(pause, false);
    CloseDialogsAbove();
}

void TGame::SendGameMessage(const std::string& command) {
    TGameApp* app = GetGameApp();
    // Records the tutorial in the application as well as in the flag, so it is not offered again.
    auto tutorial = [&](bool& flag, ETutorial which) {
        flag = true;
        if (app)
            app->SetTutorialShown(which, true);
    };
    // Bonus commands are tried first. Unknown commands do nothing, but the counters are still
    // refreshed.
    if (UseBonus(command)) {
        // A bonus of the panel (GameBonus.cpp).
    } else if (command == "quit") {
        ClosePauseMenu();
        RunScriptText(kBackToMap);
    } else if (command == "restart") {
        ClosePauseMenu();
        Restart();
    } else if (command == "dialogshown") {
        mDialogShown = true;
        // The description has closed: play starts and the veil goes away.
        mRules.SetStarted(true);
        ShowWindow(mBackClouds, false, false);
    } else if (command == "tutorialballshown") {
        tutorial(mTutorialBallShown, ETutorial::kBall);
    } else if (command == "tutorialactiveballshown") {
        tutorial(mTutorialActiveBallShown, ETutorial::kActiveBall);
    } else if (command == "tutorialtimeshown") {
        tutorial(mTutorialTimeShown, ETutorial::kTime);
    } else if (command == "tutorialpanelshown") {
        tutorial(mTutorialPanelShown, ETutorial::kPanel);
    } else if (command == "tutorialbonuspanelshown") {
        tutorial(mTutorialBonusPanelShown, ETutorial::kBonusPanel);
    }
    UpdateCounters();
}

// The first balls that fall in explain the goal panel and the action-point bar, once per player.
void TGame::OnFirstRefill() {
    // The panel tutorial is asked for only once, and never in editor mode.
    if (mTutorialPanelShown || mPanelTutorialAsked || mEditorMode)
        return;
    mPanelTutorialAsked = true;
    RunScriptText(kPanelTutorial);
}

void TGame::OnVictory() {
    Effect("victory");
    EndMusic(kVictoryJingle);
    ShowWindow(mBackClouds, true, true);
    // The alpha is set to 0 after ShowWindow, which had set it to 1, so EndOfLevelStep can fade
    // the veil in from nothing.
    if (mBackClouds && mBackClouds->IsKindOf(&TImage::Create))
        static_cast<TImage*>(mBackClouds)->SetAlpha(0.0f);
    // Shown after the clouds, so with onTop it lands above them.
    ShowWindow(mCongratulations, true, true);
    // Restarts the veil count for EndOfLevelStep.
    mEndTicks = 0;
}

void TGame::OnDefeat() {
    Effect("defeat");
    EndMusic(kDefeatJingle);
    ShowWindow(mBackClouds, true, true);
    if (mBackClouds && mBackClouds->IsKindOf(&TImage::Create))
        static_cast<TImage*>(mBackClouds)->SetAlpha(0.0f);
    mEndTicks = 0;
}

// Returns true while the veil is fading and false once the end script has been run.
bool TGame::EndOfLevelStep() {
    const int elapsed = ++mEndTicks * kTickMs;
    if (elapsed < kVeilMs) {
        if (mBackClouds && mBackClouds->IsKindOf(&TImage::Create))
            static_cast<TImage*>(mBackClouds)->SetAlpha(static_cast<float>(elapsed) / kVeilMs);
        return true;
    }
    // Any result that is not a clean win ends with the time-up text.
    if (mRules.IsLost() || !mRules.IsWon()) {
        RunScriptText(kTimeUp);
        return false;
    }
    TGameApp* app = GetGameApp();
    if (!app) {
        Log("ERROR: No application object: the won level is not booked");
        RunScriptText(kBackToMap);
        return false;
    }
    TLevelEndFacts facts;
    facts.timeLeft = mRules.GetTimeLeft();
    facts.score = mRules.GetScore();
    facts.cash = mLevel.cash;
    facts.levelAp = mRules.GetLevelAp();
    facts.maxCombo = mRules.GetMaxCombo();
    facts.bonusesUsed = mBonusesUsed;
    facts.hasTrophy10 = mHasTrophy10;
    facts.hasTrophy100 = mHasTrophy100;
    // BookVictory turns the facts into the script text that is run next.
    RunScriptText(BookVictory(*app, facts));
    return false;
}

void TGame::Restart() {
    for (SBall* ball : mBoard.Balls()) {
        // Each ball fades in again from alpha 0.01, and non-colour balls get a colour.
        ball->SetAppearing(true);
        mRules.Respawn(ball);
        if (!ball->IsColour())
            ball->SetKind(mRules.DrawColour(mRules.RefillRandom()));
        ball->SetAlpha(0.01f);
    }
    // Matches are broken up so the new board does not start with chains ready to pop.
    mRules.BreakUpMatches();
    mBoard.ReindexLinks();
    mRules.StartLevel(GetPuzzleProgress().GetScores());
    // Clearing the dialog flags makes StartOfLevelStep ask for the description again before play.
    mRules.SetStarted(false);
    mBonus.Reset();
    mDialogShown = false;
    mDescriptionAsked = false;
    mEndTicks = 0;
    UpdateCounters();
    ShowWindow(mBackClouds, true, true);
}
