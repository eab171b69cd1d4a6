#!/usr/bin/python3
"""Reads a BMP file with Pillow, independently of the code that wrote it.

  bmp_reader.py pixels FILE        prints "WIDTH HEIGHT" and then one line per
                                   row, top row first: 1 black, 0 white
  bmp_reader.py enlarge FILE OUT   writes the picture enlarged to about 600
                                   pixels with a white border as PNG, for zbarimg
"""
import sys

from PIL import Image


def load(path):
    image = Image.open(path)
    image.load()
    if image.format != "BMP":
        sys.exit(f"not a BMP file: {image.format}")
    return image.convert("L")


def pixels(path):
    image = load(path)
    width, height = image.size
    print(width, height)
    data = image.tobytes()
    for y in range(height):
        row = data[y * width:(y + 1) * width]
        print("".join("1" if v < 128 else "0" for v in row))


def enlarge(path, out):
    image = load(path)
    side = max(image.size[0], 1)
    factor = max(1, 600 // side)
    big = image.resize((image.size[0] * factor, image.size[1] * factor), Image.NEAREST)
    border = 8 * factor
    canvas = Image.new("L", (big.size[0] + 2 * border, big.size[1] + 2 * border), 255)
    canvas.paste(big, (border, border))
    canvas.save(out, "PNG")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "pixels":
        pixels(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "enlarge":
        enlarge(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
