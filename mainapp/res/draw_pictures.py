#!/usr/bin/python3
"""Draws the toolbar pictures and the tree and list icons of Mosaikon into this folder.
(The program icon is drawn by scripts/draw_icons.py.)

The toolbar strips are 96 x 24 (four 24 x 24 pictures side by side) on magenta,
which the program turns into transparency; the disabled strip holds grey
versions of the same pictures. Run again after changing a picture."""
from pathlib import Path
from PIL import Image, ImageDraw

HERE = Path(__file__).resolve().parent
MAGENTA = (255, 0, 255)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)


def floppy(d, ox):
    d.rectangle([ox + 3, 3, ox + 20, 20], fill=(40, 60, 140), outline=BLACK)
    d.rectangle([ox + 7, 4, ox + 16, 10], fill=(200, 200, 200), outline=BLACK)
    d.rectangle([ox + 13, 5, ox + 15, 9], fill=(40, 60, 140))
    d.rectangle([ox + 6, 13, ox + 17, 20], fill=WHITE, outline=BLACK)
    d.line([ox + 8, 15, ox + 15, 15], fill=(128, 128, 128))
    d.line([ox + 8, 17, ox + 15, 17], fill=(128, 128, 128))


def clipboard(d, ox):
    d.rectangle([ox + 2, 4, ox + 15, 21], fill=(170, 120, 60), outline=BLACK)
    d.rectangle([ox + 6, 2, ox + 11, 6], fill=(160, 160, 160), outline=BLACK)
    d.rectangle([ox + 9, 9, ox + 21, 22], fill=WHITE, outline=BLACK)
    for y in (12, 14, 16, 18):
        d.line([ox + 11, y, ox + 19, y], fill=(0, 0, 128))


def window(d, ox):
    d.rectangle([ox + 2, 3, ox + 21, 20], fill=WHITE, outline=BLACK)
    d.rectangle([ox + 3, 4, ox + 20, 7], fill=(0, 0, 128))
    d.rectangle([ox + 17, 5, ox + 19, 6], fill=(192, 192, 192))
    # a small mosaic in the window: the wizard makes symbols
    for (x, y) in [(5, 10), (7, 10), (5, 12), (9, 12), (7, 14), (5, 16), (9, 16), (13, 10), (15, 12), (17, 14), (13, 16), (15, 16)]:
        d.rectangle([ox + x, y, ox + x + 1, y + 1], fill=BLACK)


def question(d, ox):
    d.ellipse([ox + 3, 2, ox + 20, 19], fill=(255, 255, 220), outline=(0, 0, 160))
    d.arc([ox + 7, 5, ox + 16, 13], start=180, end=90, fill=(0, 0, 160), width=2)
    d.line([ox + 11, 13, ox + 11, 15], fill=(0, 0, 160), width=2)
    d.rectangle([ox + 10, 17, ox + 12, 18], fill=(0, 0, 160))


def strip():
    img = Image.new("RGB", (96, 24), MAGENTA)
    d = ImageDraw.Draw(img)
    for i, draw in enumerate((floppy, clipboard, window, question)):
        draw(d, i * 24)
    return img


def greyed(img):
    out = img.copy()
    px = out.load()
    for y in range(out.height):
        for x in range(out.width):
            if px[x, y] != MAGENTA:
                r, g, b = px[x, y]
                v = 128 + (r * 30 + g * 59 + b * 11) // 100 // 2
                px[x, y] = (v, v, v)
    return out


def folder(open_):
    img = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    yellow, dark = (240, 200, 80, 255), (150, 110, 20, 255)
    d.rectangle([1, 3, 6, 5], fill=yellow, outline=dark)
    d.rectangle([1, 5, 14, 13], fill=yellow, outline=dark)
    if open_:
        d.polygon([(3, 8), (15, 8), (13, 13), (1, 13)], fill=(255, 230, 140, 255), outline=dark)
    return img


def page():
    img = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(3, 1), (10, 1), (13, 4), (13, 14), (3, 14)], fill=(255, 255, 255, 255), outline=(0, 0, 0, 255))
    d.line([10, 1, 10, 4, 13, 4], fill=(0, 0, 0, 255))
    for y in (6, 8, 10, 12):
        d.line([5, y, 11, y], fill=(0, 0, 128, 255))
    return img


if __name__ == "__main__":
    s = strip()
    s.save(HERE / "toolbar.png")
    greyed(s).save(HERE / "toolbar_disabled.png")
    folder(False).save(HERE / "folder_closed.png")
    folder(True).save(HERE / "folder_open.png")
    page().save(HERE / "page.png")
