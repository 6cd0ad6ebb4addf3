"""Path pictures of the board: one SVG per level file, drawn from the level's slots and links.

tools/art/render calls write_path_sources() before it renders: for every level file (*.vlv) below assets/
(except the editor's working file) it writes art/board/paths/NAME.svg, when its text changes, which then renders
to board/paths/NAME (800 x 600): the picture to name in the level's <path> element of levels.xml. Each link is
a sunken rail through the centres of its slots, each slot a socket, and a slot shared by two links a gold ring,
so the player sees where a ball can change links. The look (rail-*, socket-*) lives in art/common/defs.svg.
"""
import os
import struct

TAG = b"VEXLIS\0"
BALL_CENTRE = (20, 19)  # centre of the ball picture inside its 40 x 40 window


def read_level(path):
    """(slots, links) of a level file, or None when it is not one: slots are (x, y) corners, links lists of
    slot indices (a ring repeats its first index at the end)."""
    data = open(path, "rb").read()
    if data[:7] != TAG or len(data) < 11:
        return None
    (count,) = struct.unpack_from("<I", data, 7)
    at = 11
    if len(data) < at + 8 * count:
        return None
    slots = [struct.unpack_from("<ii", data, at + 8 * i) for i in range(count)]
    at += 8 * count
    links = []
    for _ in range(10):
        if len(data) < at + 4:
            return None
        (n,) = struct.unpack_from("<I", data, at)
        at += 4
        if len(data) < at + 4 * n:
            return None
        indices = list(struct.unpack_from("<%dI" % n, data, at))
        at += 4 * n
        if any(i >= count for i in indices):
            return None
        links.append(indices)
    return slots, links


def path_svg(name, slots, links):
    centre = [(x + BALL_CENTRE[0], y + BALL_CENTRE[1]) for x, y in slots]
    uses = {}
    for link in links:
        for i in set(link):
            uses[i] = uses.get(i, 0) + 1
    lines = []
    for link in links:
        if len(link) < 2:
            continue
        points = " ".join("%d,%d" % centre[i] for i in link)
        lines.append('    <polyline points="%s"/>' % points)
    rails = "\n".join(lines)
    sockets = "\n".join('    <use href="#socket" x="%d" y="%d"/>' % centre[i] for i in sorted(uses))
    crossings = "\n".join('    <use href="#socket-crossing" x="%d" y="%d"/>' % centre[i]
                          for i in sorted(uses) if uses[i] > 1)
    return """<?xml version="1.0" encoding="UTF-8"?>
<!-- Path picture of the level file %s, made by tools/art/render from its slots and links (edits are overwritten
     when the level changes). -->
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="800" height="600"
     viewBox="0 0 800 600">
  <g fill="none" stroke-linecap="round" stroke-linejoin="round">
    <g class="shadow" stroke="#1a0a14" stroke-opacity="0.35" stroke-width="34" transform="translate(0 2)"
       filter="url(#soft-blur-2)">
%s
    </g>
    <g stroke="url(#rail-edge)" stroke-width="32">
%s
    </g>
    <g stroke="url(#rail-groove)" stroke-width="27">
%s
    </g>
    <g stroke="#ffe6b0" stroke-opacity="0.3" stroke-width="2" stroke-dasharray="3 9">
%s
    </g>
  </g>
  <g>
%s
  </g>
  <g>
%s
  </g>
</svg>
""" % (name, rails, rails, rails, rails, sockets, crossings)


def write_path_sources(assets, art, write=True):
    """Writes art/board/paths/NAME.svg for every level file below assets/ (only when write); returns the sources
    that changed."""
    written = []
    for folder, dirs, files in os.walk(assets):
        dirs.sort()
        for file in sorted(files):
            if not file.lower().endswith(".vlv") or os.path.basename(folder) == "editor":
                continue
            level = read_level(os.path.join(folder, file))
            if level is None:
                print("skipped %s: not a level file" % os.path.relpath(os.path.join(folder, file), assets))
                continue
            name = os.path.splitext(file)[0]
            target = os.path.join(art, "board", "paths", name + ".svg")
            text = path_svg(os.path.relpath(os.path.join(folder, file), assets), *level)
            old = open(target, encoding="utf-8").read() if os.path.exists(target) else None
            if old != text and write:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "w", encoding="utf-8") as out:
                    out.write(text)
            if old != text:
                written.append(target)
    return written
