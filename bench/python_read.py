"""What the Python binding adds to a read, and how reads scale over threads.

Run with the package installed (scripts/python-test.sh leaves one in build/python-test/env):
    build/python-test/env/bin/python bench/python_read.py
"""

import io
import subprocess
import threading
import time

import numpy as np
from PIL import Image

import kodrin
from kodrin import _kodrin


def frame(text, seed):
    png = subprocess.run(["qrencode", "-s", "6", "-m", "4", "-o", "-", text], check=True, capture_output=True).stdout
    symbol = np.asarray(Image.open(io.BytesIO(png)).convert("L"))
    page = np.full((1080, 1920), 220, np.uint8)
    y, x = 300 + seed * 20, 700 + seed * 30
    page[y:y + symbol.shape[0], x:x + symbol.shape[1]] = symbol
    return page


def best_of(fn, rounds=5):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    page = frame("https://example.org/benchmark", 0)
    repeats = 20
    assert [r.text for r in kodrin.read(page)] == ["https://example.org/benchmark"]
    native = best_of(lambda: _kodrin._time_decode(page.reshape(-1), 1920, 1080, 1, repeats)) / repeats
    binding = best_of(lambda: [kodrin.read(page) for _ in range(repeats)]) / repeats
    print(f"1920x1080 grey frame: C++ {native * 1e3:.2f} ms, kodrin.read {binding * 1e3:.2f} ms, "
          f"overhead {100 * (binding - native) / native:+.1f} %")

    pages = [frame(f"thread {i}", i) for i in range(4)]
    one = best_of(lambda: [kodrin.read(p) for p in pages for _ in range(5)], rounds=3)

    def threaded():
        threads = [threading.Thread(target=lambda p=p: [kodrin.read(p) for _ in range(5)]) for p in pages]
        for t in threads:
            t.start()
        for t in threads:
            t.join()

    four = best_of(threaded, rounds=3)
    print(f"4 frames x 5 reads: one thread {one:.3f} s, four threads {four:.3f} s, speed-up {one / four:.2f}x")


if __name__ == "__main__":
    main()
