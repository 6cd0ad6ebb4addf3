// The board's geometry, re-indexing and match searches.
#include "game/puzzle/Board.h"

#include "game/puzzle/Ball.h"

#include <algorithm>
#include <unordered_map>

namespace {

// A ball that can take part in a match: a shown colour ball that is not fading out.
bool CanMatch(const SBall* ball) {
    return ball->IsColour() && ball->IsShown() && !ball->IsVanishing();
}

// Packs x into the upper 32 bits and y, taken as unsigned, into the lower 32, so two points with
// the same coordinates always land in the same bucket.
struct TPointHash {
    size_t operator()(TPoint p) const {
        return std::hash<long long>()((static_cast<long long>(p.x) << 32) ^ static_cast<unsigned>(p.y));
    }
};

} // namespace

bool TMatchResult::Contains(const SBall* ball) const {
    return std::find(balls.begin(), balls.end(), ball) != balls.end();
}

// Each link goes back to its default state and the ball and crossing lists are emptied; the board
// holds only raw pointers, so the balls themselves are not destroyed here.
void TBoard::Clear() {
    for (TLink& link : mLinks)
        link = TLink{};
    mBalls.clear();
    mCrossings.clear();
}

// A ball's board index is its position in mBalls; Neighbours, FindTriples and FindPairs index
// their per-ball vectors by it, so balls must come in through here.
void TBoard::AddBall(SBall* ball) {
    ball->SetBoardIndex(static_cast<int>(mBalls.size()));
    mBalls.push_back(ball);
}

// Each step is cut into 18 truncated points k = 0..17, so q itself never appears. Example: p = (0,
// 0), q = (36, 0) gives dx = 2 and x = 0, 2, … 34.
void TBoard::AppendStep(std::vector<TPoint>& path, TPoint p, TPoint q) {
    float dx = static_cast<float>(q.x - p.x) / 18.0f;
    float dy = static_cast<float>(q.y - p.y) / 18.0f;
    for (int k = 0; k < kStep; ++k)
        path.push_back(TPoint{p.x + static_cast<int>(dx * static_cast<float>(k)),
                              p.y + static_cast<int>(dy * static_cast<float>(k))});
}

// Each gap between consecutive slots adds 18 points. For an open link of 3 slots, that gives 36
// inner points, then 9 lead-in points and 9 run-out points, 54 in all. Slot s then sits at path
// index 9 + 18·s.
void TBoard::BuildLinkGeometry(int k, bool closed) {
    TLink& link = mLinks[k];
    link.path.clear();
    link.gravity.clear();
    link.closed = closed;
    for (size_t i = 1; i < link.slots.size(); ++i)
        AppendStep(link.path, link.slots[i - 1], link.slots[i]);
    if (link.slots.empty())
        return;
    // Two path points are needed to take the step direction at each end, so this needs at least
    // two slots.
    if (!closed && link.path.size() >= 2) {
        // An open link leads in with 9 points before its first slot and runs out 9 points past its last.
        const std::vector<TPoint>& inner = link.path;
        TPoint d0{inner[1].x - inner[0].x, inner[1].y - inner[0].y};
        TPoint d1{inner.back().x - inner[inner.size() - 2].x, inner.back().y - inner[inner.size() - 2].y};
        std::vector<TPoint> path;
        path.reserve(inner.size() + kStep);
        // (18·d0)/2 is exactly 9·d0. With the 8 pushes below, the lead-in has 9 points, the last
        // of them one step before inner[0].
        TPoint p{inner[0].x - (kStep * d0.x) / 2, inner[0].y - (kStep * d0.y) / 2};
        path.push_back(p);
        for (int i = 0; i < 8; ++i) {
            p = TPoint{p.x + d0.x, p.y + d0.y};
            path.push_back(p);
        }
        path.insert(path.end(), inner.begin(), inner.end());
        // AppendStep leaves out the last slot, so it is pushed here before the 8 run-out points.
        p = link.slots.back();
        path.push_back(p);
        for (int i = 0; i < 8; ++i) {
            p = TPoint{p.x + d1.x, p.y + d1.y};
            path.push_back(p);
        }
        link.path = std::move(path);
        // This assumes balls[s] stands on slot s, which is lead-in 9 + 18·s on the extended path.
        for (size_t s = 0; s < link.balls.size(); ++s)
            link.balls[s]->SetLinkIndex(k, static_cast<int>(s) * kStep + kHalfStep);
    }
    if (closed)
        BuildRingGravity(link);
    else
        BuildOpenGravity(link);
}

// The highest slot (smallest y) and the lowest slot (largest y) are found, first index winning
// ties, so a ring's repeated first slot never wins over slot 0. Each point gets a direction that
// carries it away from the top at t and towards the bottom at m, where it gets 0. Example: t = 36,
// m = 0: index 10 gets −1 (back to 0), and index 50 gets +1 (on past t).
void TBoard::BuildRingGravity(TLink& link) {
    size_t top = 0, low = 0;
    for (size_t i = 1; i < link.slots.size(); ++i) {
        if (link.slots[i].y < link.slots[top].y)
            top = i;
        if (link.slots[i].y > link.slots[low].y)
            low = i;
    }
    int t = kStep * static_cast<int>(top), m = kStep * static_cast<int>(low);
    int n = link.PathLength();
    link.gravity.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        if (t >= m)
            link.gravity[i] = i < m ? 1 : i == m ? 0 : i < t ? -1 : 1;
        else
            link.gravity[i] = i < t ? -1 : i < m ? 1 : i == m ? 0 : -1;
    }
    link.bottom = m;
}

// The y values at the first slot (index 9) and the last slot are compared. If the first slot is
// higher, the link runs forward: 9 zeros for the lead-in, then +1 from the first slot up to just
// before the last one, which is 0 and is the bottom. Otherwise, equal heights included, it runs
// backwards to the first slot.
void TBoard::BuildOpenGravity(TLink& link) {
    int n = static_cast<int>(link.slots.size());
    int firstY = link.path[kHalfStep].y;
    int lastY = link.path[kStep * (n - 1) + kHalfStep].y;
    if (firstY < lastY) {
        link.gravity.assign(kHalfStep, 0);
        link.gravity.insert(link.gravity.end(), kStep * n - kStep, 1);
        link.gravity.insert(link.gravity.end(), 19, 0);
        link.bottom = kStep * (n - 1) + kHalfStep;
    } else {
        link.gravity.assign(kHalfStep + 1, 0);
        link.gravity.insert(link.gravity.end(), kStep * n - 1, -1);
        link.gravity.insert(link.gravity.end(), kHalfStep, 0);
        link.bottom = kHalfStep;
    }
}

void TBoard::BuildCrossings(const std::vector<TPoint>& listedSlots) {
    mCrossings.clear();
    // Every slot position → the links through it (ascending), and each link's first index of each position: one
    // pass over the links, so a large board builds in near-linear time.
    std::unordered_map<TPoint, std::vector<int>, TPointHash> through;
    // A ring repeats its first slot, so emplace fails on the repeat. That keeps the first index of
    // each position and adds each link to a position's list only once, in ascending link order.
    std::array<std::unordered_map<TPoint, int, TPointHash>, kLinkCount> firstIndex;
    for (int k = 0; k < kLinkCount; ++k) {
        const std::vector<TPoint>& slots = mLinks[k].slots;
        firstIndex[k].reserve(slots.size());
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!firstIndex[k].emplace(slots[i], static_cast<int>(i)).second)
                continue;
            through[slots[i]].push_back(k);
        }
    }
    // Only the listed positions can become crossings, and only where two or more links pass.
    for (TPoint slot : listedSlots) {
        auto found = through.find(slot);
        if (found != through.end() && found->second.size() >= 2)
            mCrossings.emplace(slot, found->second);
    }

    // Inner slots of a stretch shared by the same links have a neighbour of that stretch on each side: a
    // crossing of the same links one slot away along the first of them (or across a ring's seam).
    std::vector<TPoint> inner;
    for (const auto& [a, links] : mCrossings) {
        const TLink& first = mLinks[links.front()];
        const auto& indexOf = firstIndex[links.front()];
        const int ia = indexOf.at(a);
        // wrap is the index distance across a ring's seam: a ring of 6 distinct slots lists 7,
        // wrap is 5, so slots 0 and 5 count as neighbours.
        const int wrap = static_cast<int>(first.slots.size()) - 2;
        int candidates[4] = {ia - 1, ia + 1, -1, -1};
        if (wrap > 1) {
            candidates[2] = ia - wrap;
            candidates[3] = ia + wrap;
        }
        int neighbours = 0;
        for (int c = 0; c < 4; ++c) {
            const int j = candidates[c];
            if (j < 0 || j >= static_cast<int>(first.slots.size()) || std::count(candidates, candidates + c, j))
                continue;
            const TPoint b = first.slots[j];
            // b == a drops the ring's trailing copy of slot 0. The firstIndex check skips any
            // index that is not the first one of its position.
            if (b == a || indexOf.at(b) != j)
                continue;
            auto other = mCrossings.find(b);
            // The neighbour counts only when its crossing is shared by exactly the same set of
            // links.
            if (other != mCrossings.end() && other->second == links)
                ++neighbours;
        }
        if (neighbours >= 2)
            inner.push_back(a);
    }
    // Erasing waits until all crossings are checked, because the inner slots must still count as
    // neighbours while the others are checked. Only the ends of a shared stretch stay as
    // crossings.
    for (TPoint p : inner)
        mCrossings.erase(p);
}

// If two shown balls share a corner, the first one in mBalls wins. Hidden balls join no list and
// keep their old indices.
void TBoard::ReindexLinks() {
    std::unordered_map<TPoint, SBall*, TPointHash> at;
    at.reserve(mBalls.size());
    for (SBall* ball : mBalls)
        if (ball->IsShown())
            at.emplace(ball->GetCorner(), ball);
    for (int k = 0; k < kLinkCount; ++k) {
        TLink& link = mLinks[k];
        // Placed is cleared for every link, so it means "already indexed on this link". A ring's
        // repeated first slot puts its ball in the list twice but takes its index from the first
        // occurrence.
        for (SBall* ball : mBalls)
            ball->SetPlaced(false);
        link.balls.clear();
        for (size_t i = 0; i < link.slots.size(); ++i) {
            auto found = at.find(link.slots[i]);
            if (found == at.end())
                continue;
            SBall* ball = found->second;
            link.balls.push_back(ball);
            if (!ball->IsPlaced()) {
                ball->SetLinkIndex(k, link.SlotIndex(static_cast<int>(i)));
                ball->SetPlaced(true);
            }
        }
    }
}

// A ball on a crossing is in several lists; the lowest link number is returned.
int TBoard::FindLinkOfBall(const SBall* ball) const {
    for (int k = 0; k < kLinkCount; ++k)
        if (std::find(mLinks[k].balls.begin(), mLinks[k].balls.end(), ball) != mLinks[k].balls.end())
            return k;
    return -1;
}

SBall* TBoard::ShownBallOn(TPoint point) const {
    for (SBall* ball : mBalls)
        if (ball->IsShown() && ball->GetCorner() == point)
            return ball;
    return nullptr;
}

int TBoard::PathIndexOf(const TLink& link, TPoint point) {
    auto it = std::find(link.path.begin(), link.path.end(), point);
    return it == link.path.end() ? -1 : static_cast<int>(it - link.path.begin());
}

// Neighbours are consecutive entries of a link's ball list, which skips empty slots. Each pair is
// stored on both sides. A pair that is consecutive on two links is stored twice.
std::vector<std::vector<TBoard::TNeighbour>> TBoard::Neighbours() const {
    std::vector<std::vector<TNeighbour>> around(mBalls.size());
    auto join = [&](SBall* a, SBall* b, bool seam, int ringSize) {
        if (a == b || !CanMatch(a) || !CanMatch(b) || a->GetKind() != b->GetKind())
            return;
        around[a->GetBoardIndex()].push_back(TNeighbour{b, seam, ringSize});
        around[b->GetBoardIndex()].push_back(TNeighbour{a, seam, ringSize});
    };
    for (const TLink& link : mLinks) {
        std::vector<SBall*> distinct = link.balls;
        // The ring's repeated first ball is dropped so the seam pair is joined once, marked as the
        // seam. size > 2 keeps a two-ball ring from pairing the same two balls again.
        if (link.closed && distinct.size() > 1 && distinct.back() == distinct.front())
            distinct.pop_back();
        int size = static_cast<int>(distinct.size());
        for (int i = 0; i + 1 < size; ++i)
            join(distinct[i], distinct[i + 1], false, size);
        if (link.closed && size > 2)
            join(distinct.back(), distinct.front(), true, size);
    }
    return around;
}

TMatchResult TBoard::FindTriples() const {
    TMatchResult result;
    auto around = Neighbours();
    std::vector<char> found(mBalls.size(), 0);
    auto add = [&](SBall* ball) {
        if (found[ball->GetBoardIndex()])
            return 0;
        found[ball->GetBoardIndex()] = 1;
        result.balls.push_back(ball);
        return 1;
    };
    // Any two distinct neighbours of x make a row a–x–b, which bends where x lies on two links.
    // Example: a row A, B, C, D of one colour: x = B adds three new balls (one fresh triple),
    // while x = C adds only D.
    for (SBall* x : mBalls) {
        const auto& near = around[x->GetBoardIndex()];
        for (size_t i = 0; i < near.size(); ++i)
            for (size_t j = i + 1; j < near.size(); ++j) {
                SBall* a = near[i].ball;
                SBall* b = near[j].ball;
                // The same ball can be a neighbour twice through two links.
                if (a == b)
                    continue;
                int added = add(a) + add(x) + add(b);
                if (added == 3)
                    ++result.freshTriples;
                if (a->IsDressed() && x->IsDressed() && b->IsDressed())
                    result.allDressedPattern = true;
            }
    }
    return result;
}

// Each pair is seen from both of its balls; the found flags keep each ball in the result once.
// Example: on a three-ball ring 0, 1, 2, the pairs 0–1 and 1–2 count and the seam pair 2–0 does
// not.
TMatchResult TBoard::FindPairs() const {
    TMatchResult result;
    auto around = Neighbours();
    std::vector<char> found(mBalls.size(), 0);
    for (SBall* x : mBalls)
        for (const TNeighbour& n : around[x->GetBoardIndex()]) {
            if (n.seam && n.ringSize < 4)
                continue;
            for (SBall* ball : {x, n.ball})
                if (!found[ball->GetBoardIndex()]) {
                    found[ball->GetBoardIndex()] = 1;
                    result.balls.push_back(ball);
                }
            if (x->IsDressed() && n.ball->IsDressed())
                result.allDressedPattern = true;
        }
    return result;
}
