#!/usr/bin/env python3
"""Builds an animation strip for the game from a folder of frame pictures.

    python3 tools/anim/make_strip.py FRAMES_FOLDER OUTPUT [options]

Reads every *.png in FRAMES_FOLDER in name order (frame_01.png, frame_02.png, ...), places the frames side by
side in one strip picture (wrapping to a new row before the strip would grow wider than --max-width) and writes
  OUTPUT.png   the strip (RGBA)
  OUTPUT.xml   the animation file: a "sequence" with the strip as its image and one "frame" per picture
  OUTPUT.anm   the same animation in binary form, instead of OUTPUT.xml when --anm is given
The game loads it with GetAnimatedTexture("OUTPUT") (the extension is found by itself) or, in a sprite's script,
with run{"OUTPUT"}.

Options:
  --name NAME         the sequence's name (default: the output's file name)
  --reg X,Y           registration point of every frame, in pixels of the frame; "center" (the default) puts the
                      frame's centre at the sprite's position, "bottom" the middle of its bottom edge
  --delay MS          writes a script that shows every frame once, MS apart (without --delay and --script the
                      engine's default script does that with 60 ms)
  --loop              with --delay: the script repeats the frames until the sprite is stopped
  --script FILE       the animation script (Lua) to store in the file; it defines DoAnim and any other functions
  --alpha A1,A2,...   a frame alpha for each frame (0..1), in frame order
  --max-width N       the widest strip to make (default 1024, the largest picture the engine loads)

Only the standard library is used. Frame pictures must be 8- or 16-bit PNGs without interlacing (grey, grey and
alpha, RGB, RGBA or palette).
"""
import argparse
import os
import struct
import sys
import zlib


class ToolError(Exception):
    pass


# ---------------------------------------------------------------------------------------------------------
# PNG reading and writing


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(data, width, height, bpp):
    """Undoes the per-row filters; returns the raw rows."""
    stride = width * bpp
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = data[at]
        row = bytearray(data[at + 1:at + 1 + stride])
        at += 1 + stride
        if len(row) != stride:
            raise ToolError("picture data ends early")
        for i in range(stride):
            left = row[i - bpp] if i >= bpp else 0
            up = previous[i]
            upleft = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + paeth(left, up, upleft)) & 0xFF
            elif kind != 0:
                raise ToolError("unknown row filter %d" % kind)
        rows.append(row)
        previous = row
    return rows


def read_png(path):
    """Returns (width, height, pixels) with pixels a list of rows of (r, g, b, a) tuples."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ToolError("%s is not a PNG picture" % path)
    at = 8
    header = None
    palette, transparency, compressed = [], b"", b""
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            transparency = body
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    if header is None:
        raise ToolError("%s has no header" % path)
    width, height, depth, colour, _, _, interlace = header
    if interlace:
        raise ToolError("%s is interlaced; save it without interlacing" % path)
    if depth not in (8, 16) and colour != 3:
        raise ToolError("%s has %d-bit channels; use 8 or 16" % (path, depth))
    if colour == 3 and depth != 8:
        raise ToolError("%s has a %d-bit palette; use 8" % (path, depth))
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour)
    if channels is None:
        raise ToolError("%s has an unknown colour type %d" % (path, colour))
    step = depth // 8
    rows = unfilter(zlib.decompress(compressed), width, height, channels * step)
    pixels = []
    for row in rows:
        values = [row[i] for i in range(0, len(row), step)]  # 16-bit channels keep their high byte
        out = []
        for x in range(width):
            v = values[x * channels:(x + 1) * channels]
            if colour == 0:
                out.append((v[0], v[0], v[0], 255))
            elif colour == 2:
                out.append((v[0], v[1], v[2], 255))
            elif colour == 3:
                r, g, b = palette[v[0]] if v[0] < len(palette) else (0, 0, 0)
                a = transparency[v[0]] if v[0] < len(transparency) else 255
                out.append((r, g, b, a))
            elif colour == 4:
                out.append((v[0], v[0], v[0], v[1]))
            else:
                out.append(tuple(v))
        pixels.append(out)
    return width, height, pixels


def write_png(path, width, height, pixels):
    """Writes RGBA rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw.extend(p)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------------------
# The strip and its animation file


def place_frames(sizes, max_width):
    """Left-to-right rows no wider than max_width; returns the frame positions and the strip size."""
    positions, x, y, row_height, width = [], 0, 0, 0, 0
    for w, h in sizes:
        if w > max_width:
            raise ToolError("a frame of width %d does not fit a strip of at most %d" % (w, max_width))
        if x + w > max_width:
            x, y, row_height = 0, y + row_height, 0
        positions.append((x, y))
        x += w
        row_height = max(row_height, h)
        width = max(width, x)
    return positions, width, y + row_height


def registration(option, w, h):
    if option == "center":
        return w // 2, h // 2
    if option == "bottom":
        return w // 2, h
    try:
        x, y = option.split(",")
        return int(x), int(y)
    except ValueError:
        raise ToolError("--reg takes X,Y, center or bottom, not %r" % option)


def make_script(args, count):
    if args.script:
        with open(args.script, encoding="utf-8") as f:
            return f.read()
    if args.delay is None:
        return ""
    numbers = ",".join(str(i) for i in range(1, count + 1))
    if args.loop:
        return "function DoAnim()\n    delay(%d);\n    while true do\n        frames{%s};\n    end\nend\n" % (
            args.delay, numbers)
    return "function DoAnim()\n    delay(%d);\n    frames{%s};\nend\n" % (args.delay, numbers)


def xml_escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;"))


def animation_xml(name, image, strip_size, frames, script):
    lines = ['<?xml version="1.0"?>', '<sequence name="%s" source="%s">' % (xml_escape(name), "make_strip.py")]
    lines.append('  <img w="%d" h="%d" name="%s"/>' % (strip_size[0], strip_size[1], xml_escape(image)))
    lines.append("  <framelist>")
    for f in frames:
        alpha = ' alpha="%g"' % f["alpha"] if f["alpha"] != 1.0 else ""
        lines.append('    <frame name="%s" x="%d" y="%d" w="%d" h="%d" regx="%d" regy="%d"%s/>' % (
            xml_escape(f["name"]), f["x"], f["y"], f["w"], f["h"], f["regx"], f["regy"], alpha))
    lines.append("  </framelist>")
    if script:
        # The reader joins an element's words with single blanks, so the script goes into the attribute whole.
        lines.append('  <script luascript="%s"/>' % xml_escape(script).replace("\n", "&#10;"))
    lines.append("</sequence>")
    return "\n".join(lines) + "\n"


def animation_anm(name, image, strip_size, frames, script):
    """The binary form, version 2, with the script behind "SCRP" when there is one."""
    out = bytearray(b"ANIM")

    def integer(v):
        out.extend(struct.pack("<i", v))

    def real(v):
        out.extend(struct.pack("<f", v))

    def text(s):
        data = s.encode("utf-8")
        integer(len(data))
        out.extend(data)

    integer(0)
    integer(2)
    text(name)
    text("make_strip.py")
    out.extend(b"IMGN")
    for v in (0, 0, strip_size[0], strip_size[1]):
        integer(v)
    text(image)
    text("")
    out.extend(b"FRMS")
    integer(len(frames))
    for f in frames:
        for key in ("regx", "regy", "x", "y", "w", "h"):
            integer(f[key])
        real(f["alpha"])
        for v in (-10000000.0, 0, 0, 0, 0, 0):
            real(v)
        text(f["name"])
        integer(0)
    if script:
        out.extend(b"SCRP")
        text(script)
    return bytes(out)


def build(args):
    names = sorted(n for n in os.listdir(args.frames) if n.lower().endswith(".png"))
    if not names:
        raise ToolError("no .png frames in %s" % args.frames)
    pictures = [read_png(os.path.join(args.frames, n)) for n in names]
    alphas = [float(a) for a in args.alpha.split(",")] if args.alpha else [1.0] * len(names)
    if len(alphas) != len(names):
        raise ToolError("--alpha lists %d values for %d frames" % (len(alphas), len(names)))
    positions, width, height = place_frames([(p[0], p[1]) for p in pictures], args.max_width)

    strip = [[(0, 0, 0, 0)] * width for _ in range(height)]
    frames = []
    for name, (w, h, pixels), (x, y), alpha in zip(names, pictures, positions, alphas):
        for row in range(h):
            strip[y + row][x:x + w] = pixels[row]
        regx, regy = registration(args.reg, w, h)
        frames.append({"name": os.path.splitext(name)[0], "x": x, "y": y, "w": w, "h": h, "regx": regx,
                       "regy": regy, "alpha": max(0.0, min(1.0, alpha))})

    out_folder = os.path.dirname(os.path.abspath(args.output))
    os.makedirs(out_folder, exist_ok=True)
    base = os.path.basename(args.output)
    image = base + ".png"
    name = args.name or base
    script = make_script(args, len(frames))
    write_png(args.output + ".png", width, height, strip)
    if args.anm:
        with open(args.output + ".anm", "wb") as f:
            f.write(animation_anm(name, image, (width, height), frames, script))
    else:
        with open(args.output + ".xml", "w", encoding="utf-8") as f:
            f.write(animation_xml(name, image, (width, height), frames, script))
    return len(frames), width, height


def main(argv):
    parser = argparse.ArgumentParser(description="Builds an animation strip and its animation file from frame "
                                                 "pictures.")
    parser.add_argument("frames", help="folder of frame pictures (*.png, taken in name order)")
    parser.add_argument("output", help="output path without extension (OUTPUT.png and OUTPUT.xml are written)")
    parser.add_argument("--name")
    parser.add_argument("--reg", default="center")
    parser.add_argument("--delay", type=int)
    parser.add_argument("--loop", action="store_true")
    parser.add_argument("--script")
    parser.add_argument("--alpha")
    parser.add_argument("--anm", action="store_true", help="write the binary OUTPUT.anm instead of OUTPUT.xml")
    parser.add_argument("--max-width", type=int, default=1024)
    args = parser.parse_args(argv)
    try:
        count, width, height = build(args)
    except (ToolError, OSError, zlib.error) as error:
        print("make_strip: %s" % error, file=sys.stderr)
        return 1
    print("make_strip: %d frames in a %d x %d strip: %s" % (count, width, height, args.output))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
