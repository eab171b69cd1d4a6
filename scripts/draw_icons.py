#!/usr/bin/python3
"""Draw the program icons of the suite into packaging/icons/hicolor/.

    /usr/bin/python3 scripts/draw_icons.py

One SVG per program (scalable/apps/<id>.svg) is written from the shapes
below, and rsvg-convert (librsvg2-bin) renders it as PNG at every size of
the hicolor theme (<N>x<N>/apps/<id>.png). The install puts the folder into
share/icons/hicolor; the programs carry the PNGs as their window icons.
A second run gives the same files byte for byte.

All three icons are the same symbol badge: a white tile with a blue edge
and a stylised 7 x 7 symbol. The wizard adds an orange badge with a sparkle,
the manual one with a question mark.
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "packaging", "icons", "hicolor"))
ID_PREFIX = "org.example.mosaikon."
SIZES = (16, 24, 32, 48, 64, 128, 256)

BLUE = "#1657a9"  # the suite's blue
BLUE_DARK = "#0e3f7d"
ORANGE = "#e8731a"
WHITE = "#ffffff"

GRID = 7  # modules per side of the motif
ORIGIN = 51  # top-left corner of the motif in the 256-unit view box
MODULE = 22  # side of one module
# Finder patterns: top-left corners in modules.
FINDERS = ((0, 0), (0, 4), (4, 0))
# Data modules (row, column) outside the finders; the last quarter lies
# where the wizard's and the manual's badges go.
DATA = ((0, 3), (2, 3), (3, 0), (3, 2), (3, 3), (3, 5), (1, 3), (3, 6))
DATA_CORNER = ((4, 4), (4, 6), (5, 3), (5, 5), (6, 4), (6, 6), (4, 3))


def rect(x, y, w, h, fill, rx=0):
    corner = ' rx="%g"' % rx if rx else ""
    return '<rect x="%g" y="%g" width="%g" height="%g"%s fill="%s"/>' % (x, y, w, h, corner, fill)


def module_xy(row, col):
    return ORIGIN + col * MODULE, ORIGIN + row * MODULE


def badge(with_corner):
    shapes = [
        rect(12, 12, 232, 232, BLUE, rx=44),
        rect(26, 26, 204, 204, WHITE, rx=32),
    ]
    for row, col in FINDERS:
        x, y = module_xy(row, col)
        shapes.append(rect(x, y, 3 * MODULE, 3 * MODULE, BLUE, rx=6))
        shapes.append(rect(x + 7, y + 7, 3 * MODULE - 14, 3 * MODULE - 14, WHITE, rx=3))
        shapes.append(rect(x + 15, y + 15, 3 * MODULE - 30, 3 * MODULE - 30, BLUE_DARK, rx=2))
    for row, col in DATA + (DATA_CORNER if with_corner else ()):
        x, y = module_xy(row, col)
        shapes.append(rect(x + 1, y + 1, MODULE - 2, MODULE - 2, BLUE_DARK, rx=3))
    return shapes


def emblem(shapes):
    """An orange round badge over the motif's last quarter, kept inside the tile."""
    circle = '<circle cx="180" cy="180" r="64" fill="%s" stroke="%s" stroke-width="10"/>' % (ORANGE, WHITE)
    return (['<g transform="translate(177 177) scale(0.92) translate(-180 -180)">', circle] + shapes
            + ['</g>'])


def sparkle():
    """A four-pointed star for the wizard."""
    star = "M180 128 L193 167 L232 180 L193 193 L180 232 L167 193 L128 180 L167 167 Z"
    return emblem(['<path d="%s" fill="%s"/>' % (star, WHITE)])


def question_mark():
    arc = "M157 161 A23 23 0 1 1 191 181 Q180 187 180 201"
    return emblem([
        '<path d="%s" fill="none" stroke="%s" stroke-width="17" stroke-linecap="round"/>' % (arc, WHITE),
        '<circle cx="180" cy="222" r="10" fill="%s"/>' % WHITE,
    ])


ICONS = {
    "Mosaikon": badge(True),
    "Mosaigen": badge(False) + sparkle(),
    "MosaikonHelp": badge(False) + question_mark(),
}


def svg(shapes):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
            + "".join("  %s\n" % s for s in shapes) + "</svg>\n")


def main():
    for program, shapes in ICONS.items():
        name = ID_PREFIX + program
        scalable = os.path.join(OUT, "scalable", "apps")
        os.makedirs(scalable, exist_ok=True)
        source = os.path.join(scalable, name + ".svg")
        with open(source, "w", encoding="utf-8") as f:
            f.write(svg(shapes))
        for size in SIZES:
            folder = os.path.join(OUT, "%dx%d" % (size, size), "apps")
            os.makedirs(folder, exist_ok=True)
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o",
                            os.path.join(folder, name + ".png"), source], check=True)


if __name__ == "__main__":
    main()
