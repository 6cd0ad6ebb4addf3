#!/usr/bin/env python3
"""Checks that the six ball colours stay apart for players with the common colour-vision deficiencies.

    python3 tools/art/colour_check.py     (tools/art/render runs it too)

Reads the palette colours (the stops with ids ball0-base ... ball5-base) from art/common/defs.svg, simulates
protanopia, deuteranopia and tritanopia with the matrices of Machado, Oliveira and Fernandes (2009, severity 1.0,
applied to linear RGB), and prints for each vision the smallest CIE76 colour difference between two balls and the
lightness of each ball. Exits with 1 when a pair comes closer than MIN_DELTA_E, so a palette change that makes two
balls look alike is noticed. The symbols (art/balls/symbols) are the second line of defence.
"""
import itertools
import os
import re
import sys

MIN_DELTA_E = 20.0
VISIONS = {
    "normal": ((1, 0, 0), (0, 1, 0), (0, 0, 1)),
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}
DEFS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art", "common", "defs.svg")


def palette():
    text = open(DEFS, encoding="utf-8").read()
    colours = []
    for i in range(6):
        match = re.search(r'<stop id="ball%d-base"[^>]*stop-color="(#[0-9a-fA-F]{6})"' % i, text)
        if not match:
            raise SystemExit("defs.svg: no stop with id ball%d-base" % i)
        colours.append(match.group(1))
    return colours


def linear(channel):
    c = channel / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def lab(rgb):
    x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047
    y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]
    z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116
    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def seen(colour, matrix):
    rgb = [linear(int(colour[i:i + 2], 16)) for i in (1, 3, 5)]
    return lab([min(1.0, max(0.0, sum(matrix[r][k] * rgb[k] for k in range(3)))) for r in range(3)])


def main():
    colours = palette()
    print("ball colours: " + " ".join("%d %s" % (i, c) for i, c in enumerate(colours)))
    ok = True
    for vision, matrix in VISIONS.items():
        labs = [seen(c, matrix) for c in colours]
        delta, a, b = min((sum((p - q) ** 2 for p, q in zip(labs[i], labs[j])) ** 0.5, i, j)
                          for i, j in itertools.combinations(range(len(colours)), 2))
        print("%-13s closest pair %d/%d: dE %5.1f   lightness %s" % (
            vision, a, b, delta, " ".join("%.0f" % l[0] for l in labs)))
        ok = ok and delta >= MIN_DELTA_E
    if not ok:
        print("two ball colours are closer than dE %.0f for some vision: change the palette" % MIN_DELTA_E)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
