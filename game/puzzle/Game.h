// TGame: the window in which one level of the ring puzzle is played. It holds the board and the level's
// settings, loads the level, hands mouse input and its 20 ms tick to the rules of play, and carries out the
// effects the rules ask for. The level's on-screen flow (description, panels, bars, bonuses, the end of the
// level) builds on this window.
#pragma once

#include "core/window/Window.h"
#include "game/puzzle/Board.h"
#include "game/puzzle/LevelSettings.h"
#include "game/puzzle/PuzzleHost.h"
#include "game/puzzle/PuzzleRules.h"

#include <functional>
#include <string>

class SBall;
class TImage;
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
    // Style key "editormode"; starts the 20 ms tick and loads the level.
    void Init(const TWindowStyle& style) override;
    // One tick of play.
    bool OnAnimate() override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;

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
    const TLevelSettings& GetLevel() const { return mLevel; }
    // The settings of play may be changed after loading (the level editor, tools and tests).
    TLevelSettings& GetLevel() { return mLevel; }
    bool IsEditorMode() const { return mEditorMode; }
    bool IsRefused() const { return mRefused; }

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
    void TriggerBonus(SBall* ball) override;
    void OnVictory() override;
    void OnDefeat() override;

private:
    void Refuse(const std::string& file, const std::string& fault);
    void AddPicture(const std::string& name);
    void Effect(const std::string& line);

    TBoard mBoard;
    TLevelSettings mLevel;
    TPuzzleRules mRules;
    bool mEditorMode = false;
    bool mRefused = false;
    bool mReturnedToMap = false;
    bool mSeeded = false;
    std::string mLevelList = "levels.xml";
    std::function<void(const std::string&)> mEffectListener;
};
