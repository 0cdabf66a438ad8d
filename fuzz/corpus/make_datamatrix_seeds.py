#!/usr/bin/env python3
"""Seed corpus for fuzz_datamatrix_reader, made from zint's Data Matrix symbols (zint must be
installed): [width - 1, height - 1, flags, scale] + grey pixels. Each symbol is drawn at 2 or 3
pixels per module, alone (found by the white-rectangle detection) and off-centre beside dark
clutter (found only by the wider search).
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))


def zint_grid(text, options):
    out = subprocess.run(["zint", "--dump", "-b", "DATAMATRIX"] + options + ["-d", text],
                         check=True, capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines():
        bits = "".join(format(int(c, 16), "04b") for c in line if c not in " \t")
        if bits:
            rows.append(bits)
    return rows


def write(name, data):
    d = os.path.join(HERE, "fuzz_datamatrix_reader")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(bytes(data))


def draw(rows, columns, scale, width, height, left, top, clutter):
    pixels = [255] * (width * height)
    if clutter:
        # Dark blocks along the left edge, away from the symbol.
        for y in range(0, height, 9):
            for x in range(0, min(left - 6, 40), 7):
                for dy in range(5):
                    for dx in range(4):
                        if y + dy < height and x + dx < width:
                            pixels[(y + dy) * width + x + dx] = 30
    for gy, row in enumerate(rows):
        for gx in range(columns):
            if row[gx] == "1":
                for dy in range(scale):
                    for dx in range(scale):
                        pixels[(top + gy * scale + dy) * width + left + gx * scale + dx] = 20
    return pixels


for name, text, options in [("square10", "DM", ["--vers=1"]), ("square16", "Hello World 123", ["--vers=4"]),
                            ("square24", "https://example.com/a?b=1", ["--vers=8"]),
                            ("rect8x32", "RECT 8x32", ["--vers=26"]), ("rect16x36", "rectangle 16 x 36", ["--vers=29"])]:
    rows = zint_grid(text, options)
    # zint pads each row to whole hex digits: the symbol's width is that of the bottom row (solid).
    columns = len(rows[-1].rstrip("0"))
    rows = [r[:columns] for r in rows]
    for scale in (2, 3):
        w, h = columns * scale + 12, len(rows) * scale + 12
        if w <= 256 and h <= 256:
            write("zint_%s_%dpx" % (name, scale), [w - 1, h - 1, 1, 0] + draw(rows, columns, scale, w, h, 6, 6, False))
        w, h = min(256, columns * scale + 80), min(256, len(rows) * scale + 40)
        left, top = w - columns * scale - 8, 20
        if left > 0 and top + len(rows) * scale < h:
            # Try-harder, hybrid binarizer, beside clutter.
            write("zint_%s_%dpx_clutter" % (name, scale),
                  [w - 1, h - 1, 3, 0] + draw(rows, columns, scale, w, h, left, top, True))
