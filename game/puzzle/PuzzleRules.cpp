// The rules of play: moves, matches, scoring, popping, fading, gravity, refill and the clock.
#include "game/puzzle/PuzzleRules.h"

#include "game/puzzle/Ball.h"
#include "game/puzzle/PuzzleHost.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kPopSound = "audio/sfx/pop.ogg";
constexpr const char* kComboSound = "audio/sfx/combo.ogg";
constexpr const char* kSuperComboSound = "audio/sfx/combo_super.ogg";
// Popped colour balls fly towards the bottom middle of the screen while they fade.
constexpr TPoint kFlyTarget{400, 650};

float Distance(TPoint a, TPoint b) {
    float dx = static_cast<float>(a.x - b.x), dy = static_cast<float>(a.y - b.y);
    return std::sqrt(dx * dx + dy * dy);
}

// An index wrapped once into [0, length).
int WrapOnce(int i, int length) {
    // Wraps only once, so i must lie within one length of the range: with length 90, -3 gives 87
    // and 92 gives 2.
    if (i < 0)
        return i + length;
    if (i >= length)
        return i - length;
    return i;
}

} // namespace

TPuzzleRules::TPuzzleRules(TBoard& board, TLevelSettings& level, TPuzzleHost& host)
    : mBoard(board), mLevel(level), mHost(host) {}

int TPuzzleRules::DrawColour(TPuzzleRandom& random) {
    int count = static_cast<int>(mLevel.colours.size());
    if (count == 0)
        return 0;
    // A one-colour list still draws from [0, 1]; both draws name its only colour.
    int index = random.RandomIntNoRepeat(0, count > 1 ? count - 1 : 1);
    // With one colour the range [0, 1] has two values, so the no-repeat draw alternates 0 and 1
    // and the modulo folds both to index 0.
    return mLevel.colours[index % count];
}

// Recolours found matches so the starting board loses them: from the second found ball on, every
// second or third ball gets a drawn colour, moved one place along the list when it would keep its
// own. Fewer than three found balls, or no colours, leave the board as it is.
void TPuzzleRules::BreakUpMatches() {
    TMatchResult found = mBoard.FindTriples();
    if (found.balls.size() < 3 || mLevel.colours.empty())
        return;
    int count = static_cast<int>(mLevel.colours.size());
    for (size_t i = 1; i < found.balls.size();) {
        SBall* ball = found.balls[i];
        int index = mMain.RandomIntNoRepeat(0, count > 1 ? count - 1 : 1) % count;
        if (mLevel.colours[index] == ball->GetKind())
            index = (index + 1) % count;
        ball->SetKind(mLevel.colours[index]);
        i += static_cast<size_t>(mMain.RandomIntNoRepeat(2, 3));
    }
}

// Begins in the fading state, so the first ticks run FadeStep; the score carries on from
// scoreBefore.
void TPuzzleRules::StartLevel(int scoreBefore) {
    mTimeLimit = mLevel.timeLimit;
    mTimeLeft = mTimeLimit;
    mScore = scoreBefore;
    mState = kStateFading;
    // A restarted level counts from nothing again.
    mPopped.fill(0);
    mBallScore.fill(0);
    mApProgress = 0;
    mLevelAp = 0;
    mCombo = 0;
    mMaxCombo = 0;
    mWon = false;
    mLost = false;
    mMatchTwo = false;
    mPendingMode = 0;
    mRecheck = false;
    mSettleRequested = false;
    mSettleCursor = 0;
    mMatched.clear();
    mHeldBall = nullptr;
    mHeldLink = -1;
}

// Hover, and the drag while a link is held.
void TPuzzleRules::OnMouseMove(TPoint point) {
    // Hover works only while idle or in the delimeter state with nothing held: every highlight is
    // cleared, then the first link whose path holds the hovered ball's corner is lit whole when
    // idle, or its slot is passed to the host in the delimeter state.
    if ((mState == kStateIdle || mState == kStateDelimeterCursor) && !mHeldBall) {
        for (SBall* ball : mBoard.Balls())
            ball->SetHighlighted(false);
        if (SBall* ball = mHost.BallAt(point)) {
            for (int k = 0; k < TBoard::kLinkCount; ++k) {
                const TLink& link = mBoard.GetLink(k);
                int j = TBoard::PathIndexOf(link, ball->GetCorner());
                if (j < 0)
                    continue;
                // On an open link j = 45 gives slot (45 - 9) / 18 = 2.
                int slot = link.closed ? j / TBoard::kStep : (j - TBoard::kHalfStep) / TBoard::kStep;
                if (mState == kStateIdle)
                    for (SBall* on : link.balls)
                        on->SetHighlighted(true);
                else
                    mHost.PickStretch(k, slot);
                break;
            }
        }
    }
    if (mState >= kStateColourCursor || mPendingMode != 0)
        mHost.MoveCursor(point);
    if (mState == kStateDragging && mHeldBall) {
        // A held link that lost its balls drops the hold; once released, the target Snap set is no
        // longer replaced by the pointer.
        if (mHeldLink < 0 || mBoard.GetLink(mHeldLink).balls.empty()) {
            mState = kStateIdle;
            mBoard.ReindexLinks();
            mHeldBall = nullptr;
        } else if (!mReleased) {
            mDragTarget = TPoint{point.x - mGrabOffset.x, point.y - mGrabOffset.y};
        }
    }
}

void TPuzzleRules::OnMouseDown(TPoint point) {
    if (mState == kStateOver)
        return;
    SBall* ball = mHost.BallAt(point);
    // A press while a ball is still held, in any state past fading, only returns to idle.
    if (mHeldBall && mState > kStateFading) {
        mState = kStateIdle;
        return;
    }
    if (mState >= kStateColourCursor) {
        if (ball)
            mHost.ApplyCursor(mState, ball);
        return;
    }
    if (!ball)
        return;
    // A click on a bonus ball sets it off instead of grabbing it; the ball remembers whether it went off.
    bool untriggeredBonus = ball->IsBonus() && !ball->IsTriggered();
    // Once a bonus ball is triggered, later clicks grab it like any other ball.
    if (untriggeredBonus)
        ball->SetTriggered(mHost.TriggerBonus(ball));
    else if (mState == kStateIdle && !mHeldBall)
        Grab(ball, point);
}

// The grab offset keeps the ball from jumping to the pointer: corner (100, 200) pressed at (112,
// 215) stores (12, 15), and each drag target is the pointer minus it. Whether the corner is a
// crossing is kept for TryLinkChange.
void TPuzzleRules::Grab(SBall* ball, TPoint point) {
    int link = mBoard.FindLinkOfBall(ball);
    if (link < 0)
        return;
    TPoint corner = ball->GetCorner();
    mHeldBall = ball;
    ball->SetSelected(true);
    mGrabOffset = TPoint{point.x - corner.x, point.y - corner.y};
    mReleased = false;
    mHasGrabCrossing = mBoard.Crossings().contains(corner);
    mGrabCrossing = mHasGrabCrossing ? corner : TPoint{};
    mHeldLink = link;
    mHeldIndex = ball->GetLinkIndex(link);
    mState = kStateDragging;
    mDragTarget = TPoint{point.x - mGrabOffset.x, point.y - mGrabOffset.y};
}

void TPuzzleRules::OnMouseUp(TPoint point) {
    if (mHeldBall)
        mHeldBall->SetSelected(false);
    if (mState == kStateIdle || mState == kStateDragging)
        Snap();
}

// Chooses the slot arrangement the held link glides to when it is let go.
void TPuzzleRules::Snap(bool checkMatches) {
    if (mHeldLink < 0 || !mHeldBall) {
        mState = kStateIdle;
        mHeldBall = nullptr;
        return;
    }
    const TLink& link = mBoard.GetLink(mHeldLink);
    if (link.balls.empty() || link.path.empty()) {
        mState = kStateIdle;
        mHeldLink = -1;
        mBoard.ReindexLinks();
        mHeldBall = nullptr;
        return;
    }
    // How far the held ball stands past the slot before it (slots of an open link lie at 18·s + 9).
    int r = (mHeldIndex + (link.closed ? 0 : TBoard::kHalfStep)) % TBoard::kStep;
    if (r == 0) {
        mState = kStateIdle;
        mHeldLink = -1;
        mBoard.ReindexLinks();
        mHeldBall = nullptr;
        if (checkMatches)
            CheckMatches();
        return;
    }
    int last = link.PathLength() - 1;
    int target;
    // Halfway decides the way: on a ring at index 40, r = 4 glides back to 36, while at 50, r = 14
    // glides on to 54; on an open link at 40, r = 13 glides to 45. Targets past either end wrap to
    // the other end.
    if (r < TBoard::kHalfStep) {
        target = mHeldIndex - r;
        if (target < 0)
            target = last;
    } else {
        target = mHeldIndex - r + TBoard::kStep;
        if (target > last)
            target = 0;
    }
    // The link is not moved here: DragStep glides it to the target and calls EndMove once it no
    // longer moves.
    mState = kStateDragging;
    mReleased = true;
    mDragTarget = link.path[target];
}

// Searches the wrapped path points from window before the held index to one short of window after
// it for the one nearest the target, and moves the whole link by the difference. A best distance
// starting at 1000 leaves the link still when every point is farther. Only the held point and
// those after it can reach the grab crossing.
void TPuzzleRules::DragStep(TPoint target, int window) {
    if (!mHeldBall || mHeldLink < 0 || mBoard.GetLink(mHeldLink).path.empty()) {
        mState = kStateIdle;
        return;
    }
    const TLink& link = mBoard.GetLink(mHeldLink);
    int length = link.PathLength();
    int c = mHeldIndex;
    float best = 1000.0f;
    int bestIndex = -1;
    bool atCrossing = false;
    for (int i = c - window; i < c + window; ++i) {
        int j = WrapOnce(i, length);
        float d = Distance(target, link.path[j]);
        if (d < best) {
            best = d;
            bestIndex = j;
        }
        if (i >= c && mHasGrabCrossing && link.path[j] == mGrabCrossing)
            atCrossing = true;
    }
    // mChangingLink keeps the DragStep run inside TryLinkChange from changing link again.
    if (atCrossing && !mChangingLink && TryLinkChange(target, best))
        return;
    int d = bestIndex < 0 ? c : bestIndex;
    if (d != c)
        MoveHeldLink(d - c);
    else if (mReleased)
        EndMove();
}

// At the crossing the held ball stood on when grabbed, the drag passes to another link through it when that
// link's path comes strictly nearer to the target.
bool TPuzzleRules::TryLinkChange(TPoint target, float bestDistance) {
    auto entry = mBoard.Crossings().find(mGrabCrossing);
    if (entry == mBoard.Crossings().end())
        return false;
    float nearest = bestDistance;
    int toLink = -1, toIndex = -1, crossingIndex = -1;
    // Every other link through the crossing is searched in a window around its crossing index, the
    // crossing itself left out, for a point strictly nearer than the best on the held link.
    for (int k : entry->second) {
        if (k == mHeldLink)
            continue;
        const TLink& other = mBoard.GetLink(k);
        int m = TBoard::PathIndexOf(other, mGrabCrossing);
        if (m < 0)
            continue;
        int length = other.PathLength();
        for (int q = m - kDragWindow; q < m + kDragWindow; ++q) {
            if (q == m)
                continue;
            int j = WrapOnce(q, length);
            float d = Distance(target, other.path[j]);
            if (d < nearest) {
                nearest = d;
                toLink = k;
                toIndex = j;
                crossingIndex = m;
            }
        }
    }
    if (toLink < 0)
        return false;
    // The old link lands on its slots (without a match check: the move goes on), then the new one is held.
    SBall* held = mHeldBall;
    mChangingLink = true;
    Snap(false);
    mReleased = false;
    // Runs one step of the old link's glide before the hold passes on.
    if (mState == kStateDragging && mHeldBall)
        DragStep(mDragTarget, kDragWindow);
    else
        mState = kStateDragging;
    mChangingLink = false;
    mBoard.ReindexLinks();
    mHeldBall = held;
    // The new link is held at the crossing and then moved to the chosen point: crossing index 72
    // and chosen index 75 move it by 3.
    mHeldLink = toLink;
    mHeldIndex = crossingIndex;
    held->SetLinkIndex(toLink, crossingIndex);
    if (toIndex != crossingIndex)
        MoveHeldLink(toIndex - crossingIndex);
    return true;
}

// Moves the held ball by delta path points and every other ball of its link with it.
void TPuzzleRules::MoveHeldLink(int delta) {
    TLink& link = mBoard.GetLink(mHeldLink);
    int length = link.PathLength();
    // On an open link a ball within 9 points of either end fades with its distance into that
    // stretch: index 0 gives alpha 0, index 4 about 0.44, index length - 1 about 0.11, and points
    // between keep full alpha. Rings never fade.
    auto fade = [&](SBall* ball, int index) {
        if (link.closed)
            return;
        int g = -1;
        if (index < TBoard::kHalfStep)
            g = TBoard::kHalfStep - index;
        else if (index >= length - TBoard::kHalfStep)
            g = index - (length - TBoard::kHalfStep);
        ball->SetAlpha(g < 0 ? 1.0f : 1.0f - 2.0f * static_cast<float>(g) / 18.0f);
    };
    int d = WrapOnce(mHeldIndex + delta, length);
    // The placed flags mark the held ball as already moved so the loop below skips it; other balls
    // wrap with a full modulo, so any delta lands on the path.
    for (SBall* ball : link.balls)
        ball->SetPlaced(false);
    mHeldBall->SetCorner(link.path[d]);
    mHeldBall->SetLinkIndex(mHeldLink, d);
    mHeldBall->SetPlaced(true);
    fade(mHeldBall, d);
    mHeldIndex = d;
    for (SBall* ball : link.balls) {
        if (ball->IsPlaced())
            continue;
        ball->SetPlaced(true);
        int index = (ball->GetLinkIndex(mHeldLink) + delta) % length;
        if (index < 0)
            index += length;
        ball->SetCorner(link.path[index]);
        ball->SetLinkIndex(mHeldLink, index);
        fade(ball, index);
    }
}

void TPuzzleRules::EndMove() {
    mState = kStateIdle;
    mHeldLink = -1;
    mBoard.ReindexLinks();
    mHeldBall = nullptr;
    CheckMatches();
}

// Runs only once started and while idle or dragging. Action point progress grows from fresh
// triples only outside two-match mode.
void TPuzzleRules::CheckMatches() {
    if (!mStarted || (mState != kStateIdle && mState != kStateDragging))
        return;
    mRecheck = false;
    TMatchResult found = mMatchTwo ? mBoard.FindPairs() : mBoard.FindTriples();
    mMatched = found.balls;
    if (!mMatchTwo) {
        mApProgress += found.freshTriples;
        mLevelAp += found.freshTriples;
    }
    if (found.allDressedPattern)
        mRecheck = true;
    if (mMatched.empty()) {
        EndChain();
        return;
    }
    std::array<int, 6> perColour{};
    // The matched balls index a six-entry array, so they must be colours 0 to 5.
    for (SBall* ball : mMatched)
        ++perColour[ball->GetKind()];
    int colours = 0;
    for (int c = 0; c < 6; ++c) {
        int a = perColour[c];
        if (a == 0) {
            mBallScore[c] = 0;
            continue;
        }
        // Three or fewer balls of a colour give 100 each, four give 600, five or more 250 each: 3,
        // 4 and 5 balls give 300, 600 and 1250, floating 100, 150 and 250 per ball.
        int points = a <= 3 ? 100 * a : a == 4 ? 600 : 250 * a;
        mScore += points;
        mBallScore[c] = std::min(points / a, 250);
        ++colours;
    }
    // Each extra colour in a wave adds one to the combo and every wave adds one more, so a
    // two-colour wave adds 2.
    if (colours > 1)
        mCombo += colours - 1;
    for (SBall* ball : mMatched)
        PopBall(ball);
    mCombo += 1;
    mSettleRequested = false;
    for (TLink& link : mBoard.Links()) {
        // A link whose every ball was matched is marked for SettleStep to refill; a link with no
        // balls is never marked.
        link.cleared = !link.balls.empty() && std::all_of(link.balls.begin(), link.balls.end(), [&](SBall* ball) {
            return std::find(mMatched.begin(), mMatched.end(), ball) != mMatched.end();
        });
    }
}

// A search that finds nothing ends the chain of waves: a combo of two or more is shown and heard.
void TPuzzleRules::EndChain() {
    mMaxCombo = std::max(mMaxCombo, mCombo);
    if (mCombo > 1) {
        // The shown combo is capped at kMaxCombo, and reaching the cap plays the super combo
        // sound.
        int combo = std::min(mCombo, kMaxCombo);
        mHost.ShowCombo(combo);
        mHost.PlayEffect(combo == kMaxCombo ? kSuperComboSound : kComboSound);
    }
    mCombo = 0;
}

bool TPuzzleRules::PopBall(SBall* ball) {
    // Balls already fading out or vanishing are left alone, and a nested pop of the same ball
    // (through TriggerBonus) returns false at once.
    if ((!ball->IsShown() && ball->GetAlpha() < 1.0f) || ball->IsVanishing())
        return false;
    if (std::find(mPopGuard.begin(), mPopGuard.end(), ball) != mPopGuard.end())
        return false;
    mPopGuard.push_back(ball);
    mHost.PlayEffect(kPopSound);
    mHost.StartSparks(ball->GetCentre());
    if (ball->IsColour())
        mHost.ShowBallScore(ball->GetCentre(), mBallScore[ball->GetKind()]);
    if (ball->IsBonus())
        mHost.TriggerBonus(ball);
    bool popped = false;
    // A dressed ball only loses its cover: it stays, is not counted and answers false. An
    // undressed one counts towards its goal and starts to fade from 0.95.
    if (ball->IsDressed()) {
        mHost.DropCover(ball);
        ball->SetDressed(false);
    } else {
        int kind = ball->GetKind();
        if (kind >= 0 && kind < static_cast<int>(mPopped.size()))
            ++mPopped[kind];
        mHost.RaiseBall(ball);
        ball->SetAlpha(0.95f);
        ball->SetAppearing(false);
        mState = kStateFading;
        mHost.UpdateCounters();
        popped = true;
    }
    std::erase(mPopGuard, ball);
    return popped;
}

// Balls with alpha in [0, 1) change: appearing ones rise to 1, the others sink to 0 and are then
// hidden off the board. A fading colour ball is pulled towards kFlyTarget by (1 - alpha) tenths of
// the way: at alpha 0.5 a corner at (300, 250) moves by (5, 20). When nothing changed, settling
// begins.
void TPuzzleRules::FadeStep(float step) {
    bool changed = false;
    for (SBall* ball : mBoard.Balls()) {
        float a = ball->GetAlpha();
        if (a < 0.0f || a >= 1.0f)
            continue;
        if (ball->IsAppearing()) {
            ball->SetAlpha(std::min(a + step, 1.0f));
            changed = true;
        } else if (a > 0.0f) {
            a = std::max(a - step, 0.0f);
            ball->SetAlpha(a);
            changed = true;
            if (a <= 0.0f) {
                ball->Show(false);
                ball->SetCorner(SBall::kOffBoard);
            } else if (ball->IsColour()) {
                TPoint c = ball->GetCorner();
                float pull = (1.0f - a) * 0.1f;
                ball->MoveBy(static_cast<int>(static_cast<float>(kFlyTarget.x - c.x) * pull),
                             static_cast<int>(static_cast<float>(kFlyTarget.y - c.y) * pull));
            }
        }
    }
    if (changed)
        return;
    mSettleRequested = true;
    if (mSettleCursor < 0 || mSettleCursor > 9)
        mSettleCursor = 0;
    mState = kStateSettling;
    if (!mWon)
        CheckVictory();
}

void TPuzzleRules::SettleStep(int probes) {
    // Each call handles at most one link with balls: empty links are skipped, and a cleared one
    // with slots is refilled and ends the call. A link whose balls no longer move is refilled and
    // the cursor moves on.
    for (;;) {
        if (mSettleCursor < 0 || mSettleCursor >= TBoard::kLinkCount) {
            // The pass is over: the board is idle again, and a wave the refill made possible is searched.
            mSettleCursor = 0;
            mState = kStateIdle;
            if (mRecheck)
                CheckMatches();
            CheckVictory();
            return;
        }
        TLink& link = mBoard.GetLink(mSettleCursor);
        if (!link.balls.empty())
            break;
        if (link.cleared && !link.IsEmpty()) {
            Refill(mSettleCursor);
            link.cleared = false;
            ++mSettleCursor;
            mBoard.ReindexLinks();
            return;
        }
        ++mSettleCursor;
    }
    bool moved = false;
    SettleLink(mSettleCursor, moved, probes);
    if (moved)
        return;
    Refill(mSettleCursor);
    mBoard.GetLink(mSettleCursor).cleared = false;
    ++mSettleCursor;
    mBoard.ReindexLinks();
}

// One gravity pass over a link: each shown ball probes ahead and slides up to `probes` points towards the
// next ball or the bottom, stopping one slot short of it.
void TPuzzleRules::SettleLink(int k, bool& moved, int probes) {
    TLink& link = mBoard.GetLink(k);
    int length = link.PathLength();
    if (length == 0)
        return;
    bool ring = link.closed;
    // A ring's last path point repeats its first, so it folds to 0.
    auto wrap = [&](int i) {
        i %= length;
        if (i < 0)
            i += length;
        if (ring && i == length - 1)
            i = 0;
        return i;
    };
    std::vector<char> occupied(length, 0);
    for (SBall* ball : link.balls) {
        // Hidden balls count as placed, so only shown balls slide and mark their path points as
        // taken; an index equal to the length counts as 0.
        ball->SetPlaced(!ball->IsShown());
        if (ball->IsShown()) {
            int x = ball->GetLinkIndex(k);
            occupied[x == length ? 0 : std::clamp(x, 0, length - 1)] = 1;
        }
    }
    for (SBall* ball : link.balls) {
        if (ball->IsPlaced())
            continue;
        ball->SetPlaced(true);
        int x = ball->GetLinkIndex(k);
        if (x == length)
            x = 0;
        if (x < 0 || x >= static_cast<int>(link.gravity.size()))
            continue;
        int g = link.gravity[x];
        if (g == 0)
            continue;
        // Probing starts one slot ahead of the ball and stops at a taken point, one slot past the
        // bottom, or on a ring sliding backwards at the bottom itself; the ball lands one slot
        // behind the point reached. With g = +1, the ball at 27, the next at 50 and at least 5
        // probes, probes run from 45, stop at 50 after passing 5, and the ball moves to 32.
        int stop = wrap(link.bottom + TBoard::kStep * g);
        int start = x + TBoard::kStep * g;
        int reached = -1;
        int passed = 0;
        for (int j = 0; j <= probes; ++j) {
            int probe = wrap(start + j * g);
            reached = probe;
            if (occupied[probe] || probe == stop || (ring && g == -1 && probe == link.bottom))
                break;
            ++passed;
        }
        if (passed == 0)
            continue;
        int index = wrap(reached - TBoard::kStep * g);
        if (index != x)
            moved = true;
        ball->SetCorner(link.path[index]);
        ball->SetLinkIndex(k, index);
    }
}

void TPuzzleRules::Refill(int k) {
    TLink& link = mBoard.GetLink(k);
    bool refilled = false;
    // Each slot without a shown ball takes the first hidden ball of the board; when none is left
    // the rest stay empty. The host hears of the first refill only once.
    for (TPoint slot : link.slots) {
        if (mBoard.ShownBallOn(slot))
            continue;
        auto hidden = std::find_if(mBoard.Balls().begin(), mBoard.Balls().end(),
                                   [](const SBall* ball) { return !ball->IsShown(); });
        if (hidden == mBoard.Balls().end())
            break;
        SBall* ball = *hidden;
        ball->SetCorner(slot);
        Respawn(ball);
        ball->SetAppearing(true);
        mState = kStateFading;
        mRecheck = true;
        refilled = true;
    }
    if (refilled && !mRefilledOnce) {
        mRefilledOnce = true;
        mHost.OnFirstRefill();
    }
}

int TPuzzleRules::ShownOfColour(int colour) const {
    int count = 0;
    // Hidden, vanishing or fully faded balls are not counted.
    for (const SBall* ball : mBoard.Balls())
        if (ball->IsShown() && !ball->IsVanishing() && ball->GetAlpha() > 0.0f && ball->GetKind() == colour)
            ++count;
    return count;
}

void TPuzzleRules::Respawn(SBall* ball) {
    ball->Show(true);
    ball->SetAlpha(0.0f);
    ball->SetTriggered(false);
    // Every third refilled ball helps a level with a single goal colour that has almost vanished.
    mRespawnCounter = mRespawnCounter % 3 + 1;
    int forced = -1;
    if (mRespawnCounter == 3) {
        int goals = 0, only = -1;
        for (int c = 0; c < 6; ++c)
            if (mLevel.goal[c] >= 1) {
                ++goals;
                only = c;
            }
        if (goals == 1 && ShownOfColour(only) < 3)
            forced = only;
    }
    // Kinds 6 to 10 are tried in order and the first hit wins: odds n hit with chance 1 in n + 1
    // (odds 20: 1 in 21), and odds of 0 or 1 never hit. A bonus ball returns before the wear draw,
    // keeping its dressed flag.
    for (int kind = 6; kind <= 10; ++kind) {
        int odds = mLevel.bonusOdds[kind];
        if (odds > 1 && mBonus.RandomInt(0, odds) == 1) {
            ball->SetKind(kind);
            if (!mActiveBallSeen) {
                mActiveBallSeen = true;
                mActiveBallCorner = ball->GetCorner();
            }
            return;
        }
    }
    ball->SetKind(forced >= 0 ? forced : DrawColour(mRefill));
    if (!mLevel.wear.empty()) {
        // Wear odds of 0 never dress, as RandomInt(0, 0) is 0; odds n dress 1 ball in n + 1.
        // Without wear images the dressed flag stays as it was.
        if (mBonus.RandomInt(0, mLevel.wearOdds) == 1) {
            int last = static_cast<int>(mLevel.wear.size()) - 1;
            ball->SetWearImage(mLevel.wear[mBonus.RandomInt(0, last)]);
            ball->SetDressed(true);
        } else {
            ball->SetDressed(false);
        }
    }
}

void TPuzzleRules::CheckVictory() {
    if (mEditorMode)
        return;
    // A colour with goal 0 is always met; editor mode never wins.
    bool won = true;
    for (int c = 0; c < 6; ++c)
        if (mPopped[c] < mLevel.goal[c])
            won = false;
    mWon = won;
}

void TPuzzleRules::ScanAndClock() {
    // While idle or in a cursor state, any hidden ball asks for a settle pass and a board without
    // one ends the combo. The clock loses kTickMs per call down to 0, stopping only once a won
    // level is over.
    if ((mState == kStateIdle || mState >= kStateColourCursor) && !mSettleRequested) {
        bool anyHidden = std::any_of(mBoard.Balls().begin(), mBoard.Balls().end(),
                                     [](const SBall* ball) { return !ball->IsShown(); });
        if (anyHidden)
            mSettleRequested = true;
        else
            mCombo = 0;
    }
    if (!(mState == kStateOver && mWon))
        mTimeLeft = std::max(mTimeLeft - kTickMs, 0);
}

void TPuzzleRules::RecheckStep() {
    if (mRecheck)
        CheckMatches();
}

void TPuzzleRules::OutcomeStep() {
    // Running out of time while idle or dragging gets one last victory check before a defeat.
    if (mTimeLeft <= 0 && (mState == kStateIdle || mState == kStateDragging)) {
        if (!mEditorMode)
            CheckVictory();
        if (!mWon)
            Defeat();
    }
    // A requested settle pass starts only from an idle board with the cursor not between 1 and 9.
    if (mState == kStateIdle && mSettleRequested && (mSettleCursor <= 0 || mSettleCursor > 9)) {
        mSettleRequested = false;
        mSettleCursor = 0;
        mState = kStateSettling;
        if (!mWon)
            CheckVictory();
    }
    if (mState == kStateIdle && mPendingMode != 0) {
        mState = mPendingMode;
        mPendingMode = 0;
    }
}

void TPuzzleRules::StateStep() {
    // A win pre-empts every other state, and kStateOver makes Victory run once.
    if (mWon && mState != kStateOver) {
        Victory();
        return;
    }
    switch (mState) {
    case kStateFading:
        FadeStep(kFadeStep);
        break;
    case kStateSettling:
        SettleStep(kSettleProbes);
        break;
    case kStateDragging:
        if (mHeldBall)
            DragStep(mDragTarget, kDragWindow);
        else
            mState = kStateIdle;
        break;
    default:
        break;
    }
}

void TPuzzleRules::Tick() {
    // The clock runs before OutcomeStep, so the tick that takes time to 0 also judges it, and a
    // win found before StateStep ends the level in the same tick.
    ScanAndClock();
    RecheckStep();
    OutcomeStep();
    StateStep();
}

void TPuzzleRules::Victory() {
    mState = kStateOver;
    mHost.OnVictory();
}

void TPuzzleRules::Defeat() {
    // Only a defeat sets mLost; OutcomeStep acts only while idle or dragging, so once the state is
    // over this is not called again.
    mLost = true;
    mState = kStateOver;
    mHost.OnDefeat();
}
