#!/usr/bin/env python3
"""Draws the frame pictures of the sprite showcase's animations (input for make_strip.py).

    python3 tools/anim/make_demo_frames.py FOLDER

Writes FOLDER/spinner/frame_01.png .. frame_12.png (64 x 64: a ring of eight balls, the bright one going round
clockwise) and FOLDER/ball/frame_01.png .. frame_08.png (48 x 48: a glossy ball whose band turns). Only the
standard library is used; edges are anti-aliased by the distance of each pixel centre to the shape's edge.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_strip import write_png  # noqa: E402


def coverage(distance):
    """Pixel coverage from the signed distance (negative inside) of the pixel centre to an edge."""
    return max(0.0, min(1.0, 0.5 - distance))


def blend(dst, colour, alpha):
    """Paints colour (r, g, b in 0..1) with alpha over a premultiplied pixel [r, g, b, a]."""
    for i in range(3):
        dst[i] = dst[i] * (1 - alpha) + colour[i] * alpha
    dst[3] = dst[3] * (1 - alpha) + alpha


def to_rgba(canvas):
    rows = []
    for row in canvas:
        out = []
        for r, g, b, a in row:
            if a <= 0:
                out.append((0, 0, 0, 0))
            else:
                out.append(tuple(int(round(min(1.0, c / a) * 255)) for c in (r, g, b)) + (int(round(a * 255)),))
        rows.append(out)
    return rows


def ball(canvas, cx, cy, radius, colour, glow=0.0):
    size = len(canvas)
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            a = coverage(d - radius)
            if a <= 0:
                continue
            # Light from the top left: brighter there, a small white highlight.
            shade = 0.55 + 0.45 * max(0.0, 1 - math.hypot(dx + radius * 0.4, dy + radius * 0.4) / (radius * 1.6))
            c = [min(1.0, v * shade + glow) for v in colour]
            spot = coverage(math.hypot(dx + radius * 0.35, dy + radius * 0.35) - radius * 0.28)
            c = [v * (1 - spot * 0.8) + spot * 0.8 for v in c]
            blend(canvas[y][x], c, a)


def spinner_frame(index, count=12):
    size = 64
    canvas = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    lead = index * 8.0 / count
    for dot in range(8):
        angle = -math.pi / 2 + dot * math.pi / 4
        behind = (lead - dot) % 8
        light = max(0.0, 1 - behind / 4)
        colour = (0.25 + 0.7 * light, 0.55 + 0.35 * light, 0.95)
        ball(canvas, 32 + 22 * math.cos(angle), 32 + 22 * math.sin(angle), 4 + 3 * light, colour, 0.15 * light)
    return to_rgba(canvas)


def ball_frame(index, count=8):
    size = 48
    canvas = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    ball(canvas, 24, 24, 20, (0.95, 0.55, 0.1))
    # A band around the ball's equator seen turning: a stripe that slides across and wraps.
    phase = index / count
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - 24, y + 0.5 - 24
            if math.hypot(dx, dy) > 19.5 or abs(dy) > 5:
                continue
            u = (math.asin(max(-1.0, min(1.0, dx / math.sqrt(max(1e-6, 400 - dy * dy))))) / math.pi + 0.5 + phase) % 1
            if (u * 4) % 1 < 0.5:
                blend(canvas[y][x], (0.95, 0.92, 0.85), 0.85)
    return to_rgba(canvas)


def main(argv):
    if len(argv) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 1
    for name, draw, count in (("spinner", spinner_frame, 12), ("ball", ball_frame, 8)):
        folder = os.path.join(argv[0], name)
        os.makedirs(folder, exist_ok=True)
        for i in range(count):
            pixels = draw(i)
            write_png(os.path.join(folder, "frame_%02d.png" % (i + 1)), len(pixels[0]), len(pixels), pixels)
    print("make_demo_frames: wrote the spinner and ball frames to %s" % argv[0])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
