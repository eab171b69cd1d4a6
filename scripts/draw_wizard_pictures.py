#!/usr/bin/python3
"""Draw the pictures of Mosaigen's wizard pages into wizard/pages/.

Run with Debian's python (it carries PIL):

    /usr/bin/python3 scripts/draw_wizard_pictures.py [OUTPUT_DIR]

Every picture is drawn from nothing but this script and the Noto Sans CJK
font (fonts-noto-cjk), so a second run gives the same files byte for byte.

Pictures:
  wizard_header1.png                      500 x 75   header of every page
  menu_<step>.png, menu_<step>_on.png     165 x 35   the six steps, normal / current
  button_<name>.png, _on, _down           80 x 20    picture buttons: normal / hover / pressed
  button_back_disable.png, button_next_disable.png   unusable back / next
"""

import os
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "wizard", "pages"))

# Colours: the wizard's blue (#1657a9) and its family.
BLUE = (0x16, 0x57, 0xA9)
BLUE_DARK = (0x0E, 0x3F, 0x7D)
BLUE_DEEP = (0x0A, 0x2E, 0x5E)
BLUE_MID = (0x4F, 0x86, 0xC9)
BLUE_SOFT = (0xA9, 0xC4, 0xE6)
BLUE_BADGE = (0x86, 0xAB, 0xDB)
BLUE_PALE = (0xDC, 0xE7, 0xF5)
BLUE_MIST = (0xEE, 0xF3, 0xFA)
WHITE = (0xFF, 0xFF, 0xFF)
GREY_TEXT = (0xAA, 0xAA, 0xAA)
GREY_EDGE = (0xC4, 0xC4, 0xC4)
GREY_FILL = (0xEE, 0xEE, 0xEE)

SCALE = 4  # shapes are drawn this many times larger, then reduced: smooth edges

FONT_FALLBACKS = {
    "Regular": ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0),
    "Bold": ("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0),
}


def find_font(style):
    """Path and collection index of Noto Sans CJK JP in the given style."""
    try:
        out = subprocess.run(
            ["fc-match", "-f", "%{file}\n%{index}\n", "Noto Sans CJK JP:style=" + style],
            capture_output=True, text=True, check=True).stdout.split("\n")
        path, index = out[0], int(out[1] or 0)
        if "NotoSansCJK" in os.path.basename(path) and os.path.exists(path):
            return path, index
    except (OSError, subprocess.CalledProcessError, ValueError, IndexError):
        pass
    path, index = FONT_FALLBACKS[style]
    if not os.path.exists(path):
        sys.exit("Noto Sans CJK JP not found: install fonts-noto-cjk")
    return path, index


_font_cache = {}


def font(size, bold=False):
    key = (size, bold)
    if key not in _font_cache:
        path, index = find_font("Bold" if bold else "Regular")
        _font_cache[key] = ImageFont.truetype(path, size, index=index)
    return _font_cache[key]


def baseline_for(f, top, height):
    """Baseline that centres a full-height ideograph in the band [top, top + height)."""
    x0, y0, x1, y1 = f.getbbox("国", anchor="ls")
    glyph_h = y1 - y0
    return top + (height - glyph_h) / 2.0 - y0


def text_width(f, s):
    return f.getlength(s)


def draw_text(img, xy, s, f, fill):
    ImageDraw.Draw(img).text(xy, s, font=f, fill=fill, anchor="ls")


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def vgradient(size, top, bottom):
    w, h = size
    img = Image.new("RGB", size)
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line([(0, y), (w - 1, y)], fill=lerp(top, bottom, y / max(1, h - 1)))
    return img


def hgradient(size, left, right):
    w, h = size
    img = Image.new("RGB", size)
    d = ImageDraw.Draw(img)
    for x in range(w):
        d.line([(x, 0), (x, h - 1)], fill=lerp(left, right, x / max(1, w - 1)))
    return img


def smooth_shape(size, background, painter):
    """Let painter draw on a SCALE-times larger canvas; return it reduced to size."""
    w, h = size
    big = Image.new("RGB", (w * SCALE, h * SCALE), background)
    painter(big, ImageDraw.Draw(big), SCALE)
    return big.resize(size, Image.LANCZOS)


def rounded_mask(size, radius):
    w, h = size
    big = Image.new("L", (w * SCALE, h * SCALE), 0)
    ImageDraw.Draw(big).rounded_rectangle(
        [0, 0, w * SCALE - 1, h * SCALE - 1], radius=radius * SCALE, fill=255)
    return big.resize(size, Image.LANCZOS)


def lcg_bits(seed):
    """A small fixed pseudo-random bit source, the same on every machine."""
    state = seed & 0xFFFFFFFF
    while True:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        yield (state >> 16) & 1


# ---------------------------------------------------------------- header

def qr_motif(modules, seed):
    """A decorative module pattern with the three finder patterns of a symbol."""
    n = modules
    bits = lcg_bits(seed)
    grid = [[next(bits) for _ in range(n)] for _ in range(n)]

    def finder(r0, c0):
        for r in range(-1, 8):
            for c in range(-1, 8):
                rr, cc = r0 + r, c0 + c
                if not (0 <= rr < n and 0 <= cc < n):
                    continue
                if r in (-1, 7) or c in (-1, 7):
                    grid[rr][cc] = 0
                elif r in (0, 6) or c in (0, 6):
                    grid[rr][cc] = 1
                elif 2 <= r <= 4 and 2 <= c <= 4:
                    grid[rr][cc] = 1
                else:
                    grid[rr][cc] = 0

    finder(0, 0)
    finder(0, n - 7)
    finder(n - 7, 0)
    for i in range(8, n - 8):  # timing patterns
        grid[6][i] = grid[i][6] = 1 - (i & 1)
    return grid


def draw_header(out):
    w, h = 500, 75
    img = hgradient((w, h), BLUE_DARK, BLUE_MID)
    shade = vgradient((w, h), (255, 255, 255), (0, 0, 0))
    img = Image.blend(img, shade, 0.08)
    d = ImageDraw.Draw(img)

    # faint large modules drifting off the right edge
    big = qr_motif(21, 7)
    cell = 9
    ox, oy = w - 21 * cell + 40, -30
    for r in range(21):
        for c in range(21):
            if big[r][c]:
                x, y = ox + c * cell, oy + r * cell
                col = lerp(img.getpixel((min(w - 1, max(0, x)), min(h - 1, max(0, y)))), WHITE, 0.10)
                d.rectangle([x, y, x + cell - 2, y + cell - 2], fill=col)

    # the symbol badge on the left
    grid = qr_motif(21, 1999)
    m = 2
    quiet = 3
    size = (21 + 2 * quiet) * m
    bx, by = 14, (h - size) // 2
    d.rectangle([bx, by, bx + size - 1, by + size - 1], fill=WHITE)
    for r in range(21):
        for c in range(21):
            if grid[r][c]:
                x, y = bx + (quiet + c) * m, by + (quiet + r) * m
                d.rectangle([x, y, x + m - 1, y + m - 1], fill=BLUE_DARK)

    # title and sub-title
    title = font(22, bold=True)
    tx = bx + size + 16
    draw_text(img, (tx + 1, 38), "QRコード作成ウィザード", title, BLUE_DEEP)
    draw_text(img, (tx, 37), "QRコード作成ウィザード", title, WHITE)
    sub = font(11)
    draw_text(img, (tx + 2, 58), "Mosaigen  ·  携帯電話向けQRコードをかんたん作成", sub, BLUE_PALE)

    # light rule along the bottom edge
    d.line([(0, h - 2), (w - 1, h - 2)], fill=BLUE_SOFT)
    d.line([(0, h - 1), (w - 1, h - 1)], fill=WHITE)
    img.save(os.path.join(out, "wizard_header1.png"), optimize=True)


# ---------------------------------------------------------------- steps

STEPS = [
    ("type", "種類"),
    ("target", "ターゲット"),
    ("input", "入力"),
    ("size", "サイズ"),
    ("preview", "プレビュー"),
    ("save", "保存"),
]


def draw_step(out, number, key, word, current):
    w, h = 165, 35
    if current:
        base = vgradient((w, h), BLUE_MID, BLUE)
    else:
        base = vgradient((w, h), BLUE_MIST, BLUE_PALE)

    def painter(big, d, s):
        big.paste(base.resize(big.size, Image.NEAREST))
        # number badge
        cx, cy, r = 20 * s, h * s // 2, 10 * s
        d.ellipse([cx - r, cy - r, cx + r, cy + r],
                  fill=WHITE if current else BLUE_BADGE)
        if current:  # pointer towards the page
            d.polygon([(w * s - 6 * s, cy), (w * s - 13 * s, cy - 6 * s),
                       (w * s - 13 * s, cy + 6 * s)], fill=WHITE)
        # separators between the steps
        d.rectangle([0, 0, w * s, s - 1], fill=WHITE if not current else BLUE_MID)
        d.rectangle([0, h * s - s, w * s, h * s], fill=BLUE_SOFT if not current else BLUE_DARK)

    img = smooth_shape((w, h), WHITE, painter)
    digit = font(12, bold=True)
    s = str(number)
    draw_text(img, (20 - text_width(digit, s) / 2.0, baseline_for(digit, 0, h) - 0.5),
              s, digit, BLUE if current else WHITE)
    label = font(13, bold=current)
    draw_text(img, (38, baseline_for(label, 0, h)), word, label,
              WHITE if current else BLUE_DARK)
    name = "menu_%s%s.png" % (key, "_on" if current else "")
    img.save(os.path.join(out, name), optimize=True)


# ---------------------------------------------------------------- buttons

BUTTONS = [
    # name, label, arrow ("left", "right" or None)
    ("back", "戻る", "left"),
    ("next", "次へ", "right"),
    ("cancel", "キャンセル", None),
    ("preview", "プレビュー", None),
    ("save", "保存", None),
]

STATES = {
    # state: (top fill, bottom fill, edge, text, text offset)
    "": (WHITE, BLUE_PALE, BLUE, BLUE, 0),
    "_on": (BLUE_MID, BLUE, BLUE_DARK, WHITE, 0),
    "_down": (BLUE_DARK, BLUE, BLUE_DEEP, WHITE, 1),
    "_disable": (GREY_FILL, GREY_FILL, GREY_EDGE, GREY_TEXT, 0),
}


def draw_button(out, name, label, arrow, state):
    w, h = 80, 20
    top, bottom, edge, ink, shift = STATES[state]
    fill = vgradient((w, h), top, bottom)

    def painter(big, d, s):
        d.rounded_rectangle([0, 0, w * s - 1, h * s - 1], radius=5 * s, fill=edge)
        inner = fill.resize(((w - 2) * s, (h - 2) * s), Image.BILINEAR)
        mask = rounded_mask((w - 2, h - 2), 4).resize(inner.size, Image.BILINEAR)
        big.paste(inner, (s, s), mask)
        if state == "_down":  # pressed: a shadow along the top inner edge
            d.rounded_rectangle([s, s, w * s - s - 1, 3 * s], radius=4 * s, fill=BLUE_DEEP)

    # the corners outside the rounded edge show the page's white
    img = smooth_shape((w, h), WHITE, painter)

    f = font(12, bold=True)
    tw = text_width(f, label)
    arrow_w = 7 if arrow else 0
    gap = 5 if arrow else 0
    total = tw + arrow_w + gap
    x = (w - total) / 2.0 + shift
    base = baseline_for(f, 0, h) + shift
    if arrow == "left":
        ax = x
        x += arrow_w + gap
    elif arrow == "right":
        ax = x + tw + gap
    draw_text(img, (x, base), label, f, ink)
    if arrow:
        def arrow_painter(big, d, s):
            big.paste(img.resize(big.size, Image.NEAREST))
            cy = (h / 2.0 + shift) * s
            a0, a1 = ax * s, (ax + arrow_w) * s
            if arrow == "left":
                pts = [(a0, cy), (a1, cy - 4 * s), (a1, cy + 4 * s)]
            else:
                pts = [(a1, cy), (a0, cy - 4 * s), (a0, cy + 4 * s)]
            d.polygon(pts, fill=ink)
        # redraw the arrow smoothly over the finished button
        arrow_layer = smooth_shape((w, h), WHITE, arrow_painter)
        box = (int(ax) - 1, 0, int(ax + arrow_w) + 2, h)
        img.paste(arrow_layer.crop(box), box[:2])
    img.save(os.path.join(out, "button_%s%s.png" % (name, state)), optimize=True)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    os.makedirs(out, exist_ok=True)
    draw_header(out)
    for i, (key, word) in enumerate(STEPS, start=1):
        draw_step(out, i, key, word, False)
        draw_step(out, i, key, word, True)
    for name, label, arrow in BUTTONS:
        for state in ("", "_on", "_down"):
            draw_button(out, name, label, arrow, state)
        if name in ("back", "next"):
            draw_button(out, name, label, arrow, "_disable")
    print("pictures written to", out)


if __name__ == "__main__":
    main()
