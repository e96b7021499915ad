#!/usr/bin/env python3
"""The Windows builds under Wine on the X display: make the run's Wine prefix
(--setup), stop its server (--cleanup), or drive one program: its title, its
painted page, printing onto the test CUPS queue, About and Exit."""
import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from page_checks import PAGES, check_pdf, printed_pdfs, wait_for_printed_page  # noqa: E402
from xsession import SKIP, Failure, ink, keys, run, screenshot, run_main, wait_for, wait_window, windows_titled  # noqa: E402


FONT_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts", "wine-fonts.sh")


def wine_env(prefix):
    # Wine's own temporary folders (wineboot leaves one behind) go beside the
    # prefix, not into /tmp.
    tmp = prefix + "-tmp"
    os.makedirs(tmp, exist_ok=True)
    return dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEARCH="win32", TMPDIR=tmp,
                # no Mono or Gecko installer dialogs while the prefix is made
                WINEDLLOVERRIDES="mscoree,mshtml=")


def setup(prefix):
    shutil.rmtree(prefix, ignore_errors=True)
    shutil.rmtree(prefix + "-tmp", ignore_errors=True)
    env = wine_env(prefix)
    # The prefix and the face the programs ask for, as a user's new prefix
    # gets them: the font script makes the prefix first.
    print(run(["bash", FONT_SCRIPT], env=env, timeout=300), end="")
    print(f"Wine prefix ready in {prefix}")
    return 0


def cleanup(prefix):
    subprocess.run(["wineserver", "-k"], env=wine_env(prefix), capture_output=True, timeout=60)
    return 0


def check_print_to_cups(window, number, cls, shots):
    """File > Print through Wine's own printer driver onto the test queue,
    which Wine lists from the CUPS server as its default printer."""
    before = printed_pdfs()
    keys(window, "alt+f", "p")
    pdf = wait_for_printed_page(cls, before, os.path.join(shots, f"{cls}-wine-printed"), 90)
    fonts = run(["pdffonts", pdf])
    if "TimesNewRoman-Bold" not in fonts:
        raise Failure("the printed page is not set in the bold Times New Roman:\n" + fonts)
    # Wine's PostScript driver prints every font of the width page at its
    # natural width (on the screen Wine stretches them): its lines and order
    # are checked, their widths are not.
    check_pdf(number, pdf, widths=False)


def drive(exe, number, cls, title, prefix, shots):
    if not os.path.exists(exe):
        raise Failure(f"{exe} is missing: build the Windows tree first (scripts/build.sh)")
    process = subprocess.Popen(["wine", exe], env=wine_env(prefix),
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        window = wait_window(title, 60)
        # The page: text in the window's client area once it has painted.
        geometry = run(["xdotool", "getwindowgeometry", "--shell", window])
        g = dict(line.split("=", 1) for line in geometry.split())
        shot = os.path.join(shots, f"{cls}-wine-window.png")

        def painted():
            screenshot(shot)
            crop = shot + ".crop.png"
            run(["convert", shot, "-crop", f"{g['WIDTH']}x{g['HEIGHT']}+{g['X']}+{g['Y']}", "+repage", crop])
            return ink(crop) > 0.01
        wait_for("the page to be painted", painted, 30, 0.5)

        if os.environ.get("SIZEPROBE_TEST_QUEUE"):
            check_print_to_cups(window, number, cls, shots)
        else:
            print("no test CUPS queue: printing under Wine not checked")

        keys(window, "alt+h", "a")
        box = wait_window(cls, 20)
        screenshot(os.path.join(shots, f"{cls}-wine-about.png"))
        keys(box, "Return")
        wait_for("the About box to go", lambda: not windows_titled(cls), 10)

        keys(window, "alt+f", "x")
        try:
            code = process.wait(30)
        except subprocess.TimeoutExpired:
            raise Failure("Exit did not end the program")
        if code != 0:
            raise Failure(f"Exit ended the program with {code}")
    finally:
        if process.poll() is None:
            process.kill()
    print(f"{cls}.exe under Wine: all checks passed; screenshots in {shots}")
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--setup", action="store_true")
    ap.add_argument("--cleanup", action="store_true")
    ap.add_argument("--exe")
    ap.add_argument("--number", type=int, choices=sorted(PAGES), help="its number in the table")
    ap.add_argument("--class-name", help="the program's class name, from the table of programs")
    ap.add_argument("--title", help="its window title, from the same table")
    ap.add_argument("--shots", default=None)
    args = ap.parse_args()
    if shutil.which("wine") is None:
        print("no wine: skipped")
        return SKIP
    if args.cleanup:
        return cleanup(args.prefix)
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: skipped")
        return SKIP
    if args.setup:
        return setup(args.prefix)
    shots = args.shots or os.path.dirname(args.prefix)
    os.makedirs(shots, exist_ok=True)
    return drive(args.exe, args.number, args.class_name, args.title, args.prefix, shots)


if __name__ == "__main__":
    run_main(main)
