#!/usr/bin/python3
"""The size report's paper with the Windows build under Wine, in the suite's
prefix: Sizeprobe1 and Sizeprobe2 printed by both builds at 300 and 600 dpi
through the programs' own print command, and by Wine at 600 x 300 dpi
through a DEVMODE; Wine's jobs are PostScript, read back by place and size;
every Wine parting on paper has a measured cause; and the prefix's default
printer entry is left as it was."""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from xsession import SKIP, Failure, run_main  # noqa: E402

KEY = "HKCU\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows"


def device(env):
    out = subprocess.run(["wine", "reg", "query", KEY, "/v", "Device"], env=env, capture_output=True, text=True,
                         timeout=120)
    return out.stdout.strip()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", required=True)
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--windows-build", required=True)
    a = ap.parse_args()
    if shutil.which("wine") is None or not shutil.which("cupsd", path=os.environ["PATH"] + ":/usr/sbin"):
        print("no wine or cupsd: skipped")
        return SKIP
    # Wine's server folder goes beside the prefix, as the suite keeps it,
    # not into /tmp.
    tmp = a.prefix + "-tmp"
    os.makedirs(tmp, exist_ok=True)
    env = dict(os.environ, TMPDIR=tmp, WINEPREFIX=a.prefix, WINEDEBUG="-all")
    subprocess.run(["wineserver", "-w"], env=env, timeout=60)
    before = device(env)
    subprocess.run(["wineserver", "-w"], env=env, timeout=60)
    out_dir = tempfile.mkdtemp(prefix="wine-paper-")
    try:
        out = subprocess.run([a.report, "--out", out_dir, "--builds", "linux,wine", "--windows-build",
                              a.windows_build, "--wine-prefix", a.prefix, "--dpi", "96", "--programs", "1,2",
                              "--paper", "300,600,600x300"], capture_output=True, env=dict(os.environ, TMPDIR=tmp), text=True, timeout=280)
        print(out.stdout + out.stderr)
        with open(os.path.join(out_dir, "report.json")) as f:
            r = json.load(f)
        paper = r["paper"]
        if paper["missing"] or sorted(paper["printed"]["wine"]) != ["300", "600", "600x300"]:
            raise Failure(f"Wine's paper: missing {paper['missing']}, printed {sorted(paper['printed']['wine'])}")
        if paper["wine_path"] != {"300": "print command", "600": "print command", "600x300": "DEVMODE helper"}:
            raise Failure(f"Wine's print paths: {paper['wine_path']}")
        for k, by in paper["jobs"].items():
            for program, formats in by.items():
                if formats != {"linux": "pdf", "wine": "ps"}:
                    raise Failure(f"Sizeprobe{program} at {k}: jobs {formats}")
        for pics in paper["pictures"].values():
            if sorted(pics) != ["linux", "wine"]:
                raise Failure(f"printed pictures {paper['pictures']}")
        rows = {(x["paper"], x["program"], x["line"]): x for x in r["paper_rows"]}
        for key, row in rows.items():
            if row["wine"] is None:
                raise Failure(f"{key}: not printed by Wine")
            for build, parts in row["parts"].items():
                if any(not p.get("cause") for p in parts):
                    raise Failure(f"{key} {build}: a parting with no cause: {parts}")
        # 12.3 points at 600 dpi: an ideal em of 102.5 dots, 103 by the rule.
        for program in (1, 2):
            row = rows[("600", program, 3)]
            print(f"12.3 pt at 600 dpi, Sizeprobe{program}: exact {row['exact']['ppem']}, Linux "
                  f"{row['linux']['em_dots']} dots ({row['linux']['size_pt']} pt), Wine {row['wine']['em_dots']} "
                  f"dots ({row['wine']['size_pt']} pt)")
            if row["exact"]["ppem"] != 103 or row["linux"]["em"] != 103 or row["wine"]["em"] not in (102, 103):
                raise Failure(f"12.3 pt at 600 dpi on Sizeprobe{program}: {row}")
        # At 600 x 300 Wine's glyphs are as wide as they are tall in dots.
        row = rows[("600x300", 1, 0)]
        if row["wine"]["em"] != 50 or abs(row["wine"]["em_x_dots"] - 50) > 0.01 or row["linux"]["em_x_dots"] != 100:
            raise Failure(f"12.0 pt at 600 x 300 dpi: {row}")
        subprocess.run(["wineserver", "-w"], env=env, timeout=60)
        if device(env) != before:
            raise Failure(f"the prefix's default printer was {before!r}, is {device(env)!r}")
        print("Wine on paper: every line printed and read back, every parting with a cause")
    finally:
        shutil.rmtree(out_dir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    run_main(main)
