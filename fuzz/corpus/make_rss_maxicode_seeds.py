#!/usr/bin/env python3
"""Seed inputs for fuzz_rss_rows, fuzz_maxicode_decoder and fuzz_maxicode_reader, drawn from
zint's symbols. Run from this directory: python3 make_rss_maxicode_seeds.py"""
import math
import os
import subprocess


def dump(args):
    out = subprocess.run(['zint', '--dump'] + args, capture_output=True, text=True, check=True).stdout
    return [''.join(bin(int(h, 16))[2:].zfill(8) for h in line.split()) for line in out.splitlines() if line.strip()]


def runs(bits):
    """Run lengths, white first (as the row fuzzer's run mode reads them), each as length - 1."""
    out, colour, n = [], '0', 0
    for b in '0000' + bits.rstrip('0') + '0000':
        if b == colour:
            n += 1
        else:
            out.append(n - 1)
            colour, n = b, 1
    out.append(n - 1)
    return bytes(min(r, 15) for r in out)


def write(directory, name, data):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), 'wb') as f:
        f.write(data)


# RSS rows: mode byte 1 (run lengths), rows separated by 0xFF.
symbols = {
    'omn': ['-b', 'DBAR_OMN', '-d', '0950110153000'],
    'exp_3103': ['-b', 'DBAR_EXP', '-d', '[01]98898765432106[3103]001750'],
    'exp_date': ['-b', 'DBAR_EXP', '-d', '[01]98898765432106[3202]001750[17]100312'],
    'exp_any': ['-b', 'DBAR_EXP', '-d', '[10]12A-b/c![21]X*Y'],
    'expstk': ['-b', 'DBAR_EXPSTK', '--cols=2', '-d', '[01]98898765432106[10]ABC123[11]991225'],
    'stk': ['-b', 'DBAR_OMNSTK', '-d', '0950110153000'],
}
for name, args in symbols.items():
    rows = [runs(r) for r in dump(args)]
    write('fuzz_rss_rows', name, bytes([1]) + b'\xff'.join(rows))

# MaxiCode grids: selector 0, then 990 bits row by row, least significant bit first.
grids = {
    'mode2': ['--mode=2', '--primary=152382802840001', '-d', 'Hello'],
    'mode3': ['--mode=3', '--primary=B1050056999', '-d', 'abc'],
    'mode4': ['--mode=4', '-d', 'Shifts: abc ABC 123456789 \x01'],
    'mode5': ['--mode=5', '-d', 'Mode five'],
}
for name, args in grids.items():
    rows = [r[:30] for r in dump(['-b', 'MAXICODE'] + args)]
    bits = ''.join(rows)
    data = bytearray((len(bits) + 7) // 8)
    for i, b in enumerate(bits):
        if b == '1':
            data[i // 8] |= 1 << (i % 8)
    write('fuzz_maxicode_decoder', name, bytes([0]) + bytes(data))

    # The same symbol drawn as a grey image, 6 x 5 pixel cells and the rings, with a margin.
    cell_w, cell_h, margin = 6, 5, 12
    width, height = 30 * cell_w + 3 + 2 * margin, 33 * cell_h + 2 * margin
    pixels = bytearray([255]) * (width * height)
    for y, row in enumerate(rows):
        for x, b in enumerate(row):
            if b == '1':
                x0 = margin + x * cell_w + (3 if y % 2 else 0)
                for dy in range(cell_h):
                    for dx in range(cell_w):
                        pixels[(margin + y * cell_h + dy) * width + x0 + dx] = 0
    cx, cy = margin + 14.5 * cell_w, margin + 16.5 * cell_h
    for y in range(height):
        for x in range(width):
            r = math.hypot(x - cx, y - cy) / (0.78 * cell_w)
            if 0.75 <= r < 5.75:
                pixels[y * width + x] = 0 if int(r - 0.75) % 2 == 0 else 255
    header = bytes([(width - 1) & 0xFF, (width - 1) >> 8, 7])
    write('fuzz_maxicode_reader', name, header + bytes(pixels))
