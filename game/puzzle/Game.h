// TGame: the window in which one level of the ring puzzle is played. It holds the board and the level's
// settings, loads the level, hands mouse input and its 20 ms tick to the rules of play, and carries out the
// effects the rules ask for. The level's on-screen flow (description, panels, bars, bonuses, the end of the
// level) builds on this window.
#pragma once

#include "game/effects/ParticlePool.h"
#include "game/effects/ThrottledSound.h"
#include "game/effects/TrophyMover.h"
#include "game/puzzle/Board.h"
#include "game/puzzle/BonusRules.h"
#include "game/puzzle/LevelSettings.h"
#include "game/puzzle/PuzzleHost.h"
#include "game/puzzle/PuzzleRules.h"
#include "window/Window.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

class SBall;
class SGameLabel;
class TAnimatedSprite;
class TAnimatedTexture;
class TSprite;
class TImage;
class TSound;
class TSoundInstance;
class TWindowStyle;
class TTexture;
struct TDrawRecord;
struct TLevelFile;

class TGame : public TWindow, public TPuzzleHost {
public:
    static constexpr int kTickMs = 20;
    // Time left before a level is loaded, and the limit of a level list without a "vexlis" element.
    static constexpr int kInitialTimeLeft = 16777215;

    static TWindow* Create();
    TGame();
    ~TGame() override;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // Style keys "editormode" and "editorlevel" (the level whose settings an editor board plays with; the current
    // level when missing or negative); starts the 20 ms tick and loads the level.
    void Init(const TWindowStyle& style) override;
    // One tick of play.
    bool OnAnimate() override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;
    // The loose sprites over the board: the bonus flash, explosions and bolts, the bonus cursor.
    void PostDraw() override;
    // The level's on-screen flow: panels and bars, Escape, the commands of its scripts.
    void PostChildrenInit(const TWindowStyle& style) override;
    bool OnKeyDown(int key, int modifiers) override;
    // A command of the window's scripts ("quit", "restart", "dialogshown", the tutorial flags, the bonuses).
    void SendGameMessage(const std::string& command);
    // The bonus panel: the action-point bar and the buttons of the bonuses the player can pay for now.
    void RefreshBonusPanel();
    // Puts every ball back to fade in with a new colour and starts the level's clock and counters afresh.
    void Restart();
    bool IsDialogShown() const { return mDialogShown; }
    // The game window the script function "SendGameMessage" reaches, or null.
    static TGame* GetCurrent();

    // Reads the current level from the level list and its level file; a level that cannot be played is
    // refused (one log line) and the window goes back to the map on its first tick.
    bool LoadLevel();
    // Builds the balls and the links of a level file (its slots must all be valid).
    void BuildBoard(const TLevelFile& file);

    // Board operations.
    void BuildLinkGeometry(int k, bool closed) { mBoard.BuildLinkGeometry(k, closed); }
    void BuildCrossings(const std::vector<TPoint>& slots) { mBoard.BuildCrossings(slots); }
    void ReindexLinks() { mBoard.ReindexLinks(); }
    int FindLinkOfBall(const SBall* ball) const { return mBoard.FindLinkOfBall(ball); }
    SBall* BallAt(TPoint point) override;

    TBoard& GetBoard() { return mBoard; }
    TPuzzleRules& GetRules() { return mRules; }
    TBonusRules& GetBonus() { return mBonus; }
    const TLevelSettings& GetLevel() const { return mLevel; }
    // The settings of play may be changed after loading (the level editor, tools and tests).
    TLevelSettings& GetLevel() { return mLevel; }
    bool IsEditorMode() const { return mEditorMode; }
    bool IsRefused() const { return mRefused; }
    // Covers knocked off balls, falling away; trophy pictures won during play, flying across the window.
    const TSpriteMover& GetCoverMover() const { return mCoverMover; }
    const TTrophyMover& GetTrophyMover() const { return mTrophyMover; }
    // The 20 systems of stars that spin out of popped balls, started in turn.
    SParticlePool& GetSparkPool() { return mSparks; }
    // The floating scores shown so far (reused once their animation is over), and the combo burst.
    const std::vector<std::shared_ptr<TAnimatedSprite>>& GetScoreSprites() const { return mScoreSprites; }
    const std::shared_ptr<TAnimatedSprite>& GetComboSprite() const { return mComboSprite; }
    // The music of a level: minigame music for the levels in the first list, the second theme for those in the
    // second, the main theme otherwise.
    static std::string ChooseMusic(int level, const std::vector<int>& minigameLevels,
                                   const std::vector<int>& theme2Levels);

    // The level list to read instead of "levels.xml" (tools and tests); set before Init.
    void SetLevelList(const std::string& name) { mLevelList = name; }
    // Seeds the main and refill-colour generators instead of the engine's generator; set before Init.
    void SetSeeds(uint32_t main, uint32_t refill);
    // Hears every effect of play as one line ("sound audio/sfx/pop.ogg", "sparks 220 120", "score 220 120
    // 100", "combo 3", "cover 200 100", ...): sound and particles are driven from the same place.
    void SetEffectListener(std::function<void(const std::string&)> listener) { mEffectListener = std::move(listener); }

    // Effects of play (TPuzzleHost).
    void RaiseBall(SBall* ball) override;
    void PlayEffect(const std::string& file) override;
    void StartSparks(TPoint centre) override;
    void ShowBallScore(TPoint centre, int points) override;
    void ShowCombo(int combo) override;
    void DropCover(SBall* ball) override;
    bool TriggerBonus(SBall* ball) override;
    void ShowExplosion(TPoint centre) override;
    void ShowBolt(TPoint from, TPoint to) override;
    void ApplyCursor(int state, SBall* ball) override;
    void MoveCursor(TPoint point) override;
    void PickStretch(int link, int slot) override;
    void OnFirstRefill() override;
    void OnVictory() override;
    void OnDefeat() override;
    void UpdateCounters() override;

private:
    // The seeds the same way from the "puzzleseed" setting when it holds a number, else from the engine.
    void SeedFromSettings();
    // Flow steps of the tick (GameFlow.cpp). False ends the tick before play.
    bool StartOfLevelStep();
    void AutoPauseStep();
    void TimeBarStep();
    void TimeTutorialStep();
    // The end of the level (state 2); false ends the animation task.
    bool EndOfLevelStep();
    bool IsCovered() const;
    void CloseDialogsAbove();
    void CloseEditorTry();
    void ClosePauseMenu();
    void RunScriptText(const std::string& text);
    void InitFlow(const TWindowStyle& style);
    void ShowWindow(TWindow* window, bool shown, bool onTop);
    void Refuse(const std::string& file, const std::string& fault);
    void AddPicture(const std::string& name);
    // Sound: the effects behind their half-second holders, the looping tick, the music and the jingles.
    void InitSound(const TWindowStyle& style);
    void SetTickSound(bool on);
    void EndMusic(const char* jingle);
    void Effect(const std::string& line);

    // Bonuses (GameBonus.cpp).
    void InitBonus();
    void InitBonusPanel(const TWindowStyle& style);
    void SetBonusReady(const std::string& name, bool ready);
    // A bonus command of the panel; false when the command is not one.
    bool UseBonus(const std::string& command);
    void EnterCursorMode(int mode);
    void Match2Step();
    // One tick of the falling covers and the flying trophies.
    void MoverStep();
    // The picture of a score trophy the player lacks, ready to fly; it flies when the score reaches it.
    void PrepareTrophy(int index, bool owned, const std::string& picture);
    void LaunchTrophy(int index);
    // An idle sprite of a pool (its animation over), or a new one from the animation file.
    std::shared_ptr<TAnimatedSprite> IdleSprite(std::vector<std::shared_ptr<TAnimatedSprite>>& pool,
                                                const std::shared_ptr<TAnimatedTexture>& animation);
    void PlaySprite(TAnimatedSprite& sprite, const std::string& function = "DoAnim");

    // Effects of play over the board (GameEffects.cpp): the spinning stars, floating scores, the combo burst
    // and the sparkles riding on the time bar and the match2 bar.
    void InitEffects();
    void EffectsStep();
    // The combo, the sparkles and the stars, in their places among the other sprites of PostDraw.
    void DrawEffects(const TDrawRecord& origin);

    TBoard mBoard;
    TLevelSettings mLevel;
    TPuzzleRules mRules;
    TBonusRules mBonus;
    bool mEditorMode = false;
    int mEditorLevel = -1;
    bool mRefused = false;
    bool mReturnedToMap = false;
    bool mSeeded = false;
    std::string mLevelList = "levels.xml";
    std::function<void(const std::string&)> mEffectListener;
    std::map<std::string, SThrottledSound> mEffects;
    std::shared_ptr<TSound> mTick;
    std::shared_ptr<TSoundInstance> mTickPlay;
    std::shared_ptr<TSound> mMusic;
    std::shared_ptr<TSoundInstance> mMusicPlay;

    // Flow.
    bool mDialogShown = false;
    bool mDescriptionAsked = false;
    bool mBallTutorialAsked = false;
    bool mActiveBallTutorialAsked = false;
    bool mTimeTutorialAsked = false;
    bool mTutorialBallShown = false;
    bool mTutorialActiveBallShown = false;
    bool mTutorialTimeShown = false;
    bool mTutorialPanelShown = false;
    bool mPanelTutorialAsked = false;
    bool mHasTrophy10 = false;
    bool mHasTrophy100 = false;
    bool mTickSoundOn = false;
    int mBonusesUsed = 0;
    int mTickCount = 0;
    int mEndTicks = 0;
    TWindow* mBackClouds = nullptr;
    TWindow* mCongratulations = nullptr;
    SGameLabel* mScores = nullptr;
    std::vector<SGameLabel*> mCounters;
    std::vector<int> mCounterColours;
    TImage* mTimeProgress = nullptr;
    TImage* mTimeProgressRed = nullptr;
    int mTimeBarHeight = 0;
    TImage* mApProgress = nullptr;
    int mApBarWidth = 0;

    // Bonus panel.
    bool mTutorialBonusPanelShown = false;
    std::array<int, 5> mPrices{};
    TImage* mMatch2Progress = nullptr;
    TWindow* mMatch2Area = nullptr;
    int mMatch2BarHeight = 0;
    TPoint mCursorPoint;
    bool mCursorPlaced = false;
    std::array<std::shared_ptr<TTexture>, 3> mCursors;
    std::shared_ptr<TAnimatedSprite> mBonusSprite;
    std::shared_ptr<TAnimatedTexture> mExplosionAnimation;
    std::shared_ptr<TAnimatedTexture> mBoltAnimation;
    std::vector<std::shared_ptr<TAnimatedSprite>> mExplosions;
    std::vector<std::shared_ptr<TAnimatedSprite>> mBolts;
    TSpriteMover mCoverMover;
    TTrophyMover mTrophyMover;
    // The pictures of the 100,000 and 1,000,000 point trophies, while they wait for their flight.
    std::array<std::shared_ptr<TSprite>, 2> mTrophyPictures;

    // Effects of play.
    SParticlePool mSparks;
    std::shared_ptr<TAnimatedTexture> mScoreAnimation;
    std::vector<std::shared_ptr<TAnimatedSprite>> mScoreSprites;
    std::shared_ptr<TAnimatedSprite> mComboSprite;
    std::shared_ptr<TAnimatedSprite> mTimeSparkle;
    std::shared_ptr<TAnimatedSprite> mMatch2Sparkle;
};
