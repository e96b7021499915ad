#!/usr/bin/env python3
"""The launcher sizeprobe-windows as a user meets it: what is missing is
said before Wine starts, a prefix of its own that is not a whole 32-bit one
is made again, and the program it opens draws its page in the serif face,
line for line as wide as the Linux build draws it."""
import argparse
import os
import shutil
import subprocess
import sys

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from xsession import SKIP, Failure, run, run_main, screenshot, wait_for, wait_window  # noqa: E402


def line_widths(png, box=None):
    """The widths of the page's text lines: for each band of rows that holds
    ink, from its leftmost to its rightmost inked column. Columns inked in
    nearly every row (a window's border) and rows inked across half the
    width (a frame's edge) are no text; bands narrower than 120 pixels (a
    menu bar's two words) or under 4 rows high (a rule) are none either."""
    image = Image.open(png).convert("L")
    if box:
        image = image.crop(box)
    w, h = image.size
    pixels = image.load()
    inked = [[x for x in range(w) if pixels[x, y] < 128] for y in range(h)]
    inked = [row if len(row) < w / 2 else [] for row in inked]
    counts = {}
    for row in inked:
        for x in row:
            counts[x] = counts.get(x, 0) + 1
    border = {x for x, n in counts.items() if n > 0.9 * h}
    widths, band, rows = [], None, 0
    for row in inked + [[]]:
        row = [x for x in row if x not in border]
        if row:
            band = (min(row), max(row)) if band is None else (min(band[0], row[0]), max(band[1], row[-1]))
            rows += 1
        elif band is not None:
            if band[1] - band[0] >= 120 and rows >= 4:
                widths.append(band[1] - band[0])
            band, rows = None, 0
    return widths


def launch(launcher, env, *args):
    return subprocess.run([launcher, *args], env=env, capture_output=True, text=True, timeout=60)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--launcher", required=True)
    ap.add_argument("--render", required=True)
    ap.add_argument("--title", required=True, help="Sizeprobe1's window title, from the table of programs")
    ap.add_argument("--work", required=True)
    ap.add_argument("--shots", required=True)
    a = ap.parse_args()
    if shutil.which("wine") is None or not os.environ.get("DISPLAY"):
        print("no wine or no DISPLAY: skipped")
        return SKIP
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.shots, exist_ok=True)
    cache = os.path.join(a.work, "cache")
    prefix = os.path.join(cache, "sizeprobe", "windows-prefix")
    # Wine's own temporary folders go beside the prefix, not into /tmp.
    tmp = os.path.join(a.work, "tmp")
    os.makedirs(tmp)
    env = dict(os.environ, XDG_CACHE_HOME=cache, TMPDIR=tmp)
    env.pop("WINEPREFIX", None)

    # No 32-bit Wine: said, with the packages to install, and no prefix made.
    out = launch(a.launcher, dict(env, SIZEPROBE_WINE32_LOADER=os.path.join(a.work, "none")), "1")
    if out.returncode != 3 or "wine32:i386" not in out.stderr or os.path.exists(prefix):
        raise Failure(f"without 32-bit Wine: status {out.returncode}, {out.stderr!r}, prefix made: "
                      f"{os.path.exists(prefix)}")
    # A prefix that a Wine without 32-bit support left behind is made again.
    os.makedirs(prefix)
    with open(os.path.join(prefix, "system.reg"), "w") as f:
        f.write("WINE REGISTRY Version 2\n#arch=win64\n")
    # A link where the launcher's folder belongs is refused.
    os.makedirs(os.path.join(a.work, "linked"), exist_ok=True)
    os.symlink(os.path.join(cache, "sizeprobe"), os.path.join(a.work, "linked", "sizeprobe"))
    out = launch(a.launcher, dict(env, XDG_CACHE_HOME=os.path.join(a.work, "linked")), "1")
    if out.returncode != 3 or "symbolic link" not in out.stderr:
        raise Failure(f"a linked cache folder: status {out.returncode}, {out.stderr!r}")

    process = subprocess.Popen([a.launcher, "1"], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True)
    try:
        window = wait_window(a.title, 240)
        geometry = run(["xdotool", "getwindowgeometry", "--shell", window])
        g = dict(line.split("=", 1) for line in geometry.split())
        shot = os.path.join(a.shots, "launcher-sizeprobe1.png")
        box = (int(g["X"]), int(g["Y"]), int(g["X"]) + int(g["WIDTH"]), int(g["Y"]) + int(g["HEIGHT"]))

        def painted():
            screenshot(shot)
            return len(line_widths(shot, box)) >= 21
        wait_for(f"the page to be painted in {box}", painted, 60, 0.5)
    finally:
        process.kill()
        said = process.communicate()[0]
        subprocess.run(["wineserver", "-k"], env=dict(env, WINEPREFIX=prefix), capture_output=True, timeout=60)
    if "again" not in said:
        raise Failure(f"the 64-bit prefix was not said to be made again: {said[-500:]}")
    with open(os.path.join(prefix, "system.reg")) as f:
        if "#arch=win32" not in f.read():
            raise Failure("the launcher's prefix is not a 32-bit one")
    if not os.path.exists(os.path.join(prefix, "drive_c", "windows", "Fonts", "timesbd.ttf")):
        raise Failure("the launcher's prefix has no Times New Roman Bold")

    # The same page drawn by the Linux build at the same size and resolution:
    # each line is as wide as under Wine, within a pixel or two, which a
    # sans-serif face (some tenths wider) would not be.
    linux = os.path.join(a.shots, "launcher-sizeprobe1-linux.png")
    run([a.render, "--program", "1", "--width", g["WIDTH"], "--height", g["HEIGHT"], "--dpi", "96", "--png", linux])
    wine_widths, linux_widths = line_widths(shot, box), line_widths(linux)
    if len(wine_widths) != len(linux_widths) or any(abs(w - l) > 3 for w, l in zip(wine_widths, linux_widths)):
        raise Failure(f"the page under Wine (window {box}) is not drawn as the Linux build draws it: line widths {wine_widths} "
                      f"against {linux_widths}")
    print(f"sizeprobe-windows 1: the missing 32-bit Wine named, a 64-bit prefix made again, a link refused, "
          f"{len(wine_widths)} lines as wide as the Linux build's (screenshot {shot})")
    shutil.rmtree(a.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    run_main(main)
