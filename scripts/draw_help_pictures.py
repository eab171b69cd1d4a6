#!/usr/bin/python3
"""Draw the pictures of MosaikonHelp: its toolbar strips and
the two section pictures of the manual's contents page.

Run with Debian's python (it carries PIL):

    /usr/bin/python3 scripts/draw_help_pictures.py

Everything is drawn from nothing but this script, so a second run gives the
same files byte for byte.

Pictures:
  help/res/toolbar.png       72 x 24  left arrow, right arrow, house (coloured)
  help/res/toolbar_hot.png   72 x 24  the same three in grey, while the mouse is over a button
  help/pages/setup.png       48 x 48  section picture "セットアップ"
  help/pages/help.png        48 x 48  section picture "ヘルプ"

The strips keep a transparent background (PNG alpha), so no key colour is needed.
"""

import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
RES = os.path.join(ROOT, "help", "res")
PAGES = os.path.join(ROOT, "help", "pages")

SCALE = 8  # drawn this many times larger, then reduced: smooth edges

BLUE = (0x16, 0x57, 0xA9)
BLUE_DARK = (0x0E, 0x3F, 0x7D)
BLUE_LIGHT = (0x6F, 0x9F, 0xDD)
GREEN = (0x2E, 0x8B, 0x3E)
GREEN_DARK = (0x1D, 0x61, 0x29)
GREEN_LIGHT = (0x7C, 0xC8, 0x7E)
ORANGE = (0xE0, 0x7A, 0x1F)
ORANGE_DARK = (0xA8, 0x55, 0x0E)
RED_ROOF = (0xC8, 0x3C, 0x2C)
RED_DARK = (0x8E, 0x25, 0x19)
WHITE = (0xFF, 0xFF, 0xFF)
CREAM = (0xFB, 0xF4, 0xE4)
GREY = (0x80, 0x80, 0x80)
GREY_DARK = (0x50, 0x50, 0x50)
GREY_LIGHT = (0xB8, 0xB8, 0xB8)


def canvas(w, h):
    return Image.new("RGBA", (w * SCALE, h * SCALE), (0, 0, 0, 0))


def reduce(big, w, h):
    return big.resize((w, h), Image.LANCZOS)


def pts(points, s=SCALE):
    return [(x * s, y * s) for x, y in points]


def arrow(d, left, fill, edge):
    """A fat arrow in a 24 x 24 cell, pointing left or right."""
    shape = [(3, 12), (11, 4), (11, 8.5), (21, 8.5), (21, 15.5), (11, 15.5), (11, 20)]
    if not left:
        shape = [(24 - x, y) for x, y in shape]
    d.polygon(pts(shape), fill=fill, outline=edge, width=SCALE)


def house(d, roof, roof_edge, wall, wall_edge, door):
    d.polygon(pts([(2.5, 12), (12, 3), (21.5, 12)]), fill=roof, outline=roof_edge, width=SCALE)
    d.rectangle(pts([(5.5, 11.5), (18.5, 21)]), fill=wall, outline=wall_edge, width=SCALE)
    d.rectangle(pts([(10, 14.5), (14, 21)]), fill=door)
    d.rectangle(pts([(16, 4.5), (18, 9)]), fill=roof_edge)


def toolbar_strip(hot):
    big = canvas(72, 24)
    cells = []
    for i in range(3):
        cell = canvas(24, 24)
        d = ImageDraw.Draw(cell)
        if i < 2:
            if hot:
                arrow(d, i == 0, GREY_LIGHT, GREY_DARK)
            else:
                arrow(d, i == 0, GREEN_LIGHT, GREEN_DARK)
        else:
            if hot:
                house(d, GREY, GREY_DARK, (0xE4, 0xE4, 0xE4), GREY_DARK, GREY_LIGHT)
            else:
                house(d, RED_ROOF, RED_DARK, CREAM, ORANGE_DARK, ORANGE)
        cells.append(cell)
    for i, cell in enumerate(cells):
        big.alpha_composite(cell, (i * 24 * SCALE, 0))
    return reduce(big, 72, 24)


def setup_picture():
    """A gear with a tick: the set-up section."""
    w = h = 48
    big = canvas(w, h)
    d = ImageDraw.Draw(big)
    import math
    cx, cy = 22, 24
    teeth = []
    for k in range(16):
        a = math.pi * 2 * k / 16
        r = 19 if k % 2 == 0 else 14.5
        for da in (-0.16, 0.16):
            teeth.append((cx + r * math.cos(a + da), cy + r * math.sin(a + da)))
    d.polygon(pts(teeth), fill=BLUE, outline=BLUE_DARK, width=SCALE)
    d.ellipse(pts([(cx - 6.5, cy - 6.5), (cx + 6.5, cy + 6.5)]), fill=WHITE, outline=BLUE_DARK, width=SCALE)
    # the tick in a round badge, lower right
    d.ellipse(pts([(28, 28), (46, 46)]), fill=GREEN, outline=WHITE, width=2 * SCALE)
    d.line(pts([(32, 37), (36, 41), (42, 33)]), fill=WHITE, width=3 * SCALE, joint="curve")
    return reduce(big, w, h)


def help_picture():
    """An open book with a question mark: the help section."""
    w = h = 48
    big = canvas(w, h)
    d = ImageDraw.Draw(big)
    d.polygon(pts([(4, 12), (23, 16), (23, 42), (4, 38)]), fill=WHITE, outline=BLUE_DARK, width=SCALE)
    d.polygon(pts([(44, 12), (25, 16), (25, 42), (44, 38)]), fill=WHITE, outline=BLUE_DARK, width=SCALE)
    d.polygon(pts([(23, 16), (25, 16), (25, 42), (23, 42)]), fill=BLUE_DARK)
    for i in range(5):
        y = 20 + i * 4
        d.line(pts([(8, y), (19, y + 2)]), fill=BLUE_LIGHT, width=SCALE)
    # the question mark in a round badge
    d.ellipse(pts([(27, 2), (45, 20)]), fill=ORANGE, outline=WHITE, width=2 * SCALE)
    d.arc(pts([(32, 5.5), (40, 13)]), start=180, end=90, fill=WHITE, width=int(2.6 * SCALE))
    d.line(pts([(36, 13), (36, 15)]), fill=WHITE, width=int(2.6 * SCALE))
    d.ellipse(pts([(34.7, 16), (37.3, 18.6)]), fill=WHITE)
    return reduce(big, w, h)


def save(img, folder, name):
    os.makedirs(folder, exist_ok=True)
    img.save(os.path.join(folder, name), optimize=True)


def main():
    save(toolbar_strip(False), RES, "toolbar.png")
    save(toolbar_strip(True), RES, "toolbar_hot.png")
    save(setup_picture(), PAGES, "setup.png")
    save(help_picture(), PAGES, "help.png")


if __name__ == "__main__":
    main()
