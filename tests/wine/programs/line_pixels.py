#!/usr/bin/env python3
"""The pixels LineTo inks, gdi32 under Wine against the layer: the same
helper (line_pixels_helper.c) built by mingw and run under Wine, and built
for Linux on the layer. A one-pixel line, a line along an axis at any width
in MM_TEXT, under a 2x mapping and under a 3:2 one (where a pen's width
rounds), and the dot of a zero-length wide line must match pixel for
pixel; a wide line at an angle may differ only along its outline (each
differing pixel next to one of the other kind in Wine's picture), where
Wine's own rasteriser follows rules of its own."""
import argparse
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from xsession import SKIP, Failure, run, run_main, scratch_folder  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
NAME = re.compile(r"(\S+) w(\d+) (-?\d+),(-?\d+)-(-?\d+),(-?\d+)$")


def pixels(text):
    cases = {}
    for line in text.replace("\r\n", "\n").splitlines():
        name, _, rest = line.partition("\t")
        cases[name] = {tuple(int(v) for v in p.split(",")) for p in rest.split()}
    return cases


def off_outline(ours, theirs):
    """Pixels that differ and have no neighbour of the other kind in theirs."""
    far = []
    for p in ours ^ theirs:
        inked = p in theirs
        if not any(((p[0] + i, p[1] + j) in theirs) != inked for i in (-1, 0, 1) for j in (-1, 0, 1)):
            far.append(p)
    return far


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--layer-helper", required=True)
    args = parser.parse_args()
    compiler = shutil.which("i686-w64-mingw32-gcc")
    if not shutil.which("wine") or not compiler or not os.path.isdir(args.prefix):
        print("no Wine, mingw or Wine prefix: skipped")
        return SKIP
    with scratch_folder("line-pixels-") as work:
        exe = os.path.join(work, "line_pixels_helper.exe")
        run([compiler, "-O1", "-o", exe, os.path.join(HERE, "line_pixels_helper.c"), "-lgdi32"], timeout=120)
        env = dict(os.environ, WINEPREFIX=args.prefix, WINEDEBUG="-all", WINEARCH="win32",
                   TMPDIR=args.prefix + "-tmp")
        wine = subprocess.run(["wine", exe], env=env, capture_output=True, text=True, timeout=180)
        if wine.returncode != 0:
            raise Failure(f"the helper ended with {wine.returncode} under Wine: {wine.stderr.strip()}")
    layer = subprocess.run([args.layer_helper], capture_output=True, text=True, timeout=60, check=True)
    theirs, ours = pixels(wine.stdout), pixels(layer.stdout)
    if set(theirs) != set(ours) or not theirs:
        raise Failure("the two helpers drew different cases")
    exact = near = 0
    failed = []
    for name in theirs:
        a, b = ours[name], theirs[name]
        if a == b:
            exact += 1
            continue
        mode, width, x0, y0, x1, y1 = NAME.match(name).groups()
        device_width = round(int(width) * {"text": 1, "x2": 2, "x1.5": 1.5}[mode] + 1e-9)
        must_match = device_width <= 1 or x0 == x1 or y0 == y1
        far = off_outline(a, b)
        if must_match or far:
            failed.append(f"{name}: layer only {sorted(a - b)[:8]}, Wine only {sorted(b - a)[:8]}")
        else:
            near += 1
    print(f"{len(theirs)} lines: {exact} pixel for pixel as Wine, {near} within a pixel of Wine's outline")
    for f in failed:
        print("DIFFERS " + f)
    if failed:
        raise Failure(f"{len(failed)} lines differ from Wine's")
    return 0


if __name__ == "__main__":
    run_main(main)
