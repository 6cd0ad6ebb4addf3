// The bonuses: what each store bonus does by its grade, the strike, the bonus balls and the match2 time.
#include "game/puzzle/BonusRules.h"

#include "game/GameApp.h"
#include "game/puzzle/Ball.h"
#include "game/puzzle/Board.h"
#include "game/puzzle/LevelSettings.h"
#include "game/puzzle/PuzzleHost.h"
#include "game/puzzle/PuzzleRules.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kBombSound = "audio/sfx/tnt.ogg";
constexpr const char* kLightningSound = "audio/sfx/flash.ogg";
constexpr const char* kTimeSound = "audio/sfx/addtime.ogg";
constexpr const char* kPlusSound = "audio/sfx/ap.ogg";

TPoint CentreOf(TPoint corner) {
    return TPoint{corner.x + SBall::kBallSize / 2, corner.y + SBall::kBallSize / 2};
}

} // namespace

TBonusRules::TBonusRules(TBoard& board, TPuzzleRules& rules, TLevelSettings& level, TPuzzleHost& host)
    : mBoard(board), mRules(rules), mLevel(level), mHost(host) {}

// Negative grades are stored as 0.
void TBonusRules::SetGrade(EStoreBonus bonus, int grade) {
    mGrades[static_cast<size_t>(bonus)] = std::max(grade, 0);
}

int TBonusRules::GetGrade(EStoreBonus bonus) const {
    return mGrades[static_cast<size_t>(bonus)];
}

int TBonusRules::PaintCount() const {
    return ByGrade(EStoreBonus::kPaint, 5, 10, 20);
}

int TBonusRules::ReleaseLimit() const {
    return ByGrade(EStoreBonus::kColorReleaser, 5, 8, 100);
}

float TBonusRules::BombFactor() const {
    return ByGrade(EStoreBonus::kBomb, 1.0f, 1.3f, 1.6f);
}

float TBonusRules::DelimeterShare() const {
    return ByGrade(EStoreBonus::kDelimeter, 0.3f, 0.5f, 0.75f);
}

int TBonusRules::Match2Ms() const {
    return ByGrade(EStoreBonus::kMatch2, 10000, 20000, 30000);
}

bool TBonusRules::IsOnBoard(const SBall* ball) {
    return ball->IsShown() && !ball->IsVanishing();
}

// Bonus balls and balls already of the colour are skipped, so every repaint changes a colour.
bool TBonusRules::CanRepaint(const SBall* ball, int colour) const {
    return IsOnBoard(ball) && !ball->IsBonus() && ball->GetKind() != colour;
}

// A repainted ball fades in again in its new colour.
void TBonusRules::Repaint(SBall* ball, int colour) {
    ball->SetKind(colour);
    ball->SetAlpha(0.0f);
    ball->SetAppearing(true);
    mRules.SetState(kStateFading);
}

// n is capped at the on-board non-bonus balls; balls already of the drawn colour can still leave
// fewer repaints. There are 3·shown random tries first, then a sweep in list order repaints what
// is still owed. Example: n = 10 with 6 such balls caps n at 6.
void TBonusRules::Paint(int n) {
    if (mRules.GetState() == kStateIdle)
        mRules.RequestRecheck();
    const auto& balls = mBoard.Balls();
    const int shown = static_cast<int>(std::count_if(
        balls.begin(), balls.end(), [](const SBall* ball) { return IsOnBoard(ball) && !ball->IsBonus(); }));
    n = std::min(n, shown);
    if (n <= 0 || balls.empty())
        return;
    const int colour = mRules.DrawColour(mRules.MainRandom());
    const int last = static_cast<int>(balls.size()) - 1;
    for (int attempt = 0; attempt < 3 * shown && n > 0; ++attempt) {
        SBall* ball = balls[static_cast<size_t>(mRules.MainRandom().RandomIntNoRepeat(0, last))];
        if (CanRepaint(ball, colour)) {
            Repaint(ball, colour);
            --n;
        }
    }
    for (SBall* ball : balls) {
        if (n <= 0)
            break;
        if (CanRepaint(ball, colour)) {
            Repaint(ball, colour);
            --n;
        }
    }
}

// The first `limit` on-board balls of the kind, in board order, are released. Dressed ones lose
// their cover before popping. A negative limit releases nothing and returns 0.
int TBonusRules::ReleaseColour(int kind, int limit) {
    std::vector<SBall*> ofKind;
    for (SBall* ball : mBoard.Balls())
        if (IsOnBoard(ball) && ball->GetKind() == kind)
            ofKind.push_back(ball);
    const int count = std::min(limit, static_cast<int>(ofKind.size()));
    // Each released ball floats up its own hundred, also before the level's first wave has scored anything.
    mRules.SetBallScores(kBonusBallScore);
    for (int i = 0; i < count; ++i) {
        SBall* ball = ofKind[static_cast<size_t>(i)];
        if (ball->IsDressed()) {
            mHost.DropCover(ball);
            ball->SetDressed(false);
        }
        mRules.PopBall(ball);
    }
    mRules.AddScore(kBonusBallScore * std::max(count, 0));
    return std::max(count, 0);
}

// Each side grows by half of width × factor. Example: a 40-wide ball with factor 1.0 grows by 20,
// giving an 80-wide square.
TRect TBonusRules::BlastSquare(const TRect& ball, float factor) {
    const int grow = static_cast<int>(static_cast<float>(ball.right - ball.left) * factor * 0.5f);
    return TRect{ball.left - grow, ball.top - grow, ball.right + grow, ball.bottom + grow};
}

// The bomb ball lies inside its own blast, so it is popped with the rest when on board. Hits are
// collected before any pop so that popping cannot change which balls count. The score counts every
// hit ball.
int TBonusRules::Bomb(SBall* ball, float factor) {
    mHost.PlayEffect(kBombSound);
    mHost.ShowExplosion(ball->GetCentre());
    const TRect blast = BlastSquare(ball->GetFrame(), factor);
    mRules.SetBallScores(kBonusBallScore);
    // The blast reaches what it touches: rectangles that share an edge count.
    auto reached = [&](const SBall* other) {
        const TRect r = other->GetFrame();
        return r.left <= blast.right && r.right >= blast.left && r.top <= blast.bottom && r.bottom >= blast.top;
    };
    std::vector<SBall*> hit;
    for (SBall* other : mBoard.Balls())
        if (IsOnBoard(other) && reached(other))
            hit.push_back(other);
    for (SBall* other : hit)
        mRules.PopBall(other);
    const int count = static_cast<int>(hit.size());
    mRules.AddScore(kBonusBallScore * count);
    return count;
}

void TBonusRules::ClearSelection() {
    for (SBall* ball : mSelection)
        ball->SetHighlighted(false);
    mSelection.clear();
}

// The earlier highlight is cleared first. m = n × share, truncated. The window is centred on the
// slot: on an open link it is pulled inside [0, n − m], and on a ring it wraps. Example: n = 10,
// share 0.5, slot 1: start −1, so a ring takes entries 9, 0, 1, 2, 3 and an open link takes 0–4.
void TBonusRules::DelimeterSelect(int k, int slot) {
    ClearSelection();
    if (k < 0 || k >= TBoard::kLinkCount)
        return;
    const TLink& link = mBoard.GetLink(k);
    // A ring lists its first ball again at the end; that entry counts.
    const int n = static_cast<int>(link.balls.size());
    const int m = static_cast<int>(static_cast<float>(n) * DelimeterShare());
    if (m < 1 || n == 0)
        return;
    int start = slot - m / 2;
    if (!link.closed)
        start = std::clamp(start, 0, n - m);
    for (int i = 0; i < m; ++i) {
        int entry = (start + i) % n;
        if (entry < 0)
            entry += n;
        SBall* ball = link.balls[static_cast<size_t>(entry)];
        ball->SetHighlighted(true);
        mSelection.push_back(ball);
    }
}

void TBonusRules::DelimeterApply() {
    mRules.SetBallScores(kBonusBallScore);
    std::vector<SBall*> selection;
    // Swapping empties mSelection before popping, so a later ClearSelection cannot touch the
    // popped balls.
    selection.swap(mSelection);
    for (SBall* ball : selection) {
        ball->SetHighlighted(false);
        mRules.PopBall(ball);
    }
}

// The score for n strikes (n capped at the on-board count) is added up front. A random draw counts
// only when PopBall reports a pop. The sweep after the draws pops whatever is still owed.
// mStrikePoints is not cleared here: the caller seeds it, so the bolts start from there.
void TBonusRules::Lightning(int n) {
    mHost.PlayEffect(kLightningSound);
    const auto& balls = mBoard.Balls();
    const int shown = static_cast<int>(std::count_if(balls.begin(), balls.end(), IsOnBoard));
    n = std::min(n, shown);
    mRules.SetBallScores(kBonusBallScore);
    mRules.AddScore(kBonusBallScore * std::max(n, 0));
    const int last = static_cast<int>(balls.size()) - 1;
    for (int draws = 0; n > 0 && draws <= 3 * shown; ++draws) {
        SBall* ball = balls[static_cast<size_t>(mRules.MainRandom().RandomIntNoRepeat(0, last))];
        if (ball->IsShown() && mRules.PopBall(ball)) {
            mStrikePoints.push_back(ball->GetCorner());
            --n;
        }
    }
    // Luck ran out: the rest strike down the list.
    for (SBall* ball : balls) {
        if (n <= 0)
            break;
        if (!IsOnBoard(ball))
            continue;
        mStrikePoints.push_back(ball->GetCorner());
        mRules.PopBall(ball);
        --n;
    }
    mRules.RequestSettle();
    DrawBolts();
}

// Bolts join consecutive strike points, centre to centre.
void TBonusRules::DrawBolts() {
    for (size_t i = 1; i < mStrikePoints.size(); ++i)
        mHost.ShowBolt(CentreOf(mStrikePoints[i - 1]), CentreOf(mStrikePoints[i]));
}

// Strike starts with no seed point and resets the action-point progress.
void TBonusRules::Strike() {
    mRules.SetApProgress(0);
    mStrikePoints.clear();
    Lightning(kStrikeCount);
}

bool TBonusRules::TriggerBonusBall(SBall* ball) {
    // A ball is refused while a drag is on, when it is hidden and not fully opaque, when it is not
    // a bonus ball, or when it has already fired. Any other kind is still marked and returns true.
    if (mRules.GetState() == kStateDragging || (!ball->IsShown() && ball->GetAlpha() < 1.0f) || !ball->IsBonus() ||
        ball->IsTriggered())
        return false;
    // Marked first: popping the ball below would set it off again.
    ball->SetTriggered(true);
    switch (ball->GetKind()) {
    case kBombBall:
        Bomb(ball, kBombBallFactor);
        break;
    case kLightningBall:
        mStrikePoints.assign(1, ball->GetCorner());
        mRules.PopBall(ball);
        Lightning(kLightningBallStrikes);
        break;
    case kUndressBall:
        mRules.PopBall(ball);
        UndressAll();
        break;
    case kTimeBall:
        mRules.PopBall(ball);
        // The new time is capped at the time limit, and a negative limit counts as 0.
        mRules.SetTimeLeft(std::min(mRules.GetTimeLeft() + kTimeBallMs, std::max(mRules.GetTimeLimit(), 0)));
        mHost.PlayEffect(kTimeSound);
        break;
    case kPlusBall:
        mRules.PopBall(ball);
        mRules.AddActionPoints(kPlusBallPoints);
        mHost.PlayEffect(kPlusSound);
        break;
    default:
        break;
    }
    mRules.RequestSettle();
    return true;
}

// Every ball ends undressed, but covers are dropped only for balls that had one.
void TBonusRules::UndressAll() {
    for (SBall* ball : mBoard.Balls()) {
        if (ball->IsDressed())
            mHost.DropCover(ball);
        ball->SetDressed(false);
    }
}

// Calling this again restarts the full time, even while match2 is running.
void TBonusRules::StartMatch2() {
    mMatch2Active = true;
    mMatch2Total = Match2Ms();
    mMatch2Remaining = mMatch2Total;
    mRules.SetMatchTwo(true);
    mRules.RequestRecheck();
}

void TBonusRules::Match2Step(int ms) {
    if (!mMatch2Active)
        return;
    mMatch2Remaining -= ms;
    // An overshooting step stops at 0 and switches match2 off once.
    if (mMatch2Remaining <= 0) {
        mMatch2Remaining = 0;
        mMatch2Active = false;
        mRules.SetMatchTwo(false);
    }
}

void TBonusRules::Reset() {
    ClearSelection();
    mStrikePoints.clear();
    mMatch2Active = false;
    mMatch2Remaining = 0;
    mRules.SetMatchTwo(false);
}
