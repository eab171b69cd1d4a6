#!/usr/bin/python3
"""pdf_path_extent.py FILE.pdf: for each page content stream, the extent of
its path points (m, l, re) in millimetres from the page's top left, read from
the PDF's own operators: "x0 y0 x1 y1" per stream that holds a path. Knows the
form cairo writes: Flate streams that begin with "1 0 0 -1 0 H cm", so that
the coordinates after it already count down from the top."""
import re
import sys
import zlib

MM_PER_POINT = 25.4 / 72


def extent(content):
    tokens = content.split()
    if tokens[:7] != [b"1", b"0", b"0", b"-1", b"0", tokens[5], b"cm"]:
        return None
    numbers, xs, ys = [], [], []
    for token in tokens[7:]:
        try:
            numbers.append(float(token))
            continue
        except ValueError:
            pass
        if token in (b"m", b"l") and len(numbers) >= 2:
            xs.append(numbers[-2]), ys.append(numbers[-1])
        elif token == b"re" and len(numbers) >= 4:
            x, y, w, h = numbers[-4:]
            xs += [x, x + w]
            ys += [y, y + h]
        elif token == b"cm":
            return None  # a further transformation: not a form this reads
        numbers = []
    if not xs:
        return None
    return [v * MM_PER_POINT for v in (min(xs), min(ys), max(xs), max(ys))]


def main(path):
    data = open(path, "rb").read()
    for match in re.finditer(rb"stream\r?\n(.*?)endstream", data, re.S):
        try:
            content = zlib.decompressobj().decompress(match.group(1))
        except zlib.error:
            continue
        box = extent(content)
        if box:
            print(" ".join(f"{v:.4f}" for v in box))


if __name__ == "__main__":
    main(sys.argv[1])
