#!/usr/bin/env python3
"""Text at an angle: text_angle_helper.c built on the layer and with mingw
for Wine, their answers row by row, one pixel apart at most for
antialiasing, and the layer's against the documented geometry: a turn by
the world transform draws what the same turn by the escapement draws, the
background box is the text's cell turned, the current position moves by
the extent along the turned baseline, and a quarter or half turn of the
ink is the upright ink turned about the reference point. Where Wine's
gdi32 departs from that geometry its rows are listed below with the cause;
a listed row on which Wine comes to agree fails too, so that the README's
note changes with it."""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from xsession import SKIP, Failure, run, run_main, scratch_folder  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REF = (200, 200)

# Rows (kind and name, as a pattern) on which Wine departs, and why.
WINE_DEPARTS = [
    (r"(ink|box|cp|extent) world (90|270) (?!left-baseline$).*|(box|cp|extent) world (90|270)( .*)?",
     "under a world transform of a quarter turn Wine measures the text 0 x 0: it aligns nothing and moves "
     "no current position"),
    (r"ink world 180 .*-(top|bottom)",
     "under a world transform of a half turn Wine moves TA_TOP and TA_BOTTOM text down the device, not along "
     "its turned glyphs"),
    (r"(ink|cp|extent) world 30 (?!left-baseline$).*|(cp|extent) world 30",
     "under a world rotation of 30 degrees Wine's extent shrinks to 61 x 34 (69 x 45 upright), and it aligns "
     "and advances the text by that"),
    (r"box (esc|world|adv) (90|180|270|30) opaque",
     "Wine's background box of turned text is narrower across the line than the cell (35 pixels for 45)"),
    (r"ink (esc|adv) 30 (left-top|center-baseline|right-baseline|left-bottom|center-bottom)",
     "Wine advances text turned by 30 degrees about a pixel less over the line than its extent (its current "
     "position moves 68 along it for an extent of 69)"),
    (r"ink (esc|adv) (90|180) center-bottom",
     "Wine puts centred TA_BOTTOM text a pixel further along the line than centred TA_TOP or TA_BASELINE text"),
    (r"ink adv esc 0 orient 90 left-baseline",
     "Wine runs the line along the characters' orientation, not along the escapement"),
    (r"extent adv esc (90 orient 0|0 orient 90)",
     "Wine does not swap cx and cy when the characters stand a quarter turn from the line"),
]


def answers(text):
    table = {}
    for line in text.replace("\r\n", "\n").splitlines():
        kind, name, *values = line.split("\t")
        table[f"{kind} {name}"] = None if values == ["none"] else [int(v) for v in values]
    return table


def near(a, b, tolerance=1):
    return a is not None and b is not None and len(a) == len(b) and all(
        abs(x - y) <= tolerance for x, y in zip(a, b))


def turned_box(box, degrees):
    """The box (l, t, r, b) turned counter-clockwise on the screen about the
    reference point, by a whole number of quarter turns."""
    cx, cy = REF
    l, t, r, b = box
    corners = [(l, t), (r, t), (r, b), (l, b)]
    c, s = round(math.cos(math.radians(degrees))), round(math.sin(math.radians(degrees)))
    moved = [(cx + (x - cx) * c + (y - cy) * s, cy - (x - cx) * s + (y - cy) * c) for x, y in corners]
    xs, ys = [p[0] for p in moved], [p[1] for p in moved]
    return [min(xs), min(ys), max(xs), max(ys)]


def documented(layer, ascent, descent):
    """The layer's rows against the geometry, as (what, ok) pairs."""
    checks = []
    width, height = layer["extent esc 0"]
    for degrees in (0, 90, 180, 270, 30):
        a = math.radians(degrees)
        c, s = math.cos(a), math.sin(a)

        def at(u, v):  # upright offsets from the reference point, turned
            return (REF[0] + u * c + v * s, REF[1] - u * s + v * c)

        corners = [at(0, -ascent), at(width, -ascent), at(width, descent), at(0, descent)]
        cell = [round(min(p[0] for p in corners)), round(min(p[1] for p in corners)),
                round(max(p[0] for p in corners)), round(max(p[1] for p in corners))]
        for mode in ("esc", "world", "adv"):
            checks.append((f"{mode} {degrees}: the background box is the turned cell {cell}",
                           near(layer[f"box {mode} {degrees} opaque"], cell)))
            for side, sign in (("left", 1), ("right", -1)):
                # Logical units: under a world turn the baseline is the world's x axis.
                x, y = at(sign * width, 0) if mode != "world" else (REF[0] + sign * width, REF[1])
                checks.append((f"{mode} {degrees}: the current position moves along the baseline ({side})",
                               near(layer[f"cp {mode} {degrees} {side}"], [round(x), round(y)])))
            checks.append((f"{mode} {degrees}: the extent stays {width} x {height}",
                           layer[f"extent {mode} {degrees}"] == [width, height]))
            for key in [k for k in layer if k.startswith(f"ink esc {degrees} ")]:
                align = key.split(" ", 3)[3]
                if mode != "esc":
                    checks.append((f"{mode} {degrees} {align}: the ink of the turn by escapement",
                                   near(layer[f"ink {mode} {degrees} {align}"], layer[key])))
                if degrees in (90, 180, 270) and mode == "esc":
                    checks.append((f"{degrees} {align}: the upright ink turned",
                                   near(layer[key], turned_box(layer[f"ink esc 0 {align}"], degrees))))
    # A world transform turning y over draws the glyphs below the baseline,
    # x over runs them leftwards from the reference point; both as tall.
    upright = layer["ink esc 0 left-baseline"]
    checks.append(("GM_ADVANCED turns the glyphs over with the y axis",
                   near(layer["ink adv flip y left-baseline"],
                        [upright[0], 2 * REF[1] - upright[3], upright[2], 2 * REF[1] - upright[1]])))
    checks.append(("GM_ADVANCED turns the glyphs over with the x axis",
                   near(layer["ink adv flip x left-baseline"],
                        [2 * REF[0] - upright[2], upright[1], 2 * REF[0] - upright[0], upright[3]])))
    checks.append(("a quarter turn between characters and line swaps the extent",
                   layer["extent adv esc 90 orient 0"] == [height, width] and
                   layer["extent adv esc 0 orient 90"] == [height, width] and
                   layer["extent esc 90 orient 0"] == [width, height]))
    return checks


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--layer", required=True, help="the helper built on the layer")
    args = parser.parse_args()
    args.prefix = os.path.abspath(args.prefix)
    layer = answers(run([args.layer], timeout=120))
    # The cell's ascent and descent: the upright background box's.
    box = layer["box esc 0 opaque"]
    ascent, descent = REF[1] - box[1], box[3] - REF[1]
    checks = documented(layer, ascent, descent)
    failed = [what for what, ok in checks if not ok]
    for what in failed:
        print("WRONG   " + what)
    print(f"{len(checks) - len(failed)} of {len(checks)} facts of the documented geometry hold")

    compiler = shutil.which("i686-w64-mingw32-gcc")
    if not shutil.which("wine") or not compiler or not os.path.isdir(args.prefix):
        if failed:
            raise Failure("the layer's turned text is off the documented geometry: " + "; ".join(failed))
        print("no Wine, mingw or Wine prefix: Wine's side skipped")
        return SKIP
    with scratch_folder("text-angle-") as work:
        exe = os.path.join(work, "text_angle_helper.exe")
        run([compiler, "-O1", "-o", exe, os.path.join(HERE, "text_angle_helper.c"), "-lgdi32"], timeout=120)
        os.makedirs(args.prefix + "-tmp", exist_ok=True)
        env = dict(os.environ, WINEPREFIX=args.prefix, WINEDEBUG="-all", WINEARCH="win32",
                   TMPDIR=args.prefix + "-tmp")
        out = subprocess.run(["wine", exe], env=env, capture_output=True, text=True, timeout=180)
    if out.returncode != 0:
        raise Failure(f"the helper ended with {out.returncode} under Wine: {out.stderr.strip()}")
    wine = answers(out.stdout)
    if set(wine) != set(layer):
        raise Failure("the two helpers answer different rows")
    departed = {}
    for key in layer:
        reason = next((why for pattern, why in WINE_DEPARTS if re.fullmatch(pattern, key)), None)
        same = near(layer[key], wine[key]) or (layer[key] is None and wine[key] is None)
        if reason is None and not same:
            failed.append(f"{key}: the layer {layer[key]}, Wine {wine[key]}")
        elif reason is not None:
            if same:
                failed.append(f"{key}: Wine now agrees ({wine[key]}), though listed as departing: {reason}")
            departed.setdefault(reason, []).append(f"{key}: layer {layer[key]}, Wine {wine[key]}")
    for reason, rows in departed.items():
        print(f"Wine's departure: {reason}")
        for row in rows:
            print("    " + row)
    agreed = len(layer) - sum(len(r) for r in departed.values())
    print(f"{agreed} of {len(layer)} rows as Wine draws them, one pixel apart at most")
    if failed:
        raise Failure("; ".join(failed))
    return 0


if __name__ == "__main__":
    run_main(main)
