"""Time of a 4096 x 4096 picture crossing from numpy into the library and back,
next to numpy copying the same bytes. Best of several runs; run it on a quiet
machine (KELTO_IMAGEPROC_LIBRARY and PYTHONPATH set as the README says).

    python3 python/benchmarks/roundtrip.py [--size 4096] [--runs 15]
"""
import argparse
import time

import numpy as np

from kelto_imageproc import Image


def best_of(runs, work):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--size", type=int, default=4096)
    parser.add_argument("--runs", type=int, default=15)
    options = parser.parse_args()
    size = options.size
    rgba = np.random.default_rng(1).integers(0, 256, (size, size, 4), dtype=np.uint8)
    rgb = np.ascontiguousarray(rgba[..., :3])

    copy = best_of(options.runs, rgba.copy)
    rows = [
        ("numpy copy, H x W x 4", copy),
        ("from_numpy + to_numpy, RGBA", best_of(
            options.runs, lambda: Image.from_numpy(rgba).to_numpy())),
        ("from_numpy + to_numpy, BGRA (stored order)", best_of(
            options.runs, lambda: Image.from_numpy(rgba, order="bgra").to_numpy("bgra").copy())),
        ("from_numpy only, RGBA", best_of(options.runs, lambda: Image.from_numpy(rgba))),
        ("to_numpy only, RGBA", best_of(
            options.runs, (lambda image: lambda: image.to_numpy())(Image.from_numpy(rgba)))),
        ("from_numpy + to_numpy, RGB 24 bits", best_of(
            options.runs, lambda: Image.from_numpy(rgb).to_numpy())),
    ]
    print(f"{size} x {size}, best of {options.runs}")
    for label, seconds in rows:
        print(f"  {label:<46} {seconds * 1000:8.1f} ms  {seconds / copy:5.2f} x numpy copy")


if __name__ == "__main__":
    main()
