#!/usr/bin/env python3
"""The heights the Windows build reports under Wine against the Linux
build's, line by line, for every program at the screen's resolution.

The Windows side is SizeprobeLines.exe (each page drawn on a bitmap of
the screen, its texts with their logical positions); the Linux side is
sizeprobe-render's trace on a device with the same pixels, millimetres and
resolution. A line differs when its text (which states the reported height
where the page prints one) or its advance to the next line differs. Every
differing line must be listed in the expectations file with its cause, and
every listed line must still differ. SizeprobeProbe.exe shows that every
font was served by the bold "Times New Roman"."""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from xsession import SKIP, Failure, run, run_main, scratch_folder  # noqa: E402


def wine(prefix, exe):
    # Wine's own temporary folders beside the prefix, as wine_e2e.py keeps them.
    os.makedirs(prefix + "-tmp", exist_ok=True)
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEARCH="win32", TMPDIR=prefix + "-tmp")
    out = subprocess.run(["wine", exe], env=env, capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise Failure(f"{exe} under Wine ended with {out.returncode}:\n{out.stdout}{out.stderr}")
    return out.stdout.replace("\r\n", "\n")


def wine_lines(prefix, exe):
    screen, pages = None, {}
    for line in wine(prefix, exe).splitlines():
        f = line.split("\t")
        if f[0] == "screen":
            screen = [int(v) for v in f[1:]]
        elif len(f) == 4:
            pages.setdefault(int(f[0]), []).append((int(f[2]), f[3]))
    if screen is None:
        raise Failure("SizeprobeLines.exe reported no screen")
    return screen, pages


def linux_lines(render, number, screen, workdir):
    width, height, mm_x, mm_y, dpi_x, dpi_y = screen
    if dpi_x != dpi_y:
        raise Failure(f"Wine's screen has {dpi_x}x{dpi_y} dpi; the renderer takes one resolution")
    trace = os.path.join(workdir, f"page{number}.jsonl")
    run([render, "--program", str(number), "--width", str(width), "--height", str(height), "--dpi",
         str(dpi_y), "--physical-mm", f"{mm_x}x{mm_y}", "--png", os.path.join(workdir, f"page{number}.png"),
         "--trace", trace])
    with open(trace) as f:
        return [(e["y"], e["text"]) for e in map(json.loads, f) if e["op"] == "text"]


def described(lines, i):
    y, text = lines[i]
    step = f"next line +{lines[i + 1][0] - y}" if i + 1 < len(lines) else "last line"
    return f"{text} ({step})"


def differences(number, linux, windows):
    if len(linux) != len(windows):
        raise Failure(f"program {number}: {len(linux)} lines on Linux, {len(windows)} under Wine")
    out = []
    for i in range(len(linux)):
        a, b = described(linux, i), described(windows, i)
        if a != b:
            out.append((number, i, a, b))
    return out


def expected(path):
    """The screen the file was made on ('# screen' and the figures
    SizeprobeLines.exe prints) and its rows,
    program<TAB>line<TAB>Linux<TAB>Wine<TAB>cause; '#' starts a comment."""
    rows, screen = {}, None
    with open(path) as f:
        for n, line in enumerate(f, 1):
            if line.startswith("# screen\t"):
                screen = [int(v) for v in line.split("\t")[1:]]
            if not line.strip() or line.startswith("#"):
                continue
            f5 = line.rstrip("\n").split("\t")
            if len(f5) != 5 or not f5[4].strip():
                raise Failure(f"{path}:{n}: not five fields with a cause")
            rows[(int(f5[0]), int(f5[1]), f5[2], f5[3])] = f5[4]
    return screen, rows


def check_face(prefix, probe):
    out = wine(prefix, probe)
    fonts = re.findall(r'weight (\d+), face "([^"]*)"', out)
    if not fonts or any(f != ("700", "Times New Roman") for f in fonts):
        raise Failure("under Wine the fonts are not the bold Times New Roman:\n" + out)
    print(f"under Wine: {len(fonts)} fonts, every one bold \"Times New Roman\"")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--lines-exe", required=True)
    ap.add_argument("--probe-exe", required=True)
    ap.add_argument("--render", required=True)
    ap.add_argument("--programs", required=True, help="the programs' numbers, comma-separated (the table's)")
    ap.add_argument("--expected", required=True)
    ap.add_argument("--write", action="store_true", help="print the differences found in the file's form")
    args = ap.parse_args()
    if shutil.which("wine") is None:
        print("no wine: skipped")
        return SKIP
    for exe in (args.lines_exe, args.probe_exe):
        if not os.path.exists(exe):
            raise Failure(f"{exe} is missing: build the Windows tree first (scripts/build.sh)")
    check_face(args.prefix, args.probe_exe)
    screen, pages = wine_lines(args.prefix, args.lines_exe)
    print("Wine's screen: %dx%d pixels, %dx%d mm, %dx%d dpi" % tuple(screen))
    found = []
    with scratch_folder("sp-heights-") as workdir:
        for number in [int(n) for n in args.programs.split(",") if n]:
            found += differences(number, linux_lines(args.render, number, screen, workdir), pages.get(number, []))
    if args.write:
        for row in found:
            print("%d\t%d\t%s\t%s\t" % row)
        return 0
    made_on, listed = expected(args.expected)
    if made_on != screen:
        raise Failure(f"{args.expected} lists the differences on a screen of {made_on}; Wine reports {screen}")
    unlisted = [r for r in found if r not in listed]
    gone = [r for r in listed if r not in found]
    for r in found:
        print("program %d line %d: Linux %s, Wine %s" % r + (f": {listed[r]}" if r in listed else ""))
    if unlisted or gone:
        raise Failure("the differences are not those listed:\n" + "".join(
            "  not listed: %d\t%d\t%s\t%s\n" % r for r in unlisted) + "".join(
            "  listed, no longer found: %d\t%d\t%s\t%s\n" % r for r in gone))
    print(f"{len(found)} lines differ, each with its cause listed")
    return 0


if __name__ == "__main__":
    run_main(main)
