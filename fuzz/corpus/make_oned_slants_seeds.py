#!/usr/bin/env python3
"""Seeds for fuzz_oned_slants: EAN-13 and ITF symbols as run lengths, drawn at several angles.

Each seed is two bytes of angle, a mode byte and one byte per run (run length in modules - 1),
starting with a light run."""
import os

L = ["0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"]
G = ["".join("1" if b == "0" else "0" for b in reversed(code)) for code in L]  # L inverted, reversed
R = ["".join("1" if b == "0" else "0" for b in code) for code in L]
PARITY = ["LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG", "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"]


def ean13(digits):
    modules = "101"
    for i, d in enumerate(digits[1:7]):
        modules += (L if PARITY[int(digits[0])][i] == "L" else G)[int(d)]
    modules += "01010"
    for d in digits[7:]:
        modules += R[int(d)]
    return modules + "101"


ITF = ["nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"]


def itf(digits):
    widths = [1, 1, 1, 1]  # start: bar, space, bar, space
    for a, b in zip(digits[0::2], digits[1::2]):
        for bar, space in zip(ITF[int(a)], ITF[int(b)]):
            widths += [3 if bar == "w" else 1, 3 if space == "w" else 1]
    widths += [3, 1, 1]
    return "".join(("1" if i % 2 == 0 else "0") * w for i, w in enumerate(widths))


def runs(modules):
    out, current, count = [0], "1", 0  # a one-module light run first
    for m in modules:
        if m == current:
            count += 1
        else:
            out.append(count - 1)
            current, count = m, 1
    out.append(count - 1)
    return bytes(out)


here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fuzz_oned_slants")
os.makedirs(here, exist_ok=True)
symbols = {"ean13": ean13("4006381333931"), "itf": itf("12345678")}
for name, modules in symbols.items():
    for degrees, mode in [(30, 0x1D), (45, 0x1D), (60, 0x5D), (135, 0x9D), (150, 0x3D)]:
        with open(os.path.join(here, f"{name}-{degrees}"), "wb") as f:
            f.write(bytes([degrees & 0xFF, degrees >> 8, mode]) + runs(modules))
