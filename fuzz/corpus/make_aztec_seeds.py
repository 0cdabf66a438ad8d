#!/usr/bin/env python3
"""Seed corpora for the Aztec fuzz targets, made from zint's symbols (zint must be installed).

fuzz_aztec_decoder: [selector, layers, data words low, high] + the grid's modules, row by row,
least significant bit first; fuzz_aztec_reader: [width - 1, height - 1, flags, scale] + grey
pixels; fuzz_aztec_encoder: [percent + 20, layers, flags, size] + text.
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))


def zint_grid(text, vers):
    out = subprocess.run(["zint", "--dump", "-b", "AZTEC", "--vers=%d" % vers, "-d", text],
                         check=True, capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines():
        bits = "".join(format(int(c, 16), "04b") for c in line if c not in " \t")
        if bits:
            rows.append(bits)
    n = len(rows)
    return [[r[x] == "1" for x in range(n)] for r in rows]


def mode_message(grid, compact):
    c = len(grid) // 2
    bits = [False] * (28 if compact else 40)
    if compact:
        for i in range(7):
            o = c - 3 + i
            bits[i] = grid[c - 5][o]
            bits[i + 7] = grid[o][c + 5]
            bits[20 - i] = grid[c + 5][o]
            bits[27 - i] = grid[o][c - 5]
        value = int("".join("1" if b else "0" for b in bits[:8]), 2)
        return (value >> 6) + 1, (value & 0x3F) + 1
    for i in range(10):
        o = c - 5 + i + i // 5
        bits[i] = grid[c - 7][o]
        bits[i + 10] = grid[o][c + 7]
        bits[29 - i] = grid[c + 7][o]
        bits[39 - i] = grid[o][c - 7]
    value = int("".join("1" if b else "0" for b in bits[:16]), 2)
    return (value >> 11) + 1, (value & 0x7FF) + 1


def write(target, name, data):
    d = os.path.join(HERE, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(bytes(data))


for vers, text in [(1, "AZTEC"), (2, "Hello, World 123"), (4, "compact 4 layers: abc ABC 0123"),
                   (5, "full 1"), (7, "full range, three layers! @#"), (12, "x" * 60)]:
    compact = vers <= 4
    grid = zint_grid(text, vers)
    layers, words = mode_message(grid, compact)
    head = [1 if compact else 0, layers, words & 0xFF, words >> 8]
    flat = [b for row in grid for b in row]
    packed = [sum(1 << k for k in range(8) if i * 8 + k < len(flat) and flat[i * 8 + k]) for i in range((len(flat) + 7) // 8)]
    write("fuzz_aztec_decoder", "zint_vers%d" % vers, head + packed)
    # The same symbol as grey pixels, 3 per module with a 2-module quiet zone.
    scale, quiet = 3, 2
    n = len(grid)
    size = (n + 2 * quiet) * scale
    if size <= 256:
        pixels = []
        for y in range(size):
            for x in range(size):
                gx, gy = x // scale - quiet, y // scale - quiet
                dark = 0 <= gx < n and 0 <= gy < n and grid[gy][gx]
                pixels.append(0 if dark else 255)
        write("fuzz_aztec_reader", "zint_vers%d" % vers, [size - 1, size - 1, 1, 0] + pixels)

for i, (percent, layers, flags, text) in enumerate([
        (33, 0, 0, b"Hello World"), (23, 0, 1, b"\x80\x81 binary\x00"), (50, 256 - 4, 2, "Grüße".encode()),
        (95, 7, 1, b"0123456789" * 10), (0, 32, 0, b". , : \r\n")]):
    write("fuzz_aztec_encoder", "seed%d" % i, [percent + 20, layers, flags, 0] + list(text))
