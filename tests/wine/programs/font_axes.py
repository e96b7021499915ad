#!/usr/bin/env python3
"""Wine's gdi32 in both graphics modes where a font's two axes differ,
against what the README says of it. In GM_COMPATIBLE the extents scale the
font's height only, from the y axis, and the glyphs keep their width on the
device, so squeezing x makes text wider in logical units; in GM_ADVANCED
the whole transform applies. Wine agrees with both rules on a memory
context, and departs on a printer of 600 x 300 dpi, whose glyphs it sets
on square dots. Such a printer is a queue added to the test CUPS server
with a PPD listing *Resolution 600x300dpi; the helper asks for it in its
DEVMODE and stops unless LOGPIXELSX/Y are 600/300. The rows of
tests/win32/gdi/font_axes_test.cpp carry these answers beside the layer's:
when Wine's answers change, so must they and the README's note."""
import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from xsession import SKIP, Failure, run, run_main, scratch_folder  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"


def wide_ppd(path):
    """The cups-pdf PPD with 600 x 300 dpi added and made the default."""
    with open(PPD) as f:
        lines = f.read().splitlines()
    out = []
    for line in lines:
        if line.startswith("*DefaultResolution:"):
            line = "*DefaultResolution: 600x300dpi"
        out.append(line)
        if line.startswith("*Resolution 600dpi/"):
            out.append('*Resolution 600x300dpi/600 x 300 DPI: "<</HWResolution[600 300]>>setpagedevice"')
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def answers(text):
    table = {}
    for line in text.replace("\r\n", "\n").splitlines():
        name, *values = line.split("\t")
        table[name] = [int(v) for v in values]
    return table


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    args = parser.parse_args()
    compiler = shutil.which("i686-w64-mingw32-gcc")
    if not shutil.which("wine") or not compiler or not os.path.isdir(args.prefix):
        print("no Wine, mingw or Wine prefix: skipped")
        return SKIP
    queue = os.environ.get("SIZEPROBE_TEST_QUEUE")
    if not os.environ.get("CUPS_SERVER") or not queue or not os.path.exists(PPD):
        print("no test CUPS queue: skipped")
        return SKIP
    with scratch_folder("font-axes-") as work:
        exe = os.path.join(work, "font_axes_helper.exe")
        run([compiler, "-O1", "-o", exe, os.path.join(HERE, "font_axes_helper.c"), "-lgdi32",
             "-lwinspool"], timeout=120)
        ppd = os.path.join(work, "wide.ppd")
        wide_ppd(ppd)
        printer = queue + "-600x300"
        run(["lpadmin", "-p", printer, "-E", "-v", f"cups-pdf:/{queue}", "-P", ppd])
        try:
            os.makedirs(args.prefix + "-tmp", exist_ok=True)
            env = dict(os.environ, WINEPREFIX=args.prefix, WINEDEBUG="-all", WINEARCH="win32",
                       TMPDIR=args.prefix + "-tmp")
            out = subprocess.run(["wine", exe, printer], env=env, capture_output=True, text=True, timeout=180)
        finally:
            subprocess.run(["lpadmin", "-x", printer], capture_output=True, timeout=30)
        print(out.stdout, end="")
        if out.returncode == 3:
            raise Failure("Wine's printer context does not have the 600 x 300 dpi its DEVMODE asked for")
        if out.returncode != 0:
            raise Failure(f"the helper ended with {out.returncode}: {out.stderr.strip()}")
        a = answers(out.stdout)
        cx, cy, ave, most, height = a["identity"]
        squeezed = a["x squeezed compatible"]

        def near(row, to, slack):
            return all(abs(x - y) <= slack * max(1, y) for x, y in zip(row, to))

        checks = [
            # Agreement with the documented rules.
            ("GM_COMPATIBLE, x squeezed by 2: twice as wide in logical units, as high",
             abs(squeezed[0] - 2 * cx) <= 2 and squeezed[2:4] == [2 * ave, 2 * most] and
             squeezed[1] == cy and squeezed[4] == height),
            ("GM_COMPATIBLE, y stretched by 2: x twice, y once in logical units",
             a["y stretched compatible"] == squeezed),
            ("GM_COMPATIBLE, both axes flipped: as unflipped", a["flipped compatible"] == squeezed),
            ("GM_ADVANCED, x squeezed or y stretched: the identity's answers",
             near(a["x squeezed advanced"], a["identity"], 0.002) and
             near(a["y stretched advanced"], a["identity"], 0.002)),
            ("GM_ADVANCED, a world stretch keeps the identity's answers",
             a["world 2,1"] == a["identity"] and a["world 1,2"] == a["identity"]),
            ("GM_ADVANCED, 600x300 in MM_LOMETRIC as at 600x600",
             a["600x300 lometric advanced"] == a["600x600 lometric advanced"]),
            # Departures the README lists.
            ("600x300 glyphs on square dots, as at 600x600 (Wine's departure)",
             a["600x300 text compatible"] == a["600x600 text compatible"] and
             a["600x300 text advanced"] == a["600x600 text advanced"]),
            ("600x300 in MM_LOMETRIC about half as wide as at 600x600 (Wine's departure)",
             abs(a["600x300 lometric compatible"][0] * 2 - a["600x600 lometric compatible"][0]) <= 4),
        ]
        failed = [what for what, ok in checks if not ok]
        for what, ok in checks:
            print(("ok      " if ok else "CHANGED ") + what)
        if failed:
            raise Failure("Wine answers otherwise than the README says: " + "; ".join(failed))
    return 0


if __name__ == "__main__":
    run_main(main)
