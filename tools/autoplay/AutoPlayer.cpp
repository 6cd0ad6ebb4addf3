// The auto-player: move choice by looking one turn ahead, moves made with mouse events.
#include "tools/autoplay/AutoPlayer.h"

#include "game/puzzle/Ball.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/PuzzleProgress.h"
#include "window/MapStyleSource.h"
#include "window/WindowStyle.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// TickUntilStill gives up after this many ticks, which is 100 s of game time at the 20 ms tick.
constexpr int kTickLimit = 5000; // ticks a move may take to come to rest
constexpr int kTickMs = 20;      // the window's tick
// Added to mClockMs before each drag and each bonus click, so the transcript's timestamps leave a
// gap before every move.
constexpr int kPauseMs = 400;    // a replayed player's rest before each move
// Replay event kinds of the program's event pump.
constexpr int kLeftDown = 5, kLeftUp = 7, kMove = 8;

// Set as the puzzle progress only while the game initialises, so the game loads the chosen level.
// It ignores the level count and reports no scores.
class TLevelProgress : public TPuzzleProgress {
public:
    explicit TLevelProgress(int level) : mLevel(level) {}
    int GetCurLevel() override { return mLevel; }
    void SetLevelCount(int) override {}
    int GetScores() override { return 0; }

private:
    int mLevel;
};

// The colour on every slot (-1: none or a bonus ball) and the links as lists of slot numbers.
struct TSlotBoard {
    // Keyed by slot coordinates. A slot shared by two links gets one number, so turning one link
    // changes the colours the other link sees.
    std::map<std::pair<int, int>, int> slotOf;
    std::vector<int> colour;
    std::vector<std::vector<int>> links; // distinct slots in order
    // One flag per entry of links, in the same order.
    std::vector<bool> closed;

    explicit TSlotBoard(const TBoard& board) {
        for (const TLink& link : board.Links()) {
            std::vector<int> slots;
            // For a closed link, the final entry of its slot list is left out, so a list of 7
            // entries gives 6 slots.
            size_t count = link.slots.size() - (link.closed && !link.slots.empty() ? 1 : 0);
            for (size_t i = 0; i < count; ++i) {
                auto key = std::make_pair(link.slots[i].x, link.slots[i].y);
                // emplace adds a slot only the first time it is seen, so a shared slot keeps the
                // number and colour from the first link that reached it.
                auto [it, added] = slotOf.emplace(key, static_cast<int>(colour.size()));
                if (added) {
                    SBall* ball = board.ShownBallOn(link.slots[i]);
                    // Empty slots and bonus balls get -1, which Matches never counts.
                    colour.push_back(ball && ball->IsColour() ? ball->GetKind() : -1);
                }
                slots.push_back(it->second);
            }
            links.push_back(slots);
            closed.push_back(link.closed);
        }
    }
    // The colours after turning link k by shift slots.
    std::vector<int> Turned(int k, int shift) const {
        std::vector<int> after = colour;
        const auto& slots = links[k];
        int n = static_cast<int>(slots.size());
        for (int i = 0; i < n; ++i)
            after[slots[((i + shift) % n + n) % n]] = colour[slots[i]];
        return after;
    }
    // The colours that stand three in a row somewhere.
    std::vector<int> Matches(const std::vector<int>& colours) const {
        // Neighbours are rebuilt on each call: consecutive slots of every link, plus the two ends
        // of a closed link.
        std::vector<std::vector<int>> near(colours.size());
        for (size_t k = 0; k < links.size(); ++k) {
            const auto& s = links[k];
            for (size_t i = 0; i + 1 < s.size(); ++i) {
                near[s[i]].push_back(s[i + 1]);
                near[s[i + 1]].push_back(s[i]);
            }
            // With only two slots, the ends are already neighbours, so joining them again is
            // skipped.
            if (closed[k] && s.size() > 2) {
                near[s.back()].push_back(s.front());
                near[s.front()].push_back(s.back());
            }
        }
        std::vector<int> found;
        for (size_t x = 0; x < colours.size(); ++x) {
            if (colours[x] < 0)
                continue;
            // Counts distinct same-coloured neighbours. seen stops a neighbour from counting twice
            // when two links both join the same pair.
            int same = 0;
            std::vector<int> seen;
            for (int y : near[x])
                if (colours[y] == colours[x] && std::find(seen.begin(), seen.end(), y) == seen.end()) {
                    seen.push_back(y);
                    ++same;
                }
            // A slot with two same-coloured neighbours is the middle of a run of three or more, or
            // a point where two links meet. Each such slot adds its colour once, so a run of 3
            // adds one entry and a run of 4 adds two.
            if (same >= 2)
                found.push_back(colours[x]);
        }
        return found;
    }
};

} // namespace

TAutoPlayResult TAutoPlayer::Play(const std::string& levelList, int level, uint32_t seed, int maxMoves) {
    TAutoPlayResult result;
    // The random source and the clock are reset, so a game with the same seed makes the same
    // choices and the same transcript times.
    mRandom.Seed(seed);
    mClockMs = 0;
    TLevelProgress progress(level);
    SetPuzzleProgress(&progress);
    auto game = std::make_unique<TGame>();
    game->SetLevelList(levelList);
    // The second seed wraps modulo 2^32; seed 1 gives 2654435762.
    game->SetSeeds(seed, seed * 2654435761u + 1);
    TMapStyleSource source{{"x", 0}, {"y", 0}, {"w", 800}, {"h", 600}};
    game->Init(TWindowStyle(source));
    // Progress is cleared right after Init, before the local TLevelProgress goes out of scope.
    SetPuzzleProgress(nullptr);
    result.refused = game->IsRefused();
    for (const TLink& link : game->GetBoard().Links())
        result.links += link.IsEmpty() ? 0 : 1;
    result.slots = static_cast<int>(game->GetBoard().Balls().size());
    for (SBall* ball : game->GetBoard().Balls())
        result.dealt.push_back(ball->GetKind());
    // Board facts are filled in before this point, so a refused level still reports them.
    if (result.refused)
        return result;
    TPuzzleRules& rules = game->GetRules();
    // The board settles after the deal before the first move is chosen.
    TickUntilStill(*game, result);
    while (rules.GetState() != kStateOver && result.moves < maxMoves) {
        // A bonus click counts as one move. If the board does not come to rest within the tick
        // limit, play stops.
        if (ClickBonusBall(*game)) {
            ++result.moves;
            if (!TickUntilStill(*game, result))
                break;
            continue;
        }
        TMove move = ChooseMove(*game);
        // link < 0 means no link could be dragged. MakeMove fails when no ball of the link could
        // be picked up.
        if (move.link < 0 || !MakeMove(*game, move, result))
            break;
        ++result.moves;
        if (!TickUntilStill(*game, result))
            break;
    }
    // A win is declared on the tick after the last goal is met.
    for (int i = 0; i < 3 && rules.GetState() != kStateOver; ++i)
        Tick(*game, result);
    result.won = rules.IsWon();
    result.score = rules.GetScore();
    result.maxCombo = rules.GetMaxCombo();
    result.actionPoints = rules.GetLevelAp();
    return result;
}

TAutoPlayer::TMove TAutoPlayer::ChooseMove(TGame& game) {
    // A fresh snapshot is taken for each move, because the colours change after every turn.
    TSlotBoard slots(game.GetBoard());
    const TPuzzleRules& rules = game.GetRules();
    const TLevelSettings& level = game.GetLevel();
    std::vector<TMove> candidates;
    TMove best;
    for (int k = 0; k < static_cast<int>(slots.links.size()); ++k) {
        int n = static_cast<int>(slots.links[k].size());
        // Only a link with a ball that belongs to it first can be dragged.
        bool movable = false;
        // A ball counts as movable only when FindLinkOfBall names this link, so a ball at a
        // crossing owned by another link does not make this link draggable.
        for (SBall* ball : game.GetBoard().GetLink(k).balls)
            movable = movable || game.FindLinkOfBall(ball) == k;
        if (n < 2 || !movable)
            continue;
        // This covers each non-zero rotation once. With n = 6 the shifts are -2, -1, 1, 2 and 3.
        // With n = 5 they are -2, -1, 1 and 2.
        for (int shift = -(n - 1) / 2; shift <= n / 2; ++shift) {
            if (shift == 0)
                continue;
            TMove move{k, shift, 0};
            for (int colour : slots.Matches(slots.Turned(k, shift)))
                move.value += rules.GetPopped(colour) < level.goal[colour] ? 10 : 1;
            // Shorter drags first among equals.
            move.value = move.value * 16 - std::abs(shift);
            candidates.push_back(move);
            if (move.value > best.value)
                best = move;
        }
    }
    if (candidates.empty())
        return TMove{};
    if (best.value > 0)
        return best;
    // The random pick comes from mRandom, so the same seed makes the same pick.
    return candidates[mRandom.RandomInt(0, static_cast<int>(candidates.size()) - 1)];
}

bool TAutoPlayer::MakeMove(TGame& game, const TMove& move, TAutoPlayResult& result) {
    TBoard& board = game.GetBoard();
    const TLink& link = board.GetLink(move.link);
    // The first non-bonus ball that FindLinkOfBall assigns to this link is the one grabbed.
    SBall* held = nullptr;
    for (SBall* ball : link.balls)
        if (game.FindLinkOfBall(ball) == move.link && !ball->IsBonus()) {
            held = ball;
            break;
        }
    if (!held)
        return false;
    // The pointer grabs the ball's centre. Adding offset to a path point later puts the pointer
    // where it would be if the ball's corner stood on that point.
    TPoint grab{held->GetCorner().x + held->Width() / 2, held->GetCorner().y + held->Height() / 2};
    TPoint offset{grab.x - held->GetCorner().x, grab.y - held->GetCorner().y};
    mClockMs += kPauseMs;
    MouseMove(game, grab);
    MouseDown(game, grab);
    TPuzzleRules& rules = game.GetRules();
    // If the press did not pick up this ball, the move is abandoned.
    if (rules.GetHeldBall() != held)
        return false;
    int length = link.PathLength();
    int start = rules.GetHeldIndex();
    int distance = move.shift * TBoard::kStep;
    int step = distance > 0 ? 5 : -5;
    for (int done = 0; done != distance;) {
        // Steps of 5 path points, with the last step clamped. For a distance of 12, done goes 5,
        // 10, 12; for -12 it goes -5, -10, -12.
        done = std::abs(distance - done) <= 5 ? distance : done + step;
        TPoint target = link.path[((start + done) % length + length) % length];
        MouseMove(game, TPoint{target.x + offset.x, target.y + offset.y});
        // Up to four ticks let the held ball reach the target index. The drag continues even if it
        // has not.
        for (int i = 0; i < 4 && rules.GetHeldIndex() != ((start + done) % length + length) % length; ++i)
            Tick(game, result);
    }
    // The release point is taken from where the ball actually stands, not from the last target.
    TPoint end = held->GetCorner();
    MouseUp(game, TPoint{end.x + offset.x, end.y + offset.y});
    return true;
}

bool TAutoPlayer::ClickBonusBall(TGame& game) {
    for (SBall* ball : game.GetBoard().Balls()) {
        // Bonus balls that are hidden, already triggered or still fading in (alpha below 1) are
        // skipped.
        if (!ball->IsBonus() || !ball->IsShown() || ball->IsTriggered() || ball->GetAlpha() < 1.0f)
            continue;
        TPoint centre{ball->GetCorner().x + ball->Width() / 2, ball->GetCorner().y + ball->Height() / 2};
        mClockMs += kPauseMs;
        MouseMove(game, centre);
        MouseDown(game, centre);
        MouseUp(game, centre);
        // A ball that did nothing is left alone, so the player moves on instead of clicking it again.
        return ball->IsTriggered() || game.GetRules().GetState() != kStateIdle;
    }
    return false;
}

bool TAutoPlayer::TickUntilStill(TGame& game, TAutoPlayResult& result) {
    TPuzzleRules& rules = game.GetRules();
    for (int i = 0; i < kTickLimit; ++i) {
        // A finished game counts as still.
        if (rules.GetState() == kStateOver)
            return true;
        // Still means idle with no settle or recheck pending.
        if (rules.GetState() == kStateIdle && !rules.IsSettleRequested() && !rules.IsRecheckSet())
            return true;
        Tick(game, result);
    }
    // Runs out after kTickLimit ticks; Play then stops.
    return false;
}

void TAutoPlayer::MouseMove(TGame& game, TPoint at) {
    Record(kMove, at);
    game.OnMouseMove(at);
}

void TAutoPlayer::MouseDown(TGame& game, TPoint at) {
    Record(kLeftDown, at);
    game.OnMouseDown(at);
}

void TAutoPlayer::MouseUp(TGame& game, TPoint at) {
    Record(kLeftUp, at);
    game.OnMouseUp(at);
}

void TAutoPlayer::Tick(TGame& game, TAutoPlayResult& result) {
    game.OnAnimate();
    ++result.ticks;
    mClockMs += kTickMs;
}

void TAutoPlayer::Record(int kind, TPoint at) {
    // Each line is: clock, kind, 0, x, y, 0. The event is written before the game handles it.
    if (mTranscript)
        std::fprintf(mTranscript, "%d %d 0 %d %d 0\n", mClockMs, kind, at.x, at.y);
}
