#!/usr/bin/python3
"""Packs PNG files into one Windows icon (.ico) for the resource compiler.

    png-to-ico.py OUT.ico IN-16.png IN-32.png ...

Every image goes in as the PNG it is, which icons have allowed since Windows
Vista, so nothing is redrawn and the hicolor PNGs stay the icon's one source.
"""

import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("not a PNG file")
    return struct.unpack(">II", data[16:24])


def main():
    out, sources = sys.argv[1], sys.argv[2:]
    images = []
    for path in sources:
        with open(path, "rb") as f:
            data = f.read()
        images.append((png_size(data), data))
    images.sort(key=lambda image: image[0])
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for (width, height), data in images:
        # 256 is written as 0; planes 1, 32 bits per pixel.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + entries + blobs)


if __name__ == "__main__":
    main()
