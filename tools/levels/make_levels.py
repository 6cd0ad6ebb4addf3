#!/usr/bin/env python3
"""The campaign's boards: writes assets/levels/levelNN.vlv for every board drawn below.

    python3 tools/levels/make_levels.py [--vlvtool build/vlvtool] [--text]

Each board is built from a few shapes: rings of slots on a circle, a ring drawn through two slots of another
ring (the two then cross there), a circle split by a chord into two rings that share the chord's slots, and
open chains along a line or an arc. Shapes are placed by the centres of their balls; a slot is the ball's
top-left corner, 20 px left of and 19 px above its centre. Points of two shapes that fall within 3 px of each
other become one slot, which is how links come to share slots. The script refuses a board whose balls would
overlap or that leaves the play area (between the time bar, the bonus column, the goal panel and the bottom
bar of the play screen). --text also writes the text form (NAME.txt, read by `vlvtool text2vlv`) beside each
file. The settings of play (colours, goals, time, covers, bonus odds) are in assets/levels.xml; the measured
difficulty in assets/levels/README.md. After a board changes, run tools/art/render for its path picture.
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BALL_CENTRE = (20, 19)
# Ball centres must stay inside this box (left, top, right, bottom) so that no ball or socket goes under a panel.
PLAY_AREA = (92, 112, 676, 516)
MIN_GAP = 38  # smallest distance between two ball centres (the balls are 34 px across)
CENTRE = (384, 314)


def circle(cx, cy, r, n, phase=-90.0):
    """n points on a circle, clockwise on screen, the first at `phase` degrees (-90: the top)."""
    return [(cx + r * math.cos(math.radians(phase + 360.0 * i / n)),
             cy + r * math.sin(math.radians(phase + 360.0 * i / n))) for i in range(n)]


def radius_for(n, spacing):
    return spacing / (2 * math.sin(math.pi / n))


def ring_through(p, q, n, k, outward):
    """A ring of n points with p as its point 0 and q as its point k: it crosses any ring holding p and q.
    `outward` is a point on the side of the line pq where the new ring's centre must not lie."""
    mx, my = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
    chord = math.dist(p, q)
    r = chord / (2 * math.sin(math.pi * k / n))
    h = math.sqrt(max(r * r - chord * chord / 4, 0.0))
    nx, ny = -(q[1] - p[1]) / chord, (q[0] - p[0]) / chord
    side = (outward[0] - mx) * nx + (outward[1] - my) * ny
    if side > 0:
        nx, ny = -nx, -ny
    # A minor chord (k < n / 2) puts the centre on the far side of pq from `outward`, a major one on its side.
    if 2 * k > n:
        nx, ny = -nx, -ny
    cx, cy = mx + nx * h, my + ny * h
    a0 = math.atan2(p[1] - cy, p[0] - cx)
    aq = math.atan2(q[1] - cy, q[0] - cx)
    step = 2 * math.pi / n
    # Walk the way that reaches q after k steps.
    sign = 1 if abs(((a0 + k * step) - aq + math.pi) % (2 * math.pi) - math.pi) < 1e-6 else -1
    return [(cx + r * math.cos(a0 + sign * i * step), cy + r * math.sin(a0 + sign * i * step)) for i in range(n)]


def line(p, q, n):
    """n points from p to q, both ends included."""
    return [(p[0] + (q[0] - p[0]) * i / (n - 1), p[1] + (q[1] - p[1]) * i / (n - 1)) for i in range(n)]


def arc(cx, cy, r, start, end, n):
    """n points on a circle from angle `start` to `end` (degrees), both ends included."""
    return [(cx + r * math.cos(math.radians(start + (end - start) * i / (n - 1))),
             cy + r * math.sin(math.radians(start + (end - start) * i / (n - 1)))) for i in range(n)]


def split_circle(cx, cy, r, n, chord_slots, vertical=True):
    """A circle of n points on its rim cut by a diameter with chord_slots points (ends on the rim included):
    the two rings share the diameter's points. Returns (first ring, second ring)."""
    rim = circle(cx, cy, r, n, phase=-90.0 if vertical else 180.0)
    top, bottom = rim[0], rim[n // 2]
    chord = line(top, bottom, chord_slots)[1:-1]
    first = rim[0:n // 2 + 1] + chord[::-1]
    second = rim[n // 2:] + [rim[0]] + chord
    return first, second


class Board:
    def __init__(self, name, note):
        self.name = name
        self.note = note
        self.slots = []
        self.links = []

    def slot(self, point):
        for i, s in enumerate(self.slots):
            if math.dist(s, point) < 3.0:
                return i
        self.slots.append(point)
        return len(self.slots) - 1

    def ring(self, points):
        indices = [self.slot(p) for p in points]
        self.links.append(indices + [indices[0]])
        return points

    def chain(self, points):
        self.links.append([self.slot(p) for p in points])
        return points

    def centre(self):
        """Moves the board so that its balls sit in the middle of the play area."""
        xs = [p[0] for p in self.slots]
        ys = [p[1] for p in self.slots]
        dx = (PLAY_AREA[0] + PLAY_AREA[2]) / 2 - (min(xs) + max(xs)) / 2
        dy = (PLAY_AREA[1] + PLAY_AREA[3]) / 2 - (min(ys) + max(ys)) / 2
        self.slots = [(x + dx, y + dy) for x, y in self.slots]

    def check(self):
        faults = []
        for i, (x, y) in enumerate(self.slots):
            if not (PLAY_AREA[0] <= x <= PLAY_AREA[2] and PLAY_AREA[1] <= y <= PLAY_AREA[3]):
                faults.append("slot %d at (%.0f, %.0f) leaves the play area" % (i, x, y))
        for i in range(len(self.slots)):
            for j in range(i + 1, len(self.slots)):
                d = math.dist(self.slots[i], self.slots[j])
                if d < MIN_GAP:
                    faults.append("slots %d and %d are %.1f px apart" % (i, j, d))
        if len(self.links) > 10:
            faults.append("%d links (at most 10)" % len(self.links))
        return faults

    def text(self):
        out = ["# %s: %s" % (self.name, self.note)]
        for x, y in self.slots:
            out.append("slot %d %d" % (round(x) - BALL_CENTRE[0], round(y) - BALL_CENTRE[1]))
        for k, link in enumerate(self.links):
            out.append("link %d %s" % (k, " ".join(str(i) for i in link)))
        return "\n".join(out) + "\n"

    def spacing(self):
        steps = [math.dist(self.slots[a], self.slots[b]) for link in self.links for a, b in zip(link, link[1:])]
        return min(steps), max(steps)


def bubble(b, rim, first, last, n, k, centre):
    """A ring that shares the rim points first..last of another ring and closes with an arc outside it: the arc
    belongs to a circle of n points of which k lie on the (left out) inner side."""
    shared = rim[first:last + 1]
    outer = ring_through(shared[-1], shared[0], n, k, centre)
    arc_points = [outer[0]] + outer[:k:-1] + [outer[k]]
    return b.ring(shared + arc_points[1:-1][::1])


def level00():
    b = Board("level00", "two rings of different sizes crossing at two slots")
    first = b.ring(circle(0, 0, radius_for(12, 58), 12, phase=-75))
    b.ring(ring_through(first[1], first[4], 10, 3, (0, 0)))
    return b


def level01():
    b = Board("level01", "three rings in a row, each crossing the next at two slots")
    middle = b.ring(circle(0, 0, radius_for(12, 50), 12, phase=-75))
    b.ring(ring_through(middle[1], middle[4], 10, 3, (0, 0)))
    b.ring(ring_through(middle[7], middle[10], 10, 3, (0, 0)))
    return b


def level02():
    b = Board("level02", "a ring of sixteen with a ring of ten crossing it on either side")
    middle = b.ring(circle(0, 0, radius_for(16, 50), 16, phase=-33.75))
    b.ring(ring_through(middle[0], middle[3], 10, 3, (0, 0)))
    b.ring(ring_through(middle[8], middle[11], 10, 3, (0, 0)))
    return b


def level03():
    b = Board("level03", "a circle split by a diameter into two rings that share it, small rings crossing both sides")
    r = radius_for(16, 50)
    left, right = split_circle(0, 0, r, 16, 6)
    b.ring(left)
    b.ring(right)
    rim = circle(0, 0, r, 16)
    b.ring(ring_through(rim[3], rim[6], 8, 3, (0, 0)))
    b.ring(ring_through(rim[11], rim[14], 8, 3, (0, 0)))
    return b


def level04():
    b = Board("level04", "a ring of fifteen with three rings of eight crossing it")
    middle = b.ring(circle(0, 0, radius_for(15, 50), 15, phase=-90 - 36))
    for i in (0, 5, 10):
        b.ring(ring_through(middle[i], middle[i + 3], 8, 3, (0, 0)))
    return b


def level05():
    b = Board("level05", "a ring of sixteen crossed by two open chains that cross in its middle")
    r = radius_for(16, 50)
    b.ring(circle(0, 0, r, 16, phase=-90))
    step = r / 3
    for angle in (45, 135):
        dx, dy = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        b.chain([(i * step * dx, i * step * dy) for i in range(-4, 5)])
    return b


def level06():
    b = Board("level06", "a long ring of twenty with a bubble ring sharing four of its slots on either side")
    r = radius_for(20, 46)
    rim = b.ring(circle(0, 0, r, 20, phase=-81))
    bubble(b, rim, 3, 6, 12, 3, (0, 0))
    bubble(b, rim, 13, 16, 12, 3, (0, 0))
    return b


def level07():
    b = Board("level07", "four rings in a zigzag, each crossing the next at two slots")
    first = b.ring(circle(0, 0, radius_for(10, 50), 10, phase=-90 + 18))
    second = b.ring(ring_through(first[1], first[4], 12, 3, (0, 0)))
    centre2 = (sum(p[0] for p in second) / 12, sum(p[1] for p in second) / 12)
    third = b.ring(ring_through(second[5], second[8], 12, 3, centre2))
    centre3 = (sum(p[0] for p in third) / 12, sum(p[1] for p in third) / 12)
    b.ring(ring_through(third[5], third[8], 10, 3, centre3))
    return b


def level08():
    b = Board("level08", "two rings of twelve side by side, an open chain along both diameters and one hanging below")
    r = radius_for(12, 50)
    step = r / 2
    gx = r + step
    left = b.ring(circle(-gx, 0, r, 12, phase=-90))
    right = b.ring(circle(gx, 0, r, 12, phase=-90))
    b.chain(line((-gx - r, 0), (gx + r, 0), 11))
    b.chain(ring_through(left[5], right[7], 16, 4, (0, 1000))[:5])
    return b


def sectors(b, r, n, spokes):
    """A circle of n rim points cut by `spokes` radii into as many rings; neighbouring rings share a radius."""
    rim = circle(0, 0, r, n, phase=-90)
    per = n // 3
    ways = []
    for s in range(3):
        ways.append(line((0, 0), rim[s * per], spokes + 1))
    for s in range(3):
        arc_points = [rim[(s * per + i) % n] for i in range(per + 1)]
        inward = ways[(s + 1) % 3][::-1]
        b.ring(ways[s][:-1] + arc_points + inward[1:-1])
    return rim


def level09():
    b = Board("level09", "a circle cut by three radii into three rings; each pair shares a radius")
    sectors(b, radius_for(18, 50), 18, 3)
    return b


def level10():
    b = Board("level10", "a ring of sixteen with a bubble ring on either side and an open chain across its middle")
    r = radius_for(16, 48)
    rim = b.ring(circle(0, 0, r, 16, phase=-90))
    bubble(b, rim, 2, 6, 12, 4, (0, 0))
    bubble(b, rim, 10, 14, 12, 4, (0, 0))
    b.chain(line(rim[12], rim[4], 7))
    return b


def level11():
    b = Board("level11", "three rings sharing radii, with a ring crossing each of them from outside")
    rim = sectors(b, radius_for(18, 48), 18, 3)
    for i in (1, 7, 13):
        b.ring(ring_through(rim[i], rim[i + 3], 8, 3, (0, 0)))
    return b


BOARDS = [level00, level01, level02, level03, level04, level05, level06, level07, level08, level09, level10,
          level11]



def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--vlvtool", default=os.path.join(ROOT, "build", "vlvtool"))
    parser.add_argument("--text", action="store_true", help="also write the text form beside each file")
    parser.add_argument("--out", default=os.path.join(ROOT, "assets", "levels"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    failed = False
    for make in BOARDS:
        board = make()
        board.centre()
        faults = board.check()
        low, high = board.spacing()
        print("%s: %d slots, %d links, steps %.0f-%.0f px" % (board.name, len(board.slots), len(board.links),
                                                               low, high))
        for fault in faults:
            print("  " + fault)
        if faults:
            failed = True
            continue
        text = board.text()
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as tmp:
            tmp.write(text)
        try:
            subprocess.run([args.vlvtool, "text2vlv", tmp.name, os.path.join(args.out, board.name + ".vlv")],
                           check=True)
        finally:
            os.unlink(tmp.name)
        if args.text:
            with open(os.path.join(args.out, board.name + ".txt"), "w") as out:
                out.write(text)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
