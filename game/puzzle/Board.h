// TBoard: the ring puzzle's board: ten links through the slots, their fine paths and gravity, the crossings
// where a drag can pass from one link to another, and the match searches over the balls on the links.
#pragma once

#include "base/Types.h"
#include "game/puzzle/Link.h"

#include <array>
#include <map>
#include <vector>

class SBall;

struct TPointLess {
    bool operator()(TPoint a, TPoint b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};
// Slot position → the links (ascending) that may take over a drag there.
using TCrossingTable = std::map<TPoint, std::vector<int>, TPointLess>;

// The balls a match search found, in the order it found them (no ball twice).
struct TMatchResult {
    std::vector<SBall*> balls;
    // Three-in-a-row patterns that added three new balls at once (one action point each).
    int freshTriples = 0;
    // A pattern whose balls were all dressed: popping only strips the covers, so search again later.
    bool allDressedPattern = false;
    bool Contains(const SBall* ball) const;
};

class TBoard {
public:
    static constexpr int kLinkCount = 10;
    static constexpr int kStep = 18;
    static constexpr int kHalfStep = 9;

    void Clear();
    TLink& GetLink(int k) { return mLinks[k]; }
    const TLink& GetLink(int k) const { return mLinks[k]; }
    std::array<TLink, kLinkCount>& Links() { return mLinks; }
    const std::array<TLink, kLinkCount>& Links() const { return mLinks; }
    // Every ball of the level, shown or hidden, in creation order.
    const std::vector<SBall*>& Balls() const { return mBalls; }
    void AddBall(SBall* ball);
    const TCrossingTable& Crossings() const { return mCrossings; }

    // The 18 points of one step from p towards q (q itself excluded).
    static void AppendStep(std::vector<TPoint>& path, TPoint p, TPoint q);
    // From the link's slots: the path, the open-link extension, gravity and bottom. A ring lists its first slot
    // again at the end (closed = true); the balls' path indices on an open link become 18·s + 9.
    void BuildLinkGeometry(int k, bool closed);
    // The crossing table from the listed slot positions, without the inner slots of shared stretches.
    void BuildCrossings(const std::vector<TPoint>& listedSlots);
    // Every link's ball list and every ball's path index, from where the balls stand now.
    void ReindexLinks();
    // The first link whose ball list holds the ball, or -1.
    int FindLinkOfBall(const SBall* ball) const;
    // The shown ball standing exactly on a point, or null.
    SBall* ShownBallOn(TPoint point) const;
    // The first index of the link's path that is this point, or -1.
    static int PathIndexOf(const TLink& link, TPoint point);

    // Three balls of one colour in a row along the links (bending at a crossing).
    TMatchResult FindTriples() const;
    // Two neighbouring balls of one colour (the pair across a ring's seam only on rings of four or more).
    TMatchResult FindPairs() const;

private:
    struct TNeighbour {
        SBall* ball;
        bool seam; // The pair across a ring's seam
        int ringSize;
    };
    // Neighbours of each ball (by board index) along every link; only balls that can match take part.
    std::vector<std::vector<TNeighbour>> Neighbours() const;
    void BuildRingGravity(TLink& link);
    void BuildOpenGravity(TLink& link);

    std::array<TLink, kLinkCount> mLinks;
    std::vector<SBall*> mBalls;
    TCrossingTable mCrossings;
};
