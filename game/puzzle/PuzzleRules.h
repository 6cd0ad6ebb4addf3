// TPuzzleRules: the rule book of the ring puzzle: grabbing and dragging a link, the glide to the slots, match
// searches and the scoring of a wave, combos and action points, popping, fading, gravity and refill, the clock,
// and the play states (0 idle, 1 dragging or gliding, 2 level over, 3 settling, 4 fading, 5-7 bonus cursors).
// It works on a TBoard and reaches its window only through TPuzzleHost.
#pragma once

#include "base/Types.h"
#include "game/puzzle/Board.h"
#include "game/puzzle/LevelSettings.h"
#include "game/puzzle/PuzzleRandom.h"

#include <array>
#include <vector>

class SBall;
class TPuzzleHost;

enum EPlayState : int {
    kStateIdle = 0,
    kStateDragging = 1,
    kStateOver = 2,
    kStateSettling = 3,
    kStateFading = 4,
    kStateColourCursor = 5,
    kStateBombCursor = 6,
    kStateDelimeterCursor = 7,
};

class TPuzzleRules {
public:
    static constexpr int kTickMs = 20;
    static constexpr int kDragWindow = 6;
    static constexpr float kFadeStep = 0.05f;
    static constexpr int kSettleProbes = 4;
    static constexpr int kMaxCombo = 6;

    TPuzzleRules(TBoard& board, TLevelSettings& level, TPuzzleHost& host);

    // Random generators: main (colours, break-up), refill colour, bonus (bonus balls and covers).
    TPuzzleRandom& MainRandom() { return mMain; }
    TPuzzleRandom& RefillRandom() { return mRefill; }
    TPuzzleRandom& BonusRandom() { return mBonus; }

    // A colour from the level's list with the no-repeat draw of a generator.
    int DrawColour(TPuzzleRandom& random);
    // Recolours every second or third ball of the three-in-a-row patterns on the board (a level's first
    // arrangement must not hold ready-made matches).
    void BreakUpMatches();
    // The clock and counters of a freshly loaded level.
    void StartLevel(int scoreBefore);

    // Mouse input in board coordinates.
    void OnMouseMove(TPoint point);
    void OnMouseDown(TPoint point);
    void OnMouseUp(TPoint point);

    // The tick, in the order the window runs it: the settle scan and the clock; the recheck; the outcome
    // (defeat, start of a settle pass, pending cursor mode); victory or the step of the current state.
    void ScanAndClock();
    void RecheckStep();
    void OutcomeStep();
    void StateStep();
    void Tick();

    // The moves and the rules, each exactly one step of play.
    void DragStep(TPoint target, int window = kDragWindow);
    void Snap(bool checkMatches = true);
    void CheckMatches();
    bool PopBall(SBall* ball);
    void FadeStep(float step = kFadeStep);
    void SettleStep(int probes = kSettleProbes);
    void Refill(int k);
    void Respawn(SBall* ball);
    void CheckVictory();

    // State.
    int GetState() const { return mState; }
    void SetState(int state) { mState = state; }
    void SetPendingMode(int mode) { mPendingMode = mode; }
    int GetPendingMode() const { return mPendingMode; }
    bool IsStarted() const { return mStarted; }
    void SetStarted(bool started) { mStarted = started; }
    bool IsEditorMode() const { return mEditorMode; }
    void SetEditorMode(bool on) { mEditorMode = on; }
    SBall* GetHeldBall() const { return mHeldBall; }
    int GetHeldLink() const { return mHeldLink; }
    int GetHeldIndex() const { return mHeldIndex; }
    TPoint GetDragTarget() const { return mDragTarget; }
    bool IsReleased() const { return mReleased; }
    void SetMatchTwo(bool on) { mMatchTwo = on; }
    bool IsMatchTwo() const { return mMatchTwo; }

    // Counters.
    int GetScore() const { return mScore; }
    void AddScore(int points) { mScore += points; }
    int GetCombo() const { return mCombo; }
    int GetMaxCombo() const { return mMaxCombo; }
    int GetBallScore(int colour) const { return mBallScore[colour]; }
    // The points shown above every popped ball from now on (the bonuses show 100).
    void SetBallScores(int points) { mBallScore.fill(points); }
    int GetApProgress() const { return mApProgress; }
    void SetApProgress(int value) { mApProgress = value; }
    int GetLevelAp() const { return mLevelAp; }
    // Action points towards the panel and for the level alike.
    void AddActionPoints(int points) {
        mApProgress += points;
        mLevelAp += points;
    }
    int GetPopped(int kind) const { return mPopped[kind]; }
    int GetTimeLeft() const { return mTimeLeft; }
    void SetTimeLeft(int ms) { mTimeLeft = ms; }
    int GetTimeLimit() const { return mTimeLimit; }
    bool IsWon() const { return mWon; }
    bool IsLost() const { return mLost; }
    bool IsRecheckSet() const { return mRecheck; }
    void RequestRecheck() { mRecheck = true; }
    bool IsSettleRequested() const { return mSettleRequested; }
    void RequestSettle() { mSettleRequested = true; }
    int GetSettleCursor() const { return mSettleCursor; }
    const std::vector<SBall*>& GetMatched() const { return mMatched; }
    // Where the first bonus ball was respawned (for its tutorial).
    bool IsActiveBallSeen() const { return mActiveBallSeen; }
    TPoint GetActiveBallCorner() const { return mActiveBallCorner; }

private:
    void Grab(SBall* ball, TPoint point);
    void MoveHeldLink(int delta);
    bool TryLinkChange(TPoint target, float bestDistance);
    void EndMove();
    void EndChain();
    void SettleLink(int k, bool& moved, int probes);
    int ShownOfColour(int colour) const;
    void Victory();
    void Defeat();

    TBoard& mBoard;
    TLevelSettings& mLevel;
    TPuzzleHost& mHost;
    TPuzzleRandom mMain;
    TPuzzleRandom mRefill;
    TPuzzleRandom mBonus;

    int mState = kStateFading;
    int mPendingMode = 0;
    bool mStarted = false;
    bool mEditorMode = false;
    bool mMatchTwo = false;
    SBall* mHeldBall = nullptr;
    int mHeldLink = -1;
    int mHeldIndex = 0;
    TPoint mGrabOffset;
    TPoint mDragTarget;
    TPoint mGrabCrossing;
    bool mHasGrabCrossing = false;
    bool mReleased = false;
    bool mChangingLink = false;
    std::vector<SBall*> mMatched;
    bool mRecheck = false;
    bool mSettleRequested = false;
    int mSettleCursor = 0;
    int mCombo = 0;
    int mMaxCombo = 0;
    std::array<int, 6> mBallScore{};
    int mScore = 0;
    int mApProgress = 0;
    int mLevelAp = 0;
    std::array<int, 11> mPopped{};
    int mTimeLeft = 16777215;
    int mTimeLimit = 16777215;
    bool mWon = false;
    bool mLost = false;
    std::vector<SBall*> mPopGuard;
    int mRespawnCounter = 0;
    bool mRefilledOnce = false;
    bool mActiveBallSeen = false;
    TPoint mActiveBallCorner;
};
