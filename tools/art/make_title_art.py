#!/usr/bin/env python3
"""Draws the title screen's pictures procedurally and writes them as PNG files.

    python3 tools/art/make_title_art.py [source folder]

Writes, below the source folder's assets/ (default: the folder two levels above this script):
  backgrounds/title.png  800 x 600, opaque: deep blue fading to teal, a few large faint rings, a soft vignette
  ui/logo.png            480 x 140, with alpha: seven glossy balls resting on a thin ring arc
  ui/panel.png           360 x 220, with alpha: a translucent dark rounded panel with a light 2-px border

Only the standard library is used. Edges are anti-aliased with analytic coverage (the signed distance of each
pixel centre to the shape's edge, clamped to one pixel), so no supersampling is needed.
"""
import math
import os
import struct
import sys
import zlib

# 4 x 4 ordered-dither thresholds, so the long, gentle background gradient shows no bands.
BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]

# The seven ball colours, left to right.
BALL_COLOURS = [
    (0.90, 0.12, 0.14),  # red
    (0.98, 0.50, 0.08),  # orange
    (0.98, 0.84, 0.12),  # yellow
    (0.22, 0.78, 0.22),  # green
    (0.10, 0.80, 0.88),  # cyan
    (0.16, 0.36, 0.92),  # blue
    (0.58, 0.24, 0.88),  # violet
]


# ---------------------------------------------------------------------------------------------------------
# Small helpers


def clamp01(v):
    """Limits a value to 0..1."""
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def lerp(a, b, t):
    """Mixes two colours (tuples) by t."""
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smoothstep(e0, e1, x):
    """Hermite ramp from 0 at e0 to 1 at e1."""
    t = clamp01((x - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def edge_coverage(signed_distance):
    """Pixel coverage from the signed distance (negative inside) of the pixel centre to an edge."""
    return clamp01(0.5 - signed_distance)


def annulus_spans(cy, radius, reach, y):
    """The x ranges of row y that lie within reach of a circle of the given radius centred at height cy.

    Returns (x0, x1) pairs clipped to the row, so per-pixel work stays near the ring."""
    dy = y + 0.5 - cy
    outer = radius + reach
    if abs(dy) >= outer:
        return []
    half_out = math.sqrt(outer * outer - dy * dy)
    inner = radius - reach
    half_in = math.sqrt(inner * inner - dy * dy) if inner > abs(dy) else 0.0
    if half_in <= 0.0:
        return [(-half_out, half_out)]
    return [(-half_out, -half_in), (half_in, half_out)]


class Canvas:
    """An RGBA picture of premultiplied floats, composited with the 'over' rule."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.px = [0.0] * (width * height * 4)

    def blend(self, x, y, colour, alpha):
        """Lays a straight-alpha colour over pixel (x, y)."""
        if alpha <= 0.0 or x < 0 or y < 0 or x >= self.width or y >= self.height:
            return
        i = (y * self.width + x) * 4
        p = self.px
        keep = 1.0 - alpha
        p[i] = colour[0] * alpha + p[i] * keep
        p[i + 1] = colour[1] * alpha + p[i + 1] * keep
        p[i + 2] = colour[2] * alpha + p[i + 2] * keep
        p[i + 3] = alpha + p[i + 3] * keep

    def rgba_rows(self):
        """Rows of straight-alpha 8-bit RGBA bytes, ready for PNG."""
        rows = []
        p = self.px
        for y in range(self.height):
            row = bytearray()
            for x in range(self.width):
                i = (y * self.width + x) * 4
                a = p[i + 3]
                if a <= 0.0:
                    row += b"\x00\x00\x00\x00"
                    continue
                row += bytes((round(clamp01(p[i] / a) * 255), round(clamp01(p[i + 1] / a) * 255),
                              round(clamp01(p[i + 2] / a) * 255), round(clamp01(a) * 255)))
            rows.append(bytes(row))
        return rows


def png_bytes(width, height, rows, alpha):
    """Encodes 8-bit rows (RGBA when alpha, else RGB) as a PNG file."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# ---------------------------------------------------------------------------------------------------------
# The title background

BG_WIDTH, BG_HEIGHT = 800, 600
BG_TOP = (0.035, 0.065, 0.20)      # deep blue
BG_BOTTOM = (0.03, 0.33, 0.38)     # teal
BG_RING_TINT = (0.62, 0.90, 1.0)

# Faint rings: centre x, centre y, radius, line half-width, strength (0..1), glow reach.
BG_RINGS = [
    (610.0, 150.0, 235.0, 7.0, 0.070, 26.0),
    (610.0, 150.0, 300.0, 1.2, 0.085, 8.0),
    (150.0, 470.0, 175.0, 5.0, 0.060, 22.0),
    (150.0, 470.0, 122.0, 1.0, 0.070, 6.0),
    (400.0, 360.0, 470.0, 2.0, 0.050, 14.0),
]


def background_rows():
    """Draws the title background and returns its 8-bit RGB rows."""
    cx, cy = BG_WIDTH / 2.0, BG_HEIGHT / 2.0
    norm = 1.0 / (cx * cx + cy * cy)
    rows = []
    for y in range(BG_HEIGHT):
        # Gradient with an eased middle so the teal rises softly from the bottom.
        t = smoothstep(-0.15, 1.1, (y + 0.5) / BG_HEIGHT)
        base = lerp(BG_TOP, BG_BOTTOM, t)
        # Ring light for this row: only pixels near each ring are visited.
        light = [0.0] * BG_WIDTH
        for rx, ry, radius, half_width, strength, reach in BG_RINGS:
            for lo, hi in annulus_spans(ry, radius, reach, y):
                x0 = max(0, int(math.floor(rx + lo)))
                x1 = min(BG_WIDTH, int(math.ceil(rx + hi)) + 1)
                dy = y + 0.5 - ry
                for x in range(x0, x1):
                    dx = x + 0.5 - rx
                    off = abs(math.sqrt(dx * dx + dy * dy) - radius)
                    line = edge_coverage(off - half_width)
                    glow = math.exp(-(off * off) / (reach * reach * 0.18))
                    light[x] += strength * (0.75 * line + 0.35 * glow)
        row = bytearray()
        dither_row = BAYER4[y & 3]
        dy2 = (y + 0.5 - cy) ** 2
        for x in range(BG_WIDTH):
            a = min(0.5, light[x])
            r = base[0] + (BG_RING_TINT[0] - base[0]) * a
            g = base[1] + (BG_RING_TINT[1] - base[1]) * a
            b = base[2] + (BG_RING_TINT[2] - base[2]) * a
            # Vignette: the corners fall off gently towards black.
            d = ((x + 0.5 - cx) ** 2 + dy2) * norm
            v = 1.0 - 0.55 * d * d - 0.12 * d
            dither = (dither_row[x & 3] + 0.5) / 16.0
            row += bytes((int(clamp01(r * v) * 255 + dither), int(clamp01(g * v) * 255 + dither),
                          int(clamp01(b * v) * 255 + dither)))
        rows.append(bytes(row))
    return rows


# ---------------------------------------------------------------------------------------------------------
# The logo: seven glossy balls on a ring arc

LOGO_WIDTH, LOGO_HEIGHT = 480, 140
BALL_RADIUS = 26.0
BALL_SPACING = 62.0              # between neighbouring centres, measured along the arc
ARC_RADIUS = 900.0               # the large ring the balls rest on
ARC_TOP = 88.0                   # height of the arc's highest point
ARC_HALF_WIDTH = 1.6
ARC_COLOUR = (0.80, 0.92, 1.0)
ARC_END_X = (14.0, LOGO_WIDTH - 14.0)
LIGHT = (-0.42, -0.55)           # where the light comes from, in ball radii (up and left)


def arc_centre():
    """Centre of the ring whose top arc the balls rest on."""
    return LOGO_WIDTH / 2.0, ARC_TOP + ARC_RADIUS


def ball_centres():
    """Centres of the seven balls, resting on top of the arc and evenly spaced along it."""
    ax, ay = arc_centre()
    rest = ARC_RADIUS + ARC_HALF_WIDTH + BALL_RADIUS
    step = BALL_SPACING / rest
    centres = []
    for i in range(len(BALL_COLOURS)):
        angle = (i - 3) * step
        centres.append((ax + rest * math.sin(angle), ay - rest * math.cos(angle), angle))
    return centres


def draw_arc(canvas):
    """The thin ring arc: a bright line with a faint halo, fading out at both ends."""
    ax, ay = arc_centre()
    reach = 5.0
    for y in range(canvas.height):
        for lo, hi in annulus_spans(ay, ARC_RADIUS, reach, y):
            dy = y + 0.5 - ay
            if dy > 0:
                continue
            for x in range(max(0, int(ax + lo)), min(canvas.width, int(ax + hi) + 1)):
                dx = x + 0.5 - ax
                signed = math.sqrt(dx * dx + dy * dy) - ARC_RADIUS
                fade = smoothstep(ARC_END_X[0], ARC_END_X[0] + 50.0, x) * \
                    smoothstep(ARC_END_X[1], ARC_END_X[1] - 50.0, x)
                halo = 0.22 * math.exp(-(signed * signed) / 6.0)
                canvas.blend(x, y, ARC_COLOUR, halo * fade)
                line = edge_coverage(abs(signed) - ARC_HALF_WIDTH)
                # The lower half of the line is a touch darker, so it reads as a rod rather than a stroke.
                shade = lerp(ARC_COLOUR, (0.42, 0.58, 0.72), smoothstep(-ARC_HALF_WIDTH, ARC_HALF_WIDTH, signed))
                canvas.blend(x, y, shade, 0.95 * line * fade)


def draw_ball_shadow(canvas, cx, cy, angle):
    """A soft contact shadow where the ball touches the arc, pushed a little away from the light."""
    down_x, down_y = math.sin(angle), -math.cos(angle)
    sx = cx - down_x * (BALL_RADIUS * 0.88) + 3.0
    sy = cy - down_y * (BALL_RADIUS * 0.88) + 2.0
    rx, ry = BALL_RADIUS * 1.0, BALL_RADIUS * 0.34
    for y in range(int(sy - ry * 2.2), int(sy + ry * 2.2) + 1):
        for x in range(int(sx - rx * 1.8), int(sx + rx * 1.8) + 1):
            u = (x + 0.5 - sx) / rx
            v = (y + 0.5 - sy) / ry
            q = u * u + v * v
            if q < 4.0:
                canvas.blend(x, y, (0.0, 0.02, 0.06), 0.55 * math.exp(-1.6 * q))


def ball_colour(base, u, v, d):
    """Shade of a glossy ball at (u, v) in ball radii from its centre (d = distance from the centre)."""
    lx, ly = LIGHT
    # Radial gradient whose focus sits towards the light: bright near it, deep at the far rim.
    t = clamp01(math.sqrt((u - lx * 0.6) ** 2 + (v - ly * 0.6) ** 2) / 1.55)
    light_tone = lerp(base, (1.0, 1.0, 1.0), 0.30)
    deep_tone = tuple(c * 0.38 for c in base)
    if t < 0.45:
        colour = lerp(light_tone, base, t / 0.45)
    else:
        colour = lerp(base, deep_tone, (t - 0.45) / 0.55)
    # Bounce light along the lower rim, opposite the main light.
    bounce = smoothstep(0.55, 0.95, d) * smoothstep(0.1, 0.8, v) * (1.0 - smoothstep(0.95, 1.0, d))
    colour = lerp(colour, lerp(base, (1.0, 1.0, 1.0), 0.2), 0.45 * bounce)
    # Specular highlight: a soft tilted oval near the light, with a small bright core.
    hx, hy = u - lx * 0.72, v - ly * 0.72
    cs, sn = math.cos(-0.6), math.sin(-0.6)
    ru, rv = hx * cs - hy * sn, hx * sn + hy * cs
    spot = (ru / 0.34) ** 2 + (rv / 0.20) ** 2
    gloss = 0.85 * (1.0 - smoothstep(0.25, 1.0, spot))
    core = 1.0 - smoothstep(0.0, 0.22, spot)
    colour = lerp(colour, (1.0, 1.0, 1.0), clamp01(gloss + 0.3 * core))
    # A slightly darker outer edge gives the ball a crisp outline on any background.
    return lerp(colour, tuple(c * 0.3 for c in base), 0.5 * smoothstep(0.90, 1.0, d))


def draw_ball(canvas, cx, cy, base):
    """One glossy ball with an anti-aliased edge."""
    r = BALL_RADIUS
    for y in range(int(cy - r - 1), int(cy + r + 2)):
        for x in range(int(cx - r - 1), int(cx + r + 2)):
            px, py = x + 0.5 - cx, y + 0.5 - cy
            dist = math.sqrt(px * px + py * py)
            cover = edge_coverage(dist - r)
            if cover <= 0.0:
                continue
            d = min(1.0, dist / r)
            canvas.blend(x, y, ball_colour(base, px / r, py / r, d), cover)


def logo_canvas():
    """Draws the logo: arc, then shadows, then the balls on top."""
    canvas = Canvas(LOGO_WIDTH, LOGO_HEIGHT)
    draw_arc(canvas)
    centres = ball_centres()
    for cx, cy, angle in centres:
        draw_ball_shadow(canvas, cx, cy, angle)
    for (cx, cy, _), base in zip(centres, BALL_COLOURS):
        draw_ball(canvas, cx, cy, base)
    return canvas


# ---------------------------------------------------------------------------------------------------------
# The panel

PANEL_WIDTH, PANEL_HEIGHT = 360, 220
PANEL_RADIUS = 18.0
PANEL_BORDER = 2.0
PANEL_FILL_TOP = (0.09, 0.13, 0.24)
PANEL_FILL_BOTTOM = (0.04, 0.07, 0.15)
PANEL_FILL_ALPHA = 0.70
PANEL_BORDER_COLOUR = (0.62, 0.80, 0.95)
PANEL_BORDER_ALPHA = 0.90


def rounded_rect_distance(x, y, left, top, right, bottom, radius):
    """Signed distance from (x, y) to a rounded rectangle's outline (negative inside)."""
    hx, hy = (right - left) / 2.0 - radius, (bottom - top) / 2.0 - radius
    qx = abs(x - (left + right) / 2.0) - hx
    qy = abs(y - (top + bottom) / 2.0) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def panel_canvas():
    """Draws the translucent panel: a soft dark fill and a lighter border, both with smooth corners."""
    canvas = Canvas(PANEL_WIDTH, PANEL_HEIGHT)
    # Half a pixel in from the picture's edge so the outermost border pixels are whole.
    left, top, right, bottom = 0.5, 0.5, PANEL_WIDTH - 0.5, PANEL_HEIGHT - 0.5
    for y in range(PANEL_HEIGHT):
        fill = lerp(PANEL_FILL_TOP, PANEL_FILL_BOTTOM, (y + 0.5) / PANEL_HEIGHT)
        for x in range(PANEL_WIDTH):
            d = rounded_rect_distance(x + 0.5, y + 0.5, left, top, right, bottom, PANEL_RADIUS)
            shape = edge_coverage(d)
            if shape <= 0.0:
                continue
            canvas.blend(x, y, fill, PANEL_FILL_ALPHA * shape)
            # The border is the band within PANEL_BORDER of the outline, so it is trimmed by the outline too.
            band = min(shape, edge_coverage(-d - PANEL_BORDER))
            canvas.blend(x, y, PANEL_BORDER_COLOUR, PANEL_BORDER_ALPHA * band)
    return canvas


# ---------------------------------------------------------------------------------------------------------


def write(root, relative, data):
    """Writes one picture below root/assets, creating its folder."""
    path = os.path.join(root, "assets", relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    write(root, os.path.join("backgrounds", "title.png"),
          png_bytes(BG_WIDTH, BG_HEIGHT, background_rows(), alpha=False))
    write(root, os.path.join("ui", "logo.png"),
          png_bytes(LOGO_WIDTH, LOGO_HEIGHT, logo_canvas().rgba_rows(), alpha=True))
    write(root, os.path.join("ui", "panel.png"),
          png_bytes(PANEL_WIDTH, PANEL_HEIGHT, panel_canvas().rgba_rows(), alpha=True))


if __name__ == "__main__":
    main()
