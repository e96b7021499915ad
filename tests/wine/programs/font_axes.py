#!/usr/bin/env python3
"""Wine's gdi32 where a font's two axes differ, against what the README says
of it: where it agrees with the layer's rule (a world transform changes no
logical answer) and where it departs (anisotropic extents in GM_COMPATIBLE,
and a printer of 600 x 300 dpi, whose glyphs Wine realises on square
pixels). A printer of that resolution is a queue added to the test CUPS
server with a PPD listing *Resolution 600x300dpi; the helper asks for it in
its DEVMODE and stops unless LOGPIXELSX/Y are 600/300. When Wine's answers
change, so must the README's note."""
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
        extent, ave, height = a["identity"]
        checks = [
            # Agreement: under a world transform the logical answers stay.
            ("world 2,1 keeps the extent and average", a["world 2,1"][:2] == [extent, ave]),
            ("world 1,2 keeps the extent and average", a["world 1,2"][:2] == [extent, ave]),
            ("extents 2:1 in GM_ADVANCED keep them", a["extents 2:1 advanced"][:2] == [extent, ave]),
            # Departures the README lists.
            ("extents 2:1 in GM_COMPATIBLE halve the extent (Wine's departure)",
             abs(a["extents 2:1 compatible"][0] * 2 - extent) <= 2),
            ("600x300 glyphs on square pixels, as at 600x600 (Wine's departure)",
             a["printer 600x300"] == a["printer 600x600"]),
            ("600x300 in MM_LOMETRIC about half as wide as at 600x600 (Wine's departure)",
             abs(a["printer 600x300 lometric"][0] * 2 - a["printer 600x600 lometric"][0]) <= 4),
        ]
        failed = [what for what, ok in checks if not ok]
        for what, ok in checks:
            print(("ok      " if ok else "CHANGED ") + what)
        if failed:
            raise Failure("Wine answers otherwise than the README says: " + "; ".join(failed))
    return 0


if __name__ == "__main__":
    run_main(main)
