#!/usr/bin/python3
"""sizeprobe-report with the Windows build under Wine, in the suite's
prefix: one Wine session for every resolution, each at the resolution
asked (LogPixels set through the server) with the Linux side's pixels and
millimetres; every Wine line has its metrics, its drawn em and its
picture; every parting has a known cause, whose figures, worked out again
from report.json, add up; each build's advance is what it draws (Wine's
extent kept beside it where it differs); both builds draw 25 pixels per
em for Sizeprobe1's 12.3 points at 144 dpi; the exact column's advance is
the Linux build's on every line of the width page at every resolution and
Wine's wherever Wine's own rule for stretched glyphs does not part from it;
the prefix's own LogPixels is left as it was."""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from report_causes import check_causes  # noqa: E402
from xsession import SKIP, Failure, run_main  # noqa: E402


def logpixels(prefix):
    with open(os.path.join(prefix, "user.reg"), encoding="utf-8", errors="replace") as f:
        return [line for line in f if line.startswith('"LogPixels"')]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", required=True)
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--windows-build", required=True)
    a = ap.parse_args()
    if shutil.which("wine") is None:
        print("no wine: skipped")
        return SKIP
    # Wine's server folder goes beside the prefix, as the suite keeps it,
    # not into /tmp.
    tmp = a.prefix + "-tmp"
    os.makedirs(tmp, exist_ok=True)
    env = dict(os.environ, TMPDIR=tmp, WINEPREFIX=a.prefix)
    subprocess.run(["wineserver", "-w"], env=env, timeout=60)  # the suite's last session has ended
    before = logpixels(a.prefix)
    out_dir = tempfile.mkdtemp(prefix="wine-report-")
    try:
        dpis = (72, 96, 101, 120, 144, 192, 300, 600)
        out = subprocess.run([a.report, "--out", out_dir, "--builds", "linux,wine", "--windows-build",
                              a.windows_build, "--wine-prefix", a.prefix, "--dpi", ",".join(map(str, dpis)),
                              "--programs", "1,2,5,6", "--paper", "none"], capture_output=True,
                             env=dict(os.environ, TMPDIR=tmp), text=True, timeout=240)
        print(out.stdout + out.stderr)
        if out.returncode not in (0, 1):
            raise Failure(f"sizeprobe-report ended with {out.returncode}")
        with open(os.path.join(out_dir, "report.json")) as f:
            r = json.load(f)
        if r["builds"] != ["linux", "wine"] or r["missing"]:
            raise Failure(f"builds {r['builds']}, missing {r['missing']}")
        for dpi in dpis:
            d = r["devices"][str(dpi)]
            screen = d["wine_screen"]
            if screen != [d["width"], d["height"], d["mm"][0], d["mm"][1], dpi, dpi]:
                raise Failure(f"at {dpi} dpi Wine's screen is {screen}, the Linux side's {d}")
            for program in (1, 2, 5, 6):
                pic = r["pictures"].get(f"{program}-{dpi}", {})
                if "wine" not in pic or not os.path.getsize(os.path.join(out_dir, pic["wine"]["full"])):
                    raise Failure(f"no Wine picture of program {program} at {dpi} dpi")
        for row in r["rows"]:
            w = row["wine"]
            if not w or "em" not in w or not w.get("tm"):
                raise Failure(f"program {row['program']} line {row['line']} at {row['dpi']} dpi: no Wine metrics")
            # Every parting has a cause the true figures give.
            for build, parts in row["parts"].items():
                for part in parts:
                    if not part.get("cause"):
                        raise Failure(f"unexplained: {build} {row['program']} {row['dpi']} {row['line']} {part}")
            if row["program"] == 5:
                e = row["exact"]
                if row["linux"]["advance"] != e["advance"] or w["advance"] not in (e["advance"],
                                                                                   e["advance_scaled_up"]):
                    raise Failure(f"page 5 at {row['dpi']} dpi line {row['line']}: exact {e['advance']} "
                                  f"({e['advance_scaled_up']}), Linux {row['linux']['advance']}, Wine {w['advance']}")
        # Every cause's figures, worked out again from report.json, add up.
        problems = check_causes(r)
        if problems:
            raise Failure(f"{len(problems)} causes do not add up: {problems[:5]}")
        # 12.0 points at 96 dpi in device units: Wine's own leading makes it
        # 15 pixels, the rule 16 (as tests/wine/height_differences.tsv lists).
        first = next(x for x in r["rows"] if (x["program"], x["dpi"], x["line"]) == (1, 96, 0))
        if first["wine"]["height"] != 15 or first["exact"]["height"] != 16 or \
                "leading" not in first["parts"]["wine"][0]["cause"]:
            raise Failure(f"program 1 line 0 at 96 dpi: {first}")
        # 12.3 points at 144 dpi: 25 pixels per em in both builds and by the rule.
        line = next(x for x in r["rows"] if (x["program"], x["dpi"], x["line"]) == (1, 144, 3))
        if (line["linux"]["em"], line["wine"]["em"], line["exact"]["ppem"]) != (25, 25, 25):
            raise Failure(f"Sizeprobe1 12.3 pt at 144 dpi: {line}")
        # "Width: 9.0" at 101 dpi: the advance both draw is the column's.
        line = next(x for x in r["rows"] if (x["program"], x["dpi"], x["line"]) == (5, 101, 2))
        if any(p["what"] == "advance" for ps in line["parts"].values() for p in ps) or \
                line["exact"]["advance"] != 163:
            raise Failure(f"Sizeprobe5 Width: 9.0 at 101 dpi: {line}")
        # What Wine draws, read from its ink: under a world scale of 6 the
        # exact figure where it reports the extent in world units times 6;
        # at 72 dpi, where the face's gasp table turns greyscale off, the
        # advances of monochrome hinting where it reports greyscale's. Each
        # is (program, dpi, line): (drawn, reported extent or None).
        drawn = {(6, 96, 5): (961, 960), (6, 144, 5): (1444, 1446), (1, 72, 0): (190, 185),
                 (1, 72, 10): (199, 202), (2, 72, 0): (190, 178)}
        for key, (ink, extent) in drawn.items():
            line = next(x for x in r["rows"] if (x["program"], x["dpi"], x["line"]) == key)
            w, e = line["wine"], line["exact"]
            if (w["advance"], w.get("advance_extent")) != (ink, extent):
                raise Failure(f"program {key[0]} line {key[2]} at {key[1]} dpi: Wine draws {w['advance']} "
                              f"(reports {w.get('advance_extent')}), want {ink} ({extent})")
            advance = [p for p in line["parts"].get("wine", []) if p["what"] == "advance"]
            if key[1] == 72 and key[0] == 1 and (not advance or "monochrome" not in advance[0]["cause"]
                                                 or e["advance_mono"] != ink or e["grey"]):
                raise Failure(f"program {key[0]} line {key[2]} at 72 dpi: {advance}, exact {e}")
            if key[0] == 6 and advance:
                raise Failure(f"program 6 line 5 at {key[1]} dpi: Wine draws the exact figure, yet {advance}")
        linux_ink = [(x["program"], x["dpi"], x["line"]) for x in r["rows"] if "ink_advance" in (x["linux"] or {})]
        if linux_ink:
            raise Failure(f"the Linux build's drawn pen is not its ink on {linux_ink[:5]}")
        if logpixels(a.prefix) != before:
            raise Failure(f"the prefix's LogPixels was {before}, is {logpixels(a.prefix)}")
        z = [z for z in r["zoom"] if z.get("wine") and z.get("linux")]
        if len(z) != 2:
            raise Failure(f"zooms of both builds: {r['zoom']}")
        print(f"Wine at {dpis} dpi: every line with its metrics, em and picture; every parting has a known cause")
    finally:
        shutil.rmtree(out_dir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    run_main(main)
