#!/usr/bin/env python3
"""Draws the game window's effect animations as SVG frame sheets and writes their animation files.

    python3 tools/anim/effects.py [NAME ...]     then     tools/art/render --only anim/

For each animation NAME (all of them without arguments) it writes
  art/anim/NAME.svg     the frames side by side (row by row), each inside its own clipped cell
  assets/anim/NAME.xml  the animation file: the frame rectangles, registration points and the script
and tools/art/render turns the sheet into assets/anim/NAME.png (and @2x). The frames are drawn here, in code,
because they are the same picture at different moments: a ring that grows, a bolt that flickers, a number that
pops. Everything is soft-edged with blurred glows so the effects read well over any backdrop. Each
function starts at full alpha with no fade pending, so a sprite can be played again before it ends.

Animations (names as the game loads them, "anim/NAME.xml"):
  sparcles    32 x 32 twinkling star that rides on the time bar and the match2 bar (loops)
  bombexplode 128 x 128 explosion of a bomb: flash, fireball, shock ring, sparks and smoke
  lig         260 x 48 lightning bolt from its left end (registration (0, 24)); the game stretches and turns it
  scores      +100, +150, +250 popping up over a popped ball (DoAnim100, DoAnim150, DoAnim250)
  combo       x2 ... x6 over a starburst in the middle of the board (DoAnim2 ... DoAnim6; 6 is the super combo)
  bonuss      96 x 96 golden ring bursting from a bonus button that becomes ready
  ball_sel    56 x 56 selection ring of the held ball, its sparkles turning (loops); frame 1 is balls/selection

Only the standard library is used.
"""
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ART = os.path.join(ROOT, "art", "anim")
ASSETS = os.path.join(ROOT, "assets", "anim")
MAX_WIDTH = 1024

# ---------------------------------------------------------------------------------------------------------
# Lettering: chunky rounded digits drawn as strokes along a centre line (20 wide, 32 high, baseline at 30).

GLYPHS = {
    "0": (20, "M10,2 C16,2 18,9 18,16 C18,23 16,30 10,30 C4,30 2,23 2,16 C2,9 4,2 10,2 Z"),
    "1": (16, "M3,8 L10,2 L10,30"),
    "2": (20, "M3,8.5 C4,4 7,2 10,2 C15,2 17.5,5 17.5,9 C17.5,14.5 12,18.5 3,30 L18,30"),
    "3": (20, "M3,5 C5,3 7.5,2 10,2 C15,2 17,5 17,8.5 C17,12.5 14,15 9,15 C15,15 18,18 18,22.5 "
              "C18,27.5 14.5,30 10,30 C7,30 4.5,29 2.5,27"),
    "4": (20, "M14,30 L14,2 L2.5,21 L19,21"),
    "5": (20, "M17,2 L5.5,2 L4.5,13.5 C6.5,12.5 8.5,12 10.5,12 C15,12 18,15 18,21 C18,27 14.5,30 10,30 "
              "C7,30 4.5,29 2.5,27"),
    "6": (20, "M16,3.5 C14.5,2.5 12.5,2 10.5,2 C5,2 2.5,8 2.5,17 C2.5,25.5 5.5,30 10.5,30 C15,30 18,27 18,22 "
              "C18,17 15,14 10.5,14 C7,14 4.5,16 2.8,19"),
    "+": (18, "M2,17 L16,17 M9,10 L9,24"),
    "x": (18, "M3,11 L15,23 M15,11 L3,23"),
}
SPACING = 3


def text_width(text):
    return sum(GLYPHS[c][0] for c in text) + SPACING * (len(text) - 1)


def lettering(text, cx, cy, scale, outline, fill_id, outline_width=9.0, fill_width=5.2):
    """The text centred on (cx, cy): a dark outline stroke, a bright gradient stroke and a gloss line."""
    x = -text_width(text) / 2.0
    paths = []
    for c in text:
        advance, d = GLYPHS[c]
        paths.append('<path transform="translate(%.2f -16)" d="%s"/>' % (x, d))
        x += advance + SPACING
    body = "".join(paths)
    return (
        '<g transform="translate(%.2f %.2f) scale(%.3f)" fill="none" stroke-linecap="round" '
        'stroke-linejoin="round">'
        '<g stroke="#000000" stroke-width="%.1f" opacity="0.35" filter="url(#fx-blur2)" '
        'transform="translate(0 2)">%s</g>'
        '<g stroke="%s" stroke-width="%.1f">%s</g>'
        '<g stroke="url(#%s)" stroke-width="%.1f">%s</g>'
        '<g stroke="#ffffff" stroke-width="1.6" opacity="0.7" transform="translate(-0.8 -1.2)">%s</g>'
        "</g>" % (cx, cy, scale, outline_width, body, outline, outline_width, body, fill_id, fill_width, body, body)
    )


# ---------------------------------------------------------------------------------------------------------
# Shared definitions of the sheets (each sheet carries its own copy).

DEFS = """
  <filter id="fx-blur1" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="1"/></filter>
  <filter id="fx-blur2" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="2"/></filter>
  <filter id="fx-blur4" x="-60%" y="-60%" width="220%" height="220%"><feGaussianBlur stdDeviation="4"/></filter>
  <filter id="fx-blur8" x="-80%" y="-80%" width="260%" height="260%"><feGaussianBlur stdDeviation="8"/></filter>
  <radialGradient id="fx-glow-gold"><stop offset="0" stop-color="#fffbe0"/><stop offset="0.35" stop-color="#ffe27a"/>
    <stop offset="1" stop-color="#ffb22e" stop-opacity="0"/></radialGradient>
  <radialGradient id="fx-glow-white"><stop offset="0" stop-color="#ffffff"/><stop offset="0.5" stop-color="#ffffff"
    stop-opacity="0.6"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>
  <radialGradient id="fx-fire"><stop offset="0" stop-color="#ffffff"/><stop offset="0.25" stop-color="#fff2a0"/>
    <stop offset="0.55" stop-color="#ffae2a"/><stop offset="0.8" stop-color="#f0521e" stop-opacity="0.85"/>
    <stop offset="1" stop-color="#b8231a" stop-opacity="0"/></radialGradient>
  <radialGradient id="fx-smoke"><stop offset="0" stop-color="#6e5a6e" stop-opacity="0.8"/>
    <stop offset="1" stop-color="#6e5a6e" stop-opacity="0"/></radialGradient>
  <linearGradient id="fx-text-white" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff"/>
    <stop offset="1" stop-color="#ffe9a8"/></linearGradient>
  <linearGradient id="fx-text-orange" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff3b0"/>
    <stop offset="1" stop-color="#ffa53a"/></linearGradient>
  <linearGradient id="fx-text-gold" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fffbe0"/>
    <stop offset="0.5" stop-color="#ffe04a"/><stop offset="1" stop-color="#ffae1a"/></linearGradient>
  <linearGradient id="fx-text-pink" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff"/>
    <stop offset="0.5" stop-color="#ffd0f0"/><stop offset="1" stop-color="#ff7ad0"/></linearGradient>
  <path id="fx-twinkle" d="M0,-10 C1,-2 2,-1 10,0 C2,1 1,2 0,10 C-1,2 -2,1 -10,0 C-2,-1 -1,-2 0,-10 Z"/>
"""


def twinkle(x, y, size, angle=0.0, colour="#fffdf0", glow=0.8):
    """A four-pointed twinkle with a soft golden glow behind it."""
    return (
        '<g transform="translate(%.2f %.2f) rotate(%.1f)">'
        '<circle r="%.2f" fill="url(#fx-glow-gold)" opacity="%.2f"/>'
        '<use href="#fx-twinkle" transform="scale(%.3f)" fill="%s"/>'
        "</g>" % (x, y, angle, size * 0.9, glow, size / 10.0, colour)
    )


def star_points(cx, cy, rays, outer, inner, sx=1.0, turn=0.0):
    points = []
    for i in range(rays * 2):
        r = outer if i % 2 == 0 else inner
        a = math.pi * i / rays + turn
        points.append("%.2f,%.2f" % (cx + sx * r * math.sin(a), cy - r * math.cos(a)))
    return " ".join(points)


# ---------------------------------------------------------------------------------------------------------
# The animations: each returns (frame width, frame height, registration, frames, script); a frame is the SVG
# of one cell, drawn in the cell's own coordinates.


def sparcles():
    w = h = 32
    frames = []
    for i in range(8):
        phase = math.sin(math.pi * i / 8.0)
        size = 9.0 + 5.0 * phase
        frames.append(
            '<circle cx="16" cy="16" r="%.2f" fill="url(#fx-glow-gold)" opacity="%.2f"/>' % (10 + 5 * phase,
                                                                                              0.5 + 0.4 * phase)
            + twinkle(16, 16, size, 90.0 * i / 8.0, glow=0.0)
            + '<circle cx="16" cy="16" r="%.2f" fill="#ffffff" filter="url(#fx-blur1)"/>' % (1.5 + phase))
    script = """-- Twinkles on the bar's top edge for as long as the bar runs.
function DoAnim()
    setAlpha(1)
    alphacount = 0
    delay(70)
    while true do
        frames{1, 2, 3, 4, 5, 6, 7, 8}
    end
end
"""
    return w, h, "center", frames, script


def bombexplode():
    w = h = 128
    c = 64
    frames = []
    sparks_at = [i * 36 + 10 for i in range(10)]
    for i in range(8):
        parts = []
        if i == 0:
            parts.append('<circle cx="64" cy="64" r="34" fill="url(#fx-glow-white)" opacity="0.9"/>')
            parts.append('<circle cx="64" cy="64" r="18" fill="url(#fx-fire)"/>')
        elif i <= 3:
            r = [0, 26, 38, 46][i]
            parts.append('<circle cx="64" cy="64" r="%d" fill="url(#fx-glow-gold)" opacity="0.9"/>' % (r + 16))
            # A billowing fireball: lumps round a hot core, all blurred together.
            lumps = "".join('<circle cx="%.1f" cy="%.1f" r="%.1f"/>' % (
                c + 0.55 * r * math.cos(2 * math.pi * k / 9 + 0.7 * i), c + 0.55 * r * math.sin(2 * math.pi * k / 9 + 0.7 * i),
                r * (0.42 + 0.08 * ((k * 5 + i) % 3))) for k in range(9))
            parts.append('<g fill="#f0521e" opacity="0.9" filter="url(#fx-blur4)">%s</g>' % lumps)
            parts.append('<circle cx="64" cy="64" r="%.1f" fill="url(#fx-fire)" filter="url(#fx-blur2)"/>' % (r * 0.95))
            parts.append('<circle cx="64" cy="64" r="%.1f" fill="#fffbe0" opacity="%.2f" filter="url(#fx-blur4)"/>' % (
                r * 0.35, 0.9 - 0.15 * i))
        else:
            t = (i - 4) / 3.0  # 0 .. 1 over the last four frames
            ring = 46 + 14 * t
            parts.append('<circle cx="64" cy="64" r="%.1f" fill="none" stroke="#fff2b0" stroke-width="%.1f" '
                         'opacity="%.2f" filter="url(#fx-blur2)"/>' % (ring, 7 - 5 * t, 0.9 - 0.7 * t))
            for k in range(8):
                a = 2 * math.pi * k / 8 + 0.4
                d = 26 + 22 * t
                parts.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#fx-smoke)" opacity="%.2f" '
                             'filter="url(#fx-blur2)"/>' % (c + d * math.cos(a), c + d * math.sin(a), 14 + 6 * t,
                                                            0.8 - 0.5 * t))
            parts.append('<circle cx="64" cy="64" r="%.1f" fill="url(#fx-fire)" opacity="%.2f" '
                         'filter="url(#fx-blur4)"/>' % (40 - 16 * t, 0.8 - 0.6 * t))
        if 1 <= i <= 6:
            # Sparks flying out.
            for a_deg in sparks_at:
                a = math.radians(a_deg)
                d0, d1 = 20 + 8 * i, 28 + 8.5 * i
                parts.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#fff6c0" stroke-width="%.1f" '
                             'stroke-linecap="round" opacity="%.2f"/>' % (
                                 c + d0 * math.cos(a), c + d0 * math.sin(a), c + d1 * math.cos(a),
                                 c + d1 * math.sin(a), 3.2 - 0.35 * i, 1.0 - 0.12 * i))
        frames.append("".join(parts))
    script = """-- Flash, fireball, shock ring and smoke in under half a second.
function DoAnim()
    setAlpha(1)
    alphacount = 0
    delay(45)
    frames{1, 2, 3, 4, 5}
    delay(60)
    fadeout(3)
    frames{6, 7, 8}
end
"""
    return w, h, "center", frames, script


def bolt_points(seed, length=260, mid=24, amplitude=11, steps=13):
    """A jagged line from (0, mid) to (length, mid); the same seed gives the same bolt."""
    state = seed * 7919 + 17
    points = [(0.0, float(mid))]
    for k in range(1, steps):
        state = (state * 1103515245 + 12345) % 2147483648
        jitter = (state / 2147483648.0 - 0.5) * 2 * amplitude
        taper = math.sin(math.pi * k / steps)
        points.append((length * k / steps, mid + jitter * taper))
    points.append((float(length), float(mid)))
    return points


def polyline(points):
    return " ".join("%.1f,%.1f" % p for p in points)


def lig():
    w, h = 260, 48
    frames = []
    for i in range(4):
        main = bolt_points(i + 1)
        branch_from = main[4 + i % 3]
        branch = [branch_from] + [(branch_from[0] + 16 * k, branch_from[1] + (3 + i) * k * (1 if i % 2 else -1))
                                  for k in range(1, 4)]
        core_opacity = 1.0 if i % 2 == 0 else 0.85
        frames.append(
            '<g fill="none" stroke-linecap="round" stroke-linejoin="round">'
            '<polyline points="%s" stroke="#6fb8ff" stroke-width="14" opacity="0.55" filter="url(#fx-blur4)"/>'
            '<polyline points="%s" stroke="#bfe4ff" stroke-width="6" opacity="0.8" filter="url(#fx-blur2)"/>'
            '<polyline points="%s" stroke="#9fd4ff" stroke-width="2.5" opacity="0.8"/>'
            '<polyline points="%s" stroke="#ffffff" stroke-width="2.6" opacity="%.2f"/>'
            "</g>" % (polyline(main), polyline(main), polyline(branch), polyline(main), core_opacity)
)
    script = """-- The bolt flickers between its shapes and fades.
function DoAnim()
    setAlpha(1)
    alphacount = 0
    delay(40)
    frames{1, 2, 3, 4, 1, 3}
    fadeout(4)
    frames{2, 4, 1, 3}
end
"""
    return w, h, (0, 24), frames, script


SCORES = [("100", "#8a3a12", "fx-text-white"), ("150", "#9a3a12", "fx-text-orange"), ("250", "#7a1e5a", "fx-text-gold")]
SCORE_POPS = [0.45, 0.68, 0.6]


def scores():
    w, h = 112, 48
    frames = []
    for text, outline, fill in SCORES:
        for k, scale in enumerate(SCORE_POPS):
            glow = '<ellipse cx="56" cy="24" rx="%.1f" ry="%.1f" fill="url(#fx-glow-gold)" opacity="%.2f"/>' % (
                50 * scale / 0.6, 18 * scale / 0.6, 0.55 if k == 1 else 0.35)
            frames.append(glow + lettering("+" + text, 56, 24, scale, outline, fill))
    script = "-- +N pops up over a popped ball, stays a moment and fades while the game lifts it.\n"
    for n, (text, _, _) in enumerate(SCORES):
        first = 3 * n + 1
        script += """function DoAnim%s()
    setAlpha(1)
    alphacount = 0
    delay(40)
    frames{%d, %d, %d}
    pause(320)
    delay(50)
    fadeout(8)
    frames{%d, %d, %d, %d, %d, %d, %d, %d}
end
""" % (text, first, first + 1, first + 2, *([first + 2] * 8))
    script += "DoAnim = DoAnim100\n"
    return w, h, "center", frames, script


COMBO_POPS = [0.7, 1.22, 1.0]


def combo():
    w, h = 220, 120
    frames = []
    for n in range(2, 7):
        superb = n == 6
        for k, scale in enumerate(COMBO_POPS):
            rays = 16 if superb else 12
            colour = "#ff7ad0" if superb else "#ffd24a"
            burst = (
                '<circle cx="110" cy="60" r="%.1f" fill="url(#fx-glow-gold)" opacity="0.75"/>' % (46 * scale)
                + '<polygon points="%s" fill="%s" opacity="0.85" filter="url(#fx-blur2)"/>' % (
                    star_points(110, 60, rays, 54 * scale, 26 * scale, 1.6, 0.15 * k), colour)
                + '<polygon points="%s" fill="#fff6c8" opacity="0.8" filter="url(#fx-blur1)"/>' % (
                    star_points(110, 60, rays, 36 * scale, 22 * scale, 1.5, 0.15 * k + 0.2)))
            sparkle = ""
            if superb:
                for j, (sx, sy) in enumerate(((30, 24), (190, 22), (26, 96), (194, 98))):
                    sparkle += twinkle(sx, sy, 9 * scale + 2 * (j % 2), 20 * k)
            text = lettering("x%d" % n, 110, 60, 1.45 * scale if superb else 1.25 * scale,
                             "#8a1e5a" if superb else "#9a3a12", "fx-text-pink" if superb else "fx-text-gold",
                             outline_width=8.0, fill_width=4.6)
            frames.append(burst + sparkle + text)
    script = "-- xN bursts onto the middle of the board at the end of a chain of matches; x6 is the super combo.\n"
    for n in range(2, 7):
        first = 3 * (n - 2) + 1
        script += """function DoAnim%d()
    setAlpha(1)
    alphacount = 0
    delay(50)
    frames{%d, %d, %d}
    pause(650)
    delay(45)
    fadeout(8)
    frames{%d, %d, %d, %d, %d, %d, %d, %d}
end
""" % (n, first, first + 1, first + 2, *([first + 2] * 8))
    script += "DoAnim = DoAnim2\n"
    return w, h, "center", frames, script


def bonuss():
    w = h = 96
    frames = []
    for i in range(7):
        t = i / 6.0
        r = 24 + 13 * t
        parts = []
        if i < 3:
            parts.append('<circle cx="48" cy="48" r="%.1f" fill="url(#fx-glow-white)" opacity="%.2f"/>' % (
                30 - 4 * i, 0.85 - 0.25 * i))
        parts.append('<circle cx="48" cy="48" r="%.1f" fill="none" stroke="#ffc840" stroke-width="%.1f" '
                     'opacity="%.2f" filter="url(#fx-blur2)"/>' % (r, 10 - 6 * t, 0.9 - 0.4 * t))
        parts.append('<circle cx="48" cy="48" r="%.1f" fill="none" stroke="#fffbe0" stroke-width="%.1f" '
                     'opacity="%.2f"/>' % (r, 3.2 - 2 * t, 1 - 0.5 * t))
        for k in range(4):
            a = math.radians(45 + 90 * k + 30 * t)
            d = r + 2
            parts.append(twinkle(48 + d * math.cos(a), 48 + d * math.sin(a), 8 - 3 * t, 30 * i))
        frames.append("".join(parts))
    script = """-- A golden ring bursts from the button that has just become ready.
function DoAnim()
    setAlpha(1)
    alphacount = 0
    delay(55)
    frames{1, 2, 3, 4}
    fadeout(3)
    frames{5, 6, 7}
end
"""
    return w, h, "center", frames, script


def ball_sel():
    w, h = 56, 56
    frames = []
    for i in range(8):
        turn = 90.0 * i / 8.0
        glow = 0.55 + 0.15 * math.sin(2 * math.pi * i / 8.0)
        frames.append(
            '<circle cx="28" cy="27" r="22" fill="none" stroke="#ffb22e" stroke-width="5" opacity="%.2f" '
            'filter="url(#soft-blur-2)"/>' % glow
            + '<circle cx="28" cy="27" r="21.5" fill="none" stroke="url(#gold)" stroke-width="3"/>'
            + '<g transform="rotate(%.2f 28 27)">' % turn
            + '<circle cx="28" cy="27" r="21.5" fill="none" stroke="#fffbe0" stroke-width="1" '
              'stroke-dasharray="6 8" opacity="0.9"/>'
            + '<g fill="#fffdf0">'
            + "".join('<use href="#star" transform="translate(%.1f %.1f) scale(0.45)"/>' % p
                      for p in ((28, 5.5), (49.5, 27), (28, 48.5), (6.5, 27)))
            + "</g></g>")
    script = """-- The held ball's ring turns its sparkles for as long as the ball is held.
function DoAnim()
    setAlpha(1)
    alphacount = 0
    delay(60)
    while true do
        frames{1, 2, 3, 4, 5, 6, 7, 8}
    end
end
"""
    return w, h, "center", frames, script


ANIMATIONS = {
    "sparcles": sparcles,
    "bombexplode": bombexplode,
    "lig": lig,
    "scores": scores,
    "combo": combo,
    "bonuss": bonuss,
    "ball_sel": ball_sel,
}

# ---------------------------------------------------------------------------------------------------------
# Writing the sheet and the animation file


def xml_attr(text):
    return (text.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;").replace(">", "&gt;")
            .replace("\n", "&#10;"))


def write(name):
    w, h, reg, frames, script = ANIMATIONS[name]()
    cols = max(1, min(len(frames), MAX_WIDTH // w))
    rows = (len(frames) + cols - 1) // cols
    sheet_w, sheet_h = cols * w, rows * h
    if reg == "center":
        reg = (w // 2, h // 2)
    cells, records = [], []
    for i, body in enumerate(frames):
        x, y = (i % cols) * w, (i // cols) * h
        cells.append('  <svg x="%d" y="%d" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>' % (
            x, y, w, h, w, h, body))
        records.append('    <frame name="%s%d" x="%d" y="%d" w="%d" h="%d" regx="%d" regy="%d"/>' % (
            name, i + 1, x, y, w, h, reg[0], reg[1]))
    svg = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        "<!-- Written by tools/anim/effects.py (edit the drawing there): the %d frames of anim/%s, %d x %d each.\n"
        "     Frame rectangles and script: assets/anim/%s.xml. -->\n"
        '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        'xmlns:vx="urn:vexlies:art" width="%d" height="%d" viewBox="0 0 %d %d">\n'
        "  <defs>%s  </defs>\n%s\n</svg>\n" % (len(frames), name, w, h, name, sheet_w, sheet_h, sheet_w, sheet_h, DEFS,
                                                "\n".join(cells)))
    animation = (
        '<?xml version="1.0"?>\n'
        "<!-- Written by tools/anim/effects.py; the picture is rendered from art/anim/%s.svg. -->\n"
        '<sequence name="%s" source="art/anim/%s.svg">\n'
        '  <img w="%d" h="%d" name="%s.png"/>\n'
        "  <framelist>\n%s\n  </framelist>\n"
        '  <script luascript="%s"/>\n'
        "</sequence>\n" % (name, name, name, sheet_w, sheet_h, name, "\n".join(records), xml_attr(script)))
    os.makedirs(ART, exist_ok=True)
    os.makedirs(ASSETS, exist_ok=True)
    with open(os.path.join(ART, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg)
    with open(os.path.join(ASSETS, name + ".xml"), "w", encoding="utf-8") as f:
        f.write(animation)
    print("anim/%s: %d frames of %d x %d in %d x %d" % (name, len(frames), w, h, sheet_w, sheet_h))


def main(argv):
    names = argv or list(ANIMATIONS)
    for name in names:
        if name not in ANIMATIONS:
            print("unknown animation %s (known: %s)" % (name, ", ".join(ANIMATIONS)), file=sys.stderr)
            return 1
        write(name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
