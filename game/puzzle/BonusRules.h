// TBonusRules: the extra help on the board: the five store bonuses by the grade the player bought (paint,
// colour release, bomb, delimeter, match2), the action-point strike and the five bonus balls (bomb,
// lightning, undress, time, plus). It works on the board and the rules of play and reaches the window only
// through TPuzzleHost (sounds, explosions, bolts, falling covers).
#pragma once

#include "base/Types.h"

#include <array>
#include <vector>

class SBall;
class TBoard;
class TPuzzleHost;
class TPuzzleRules;
struct TLevelSettings;

// The store bonuses, in the order the store keeps their grades.
enum class EStoreBonus;

class TBonusRules {
public:
    // Bonus ball kinds.
    static constexpr int kBombBall = 6;
    static constexpr int kLightningBall = 7;
    static constexpr int kUndressBall = 8;
    static constexpr int kTimeBall = 9;
    static constexpr int kPlusBall = 10;
    // What the bonus balls do.
    static constexpr float kBombBallFactor = 1.3f;
    static constexpr int kLightningBallStrikes = 4;
    static constexpr int kTimeBallMs = 10000;
    static constexpr int kPlusBallPoints = 2;
    // The action-point strike.
    static constexpr int kStrikeCount = 10;
    // Points per ball a bonus pops or releases.
    static constexpr int kBonusBallScore = 100;
    // The width of the lightning bolt picture.
    static constexpr float kBoltLength = 260.0f;

    TBonusRules(TBoard& board, TPuzzleRules& rules, TLevelSettings& level, TPuzzleHost& host);

    // Grades bought in the store: 0 not owned, 1, 2, 3 and above.
    void SetGrade(EStoreBonus bonus, int grade);
    int GetGrade(EStoreBonus bonus) const;
    bool IsOwned(EStoreBonus bonus) const { return GetGrade(bonus) > 0; }
    // The value of a bonus for its grade: grade 1, grade 2, any other owned grade.
    template <typename T> T ByGrade(EStoreBonus bonus, T first, T second, T other) const {
        int grade = GetGrade(bonus);
        return grade == 1 ? first : grade == 2 ? second : other;
    }

    // The store bonuses at the current grades.
    int PaintCount() const;
    int ReleaseLimit() const;
    float BombFactor() const;
    float DelimeterShare() const;
    int Match2Ms() const;

    // Repaints up to n shown colour balls in one colour drawn from the level's list; no points.
    void Paint(int n);
    // Pops up to `limit` shown balls of a kind (covers drop first); 100 points each. Answers the count.
    int ReleaseColour(int kind, int limit);
    // Pops every ball the blast square reaches (the ball grown by its width × factor / 2 on every side,
    // edges touching count); 100 points each. Answers the count.
    int Bomb(SBall* ball, float factor);
    // The blast square of a ball's rectangle.
    static TRect BlastSquare(const TRect& ball, float factor);
    // Selects the stretch of a link around a slot that the delimeter would pop.
    void DelimeterSelect(int link, int slot);
    void ClearSelection();
    const std::vector<SBall*>& GetSelection() const { return mSelection; }
    // Pops the selected stretch; no points.
    void DelimeterApply();
    // Strikes up to n shown balls at random, 100 points each, and draws the bolts between them.
    void Lightning(int n);
    // The action-point strike: the collected points go into ten strikes.
    void Strike();
    const std::vector<TPoint>& GetStrikePoints() const { return mStrikePoints; }
    // Sets a bonus ball off; false while dragging, for a ball not on the board, for a colour ball, or for a
    // ball that already went off.
    bool TriggerBonusBall(SBall* ball);
    // Every dressed ball drops its cover.
    void UndressAll();

    // The match2 bonus: pairs match until its time runs out.
    void StartMatch2();
    // One 20 ms tick of the match2 time.
    void Match2Step(int ms);
    bool IsMatch2Active() const { return mMatch2Active; }
    int GetMatch2Remaining() const { return mMatch2Remaining; }
    int GetMatch2Total() const { return mMatch2Total; }
    // Off, as at the start of a level.
    void Reset();

private:
    // A shown ball that has not been popped yet.
    static bool IsOnBoard(const SBall* ball);
    void Repaint(SBall* ball, int colour);
    bool CanRepaint(const SBall* ball, int colour) const;
    void DrawBolts();

    TBoard& mBoard;
    TPuzzleRules& mRules;
    TLevelSettings& mLevel;
    TPuzzleHost& mHost;
    std::array<int, 5> mGrades{};
    std::vector<SBall*> mSelection;
    std::vector<TPoint> mStrikePoints;
    bool mMatch2Active = false;
    int mMatch2Remaining = 0;
    int mMatch2Total = 0;
};
