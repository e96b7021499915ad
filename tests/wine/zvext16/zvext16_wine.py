#!/usr/bin/env python3
"""ZVHOST16.EXE with the 16-bit ZVEXT.DLL under Wine's Win16 against zvhost
with libzvext.so: the case tables of the 32-bit suite (tests/wine/zvext)
run through both, the outputs compared with each other and with the
expected text; then what only the 16-bit host can ask (a null far text, a
call past the table, an item count of 0, the short entry), and the desktop:
windows, key state, the About dialog and the file dialogs under Xvfb.

Where Win16 answers differently from the Linux build the case says so and
checks the 16-bit answer on its own (the README's table of differences).
It shares the 32-bit suite's Wine prefix (its zvext_wine_prefix test)."""
import argparse
import os
import random
import re
import shutil
import string
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "zvext"))
sys.path.insert(0, os.path.join(here, "..", "..", "support"))
import win16_host  # noqa: E402
import zvext_wine  # noqa: E402
from zvext_wine import Hosts, lines  # noqa: E402
from wine_e2e import SKIP, Failure, run_main, wine_env  # noqa: E402


class Hosts16(Hosts):
    """The 32-bit suite's pair of hosts, with ZVHOST16.EXE as the Wine one."""

    def __init__(self, linux_host, win16_bin, prefix):
        super().__init__(linux_host, win16_bin, prefix)
        self.windows_host = os.path.abspath(os.path.join(win16_bin, "ZVHOST16.EXE"))

    def windows(self, args, cwd, background=False):
        # zvhost's -e lines become a script of their own.
        rest, script = [], None
        i = 0
        while i < len(args):
            if args[i] == "-e":
                script = (script or []) + [args[i + 1]]
                i += 2
            else:
                rest.append(args[i])
                i += 1
        got = win16_host.run(self.windows_host, rest, cwd, wine_env(self.prefix), script, background=background)
        if background:
            return got
        status, out, err = got
        # A crash, or a run stopped by its timeout, shows Wine's log.
        return (99 if status is None else status), out, err

    def script(self, what, text, cwd, expected=None):
        """The 32-bit suite's script run, but never in C:\\ itself, where that
        suite's cases write their scripts at the same time."""
        if os.path.abspath(cwd) != os.path.abspath(self.drive_c):
            return super().script(what, text, cwd, expected)
        path, _ = self.folder()
        try:
            return super().script(what, text, path, expected)
        finally:
            shutil.rmtree(path)

    def folder(self):
        """A fresh folder on C: with an 8.3 name, which Win16 gives as it is."""
        while True:
            name = "zv" + "".join(random.choice(string.ascii_lowercase + string.digits) for _ in range(6))
            path = os.path.join(self.drive_c, name)
            try:
                os.mkdir(path)
                return path, "C:\\" + name
            except FileExistsError:
                continue


def filenames(h):
    """The 32-bit suite's file name case in folders of 8.3 names; then a long
    folder name, which the DOS current directory gives as its short alias
    under Win16 (the README's table of differences)."""
    zvext_wine.filenames(h)
    path = tempfile.mkdtemp(prefix="zvext-long-folder-", dir=h.drive_c)
    name = os.path.basename(path)
    with open(os.path.join(path, "case.zv"), "w", newline="\n") as f:
        f.write(lines(['print FULLPATH("report.txt")', 'print GETFILEDIR("report.txt")',
                       f'print FULLPATH("C:\\{name}\\a.txt")']))
    code, out, err = h.linux(["case.zv"], path)
    h.check("a long current folder (linux): its own name", code == 0 and out == (
        f"str C:\\{name}\\REPORT.TXT\nstr \\{name}\nstr C:\\{name.upper()}\\A.TXT\n"), f"{out!r} {err!r}")
    code, out, err = h.windows(["case.zv"], path)
    alias = r"[A-Z0-9-]{1,6}~[A-Z0-9]{1,3}"
    h.check("a long current folder (win16): its short alias", code == 0 and re.fullmatch(
        rf"str C:\\{alias}\\REPORT\.TXT\nstr \\{alias}\nstr C:\\{re.escape(name.upper())}\\A\.TXT\n", out)
        is not None, f"{out!r} {err!r}")
    shutil.rmtree(path)


def registration(h):
    """The 32-bit suite's registration case, but for the version line: the
    16-bit host names itself zvhost16."""
    def registrations(out):
        got = out.splitlines()
        if len(got) != 23 or not all(line.startswith("register ") for line in got):
            return f"expected 23 registrations, got {out!r}"
        return None

    h.both("--trace-registrations", ["--trace-registrations", "-e", ""], expected=registrations)
    h.both("--host-version 11", ["--host-version", "11", "-e", ""], expected="reset error 0xFFFF\n")
    h.both("--host-version 11, base 100", ["--host-version", "11", "--error-base", "100", "-e", ""],
           expected="reset error 0x0063\n")
    h.both("--help-listing", ["--help-listing"],
           expected=lambda out: None if len(out.splitlines()) == 44 else f"{len(out.splitlines())} lines")
    code, out, err = h.windows(["--version"], h.drive_c)
    h.check("--version (win16)", code == 0 and out == "zvhost16 1.0.0\nversion 10 ZVEXT\n", f"{code} {out!r} {err!r}")
    h.both("--errstr 1", ["--errstr", "1"], expected="ZVEXT Error.  Requires Zorvan version 1.3 or later\n")
    for args in (["--errstr", "7"], ["--errstr", "65535"], ["--errstr", "1", "--size", "10"],
                 ["--errstr", "2", "--size", "0"], ["--errstr", "2", "--size", "1"]):
        h.both(" ".join(args), args)
    h.both("--tag=N", ["--tag", "5", "--trace-registrations", "-e", ""],
           expected=lambda out: None if "value=0x00050000" in out else f"no tag 5 in {out!r}")
    h.both("a refused constant", ["--refuse", "WINDOW_SHOW=7", "--trace-registrations", "-e", ""],
           expected=lambda out: None if out.endswith("WINDOW_SHOW type=0x20 value=0x00000005\nreset error 0x0007\n")
           else f"{out!r}")
    h.both("an unknown option", ["--bogus"], expected="", status=2)
    h.both("a refusal of no name", ["--refuse", "NO_SUCH_NAME=3", "-e", ""], expected="", status=2)
    code, _, err = h.windows(["--library", "NOSUCH.DLL", "-e", ""], h.drive_c)
    h.check("a missing library (win16)", code == 1 and "cannot load NOSUCH.DLL" in err, f"{code} {err!r}")


# Where Windows 3.1's profile functions under Wine answer otherwise than
# the Windows build's mapping of Win32's (the README's table): the key list
# of a section that holds no keys, or of the lines before the first header,
# is the default given; a delete takes the first copy only; section names
# are taken with their blanks.
WIN16_INI_LINE_ENDS = {5: "str dflt", 6: "str dflt"}
WIN16_INI_FORMAT = {
    "';' at a key's start, listed": "str d",
    "entries before the first header, listed": "str d",
    "a section without keys, listed": "str d",
    "[ ], listed": "str d",
    "a key twice, deleted": ("int 1", b"[S]\r\nk=2\r\n"),
    "a section twice, deleted": ("int 1", b"[T]\r\nx=1\r\n[S]\r\nk=2\r\n"),
    "section ' ' deleted": ("int 1", b"; c\r\nk=0\r\n[A]\r\nx=1\r\n"),
    "section ' ', a key deleted": ("int 1", b"k=0\r\nj=1\r\n[A]\r\n"),
}


def inilineends(h):
    zvext_wine.inilineends(h, WIN16_INI_LINE_ENDS)


def iniformat(h):
    zvext_wine.iniformat(h, WIN16_INI_FORMAT)


def badinput(h):
    """Texts at and past the library's 256-byte buffers, too few arguments:
    the same answers in both builds."""
    long255, long256 = "a" * 251 + ".txt", "b" * 252 + ".txt"
    h.script("texts of 255 and 256 bytes", lines([
        f'print REVERSE("{"x" * 255}")',
        f'print REVERSE("{"y" * 256}")',
        f'print INSTR("{"z" * 255}q", "q")',
        f'print GETFILEEXT("{long255}")',
        f'print GETFILEEXT("{long256}")',
        f'print GETFILENAME("{long256}")',
        f'print FULLPATH("{long256}")',
        f'print READINIDATA("S", "{"k" * 256}", "dflt", "C:\\\\none.ini")',
        'print INSTR("abc")',
        'print READINIDATA("S", "k", "d")',
        'print SETWINDOWTEXT(0)',
    ]), h.drive_c)


def win16only(h):
    """What no script of zvhost can ask: a null far pointer for a text, an
    index past the table, an item count of 0, the short entry, and calls
    into the library while it is inside a call."""
    cases = [
        # A null text reads as the empty text does in every build.
        ("VAL(NULLTEXT)", 'VAL("")'),
        ("REVERSE(NULLTEXT)", 'REVERSE("")'),
        ('INSTR(NULLTEXT, "a")', 'INSTR("", "a")'),
        ('INSTR("abc", NULLTEXT)', 'INSTR("abc", "")'),
        ("GETFILEEXT(NULLTEXT)", 'GETFILEEXT("")'),
        ("GETFILENAME(NULLTEXT)", 'GETFILENAME("")'),
        ('READINIDATA("S", "k", NULLTEXT, "C:\\none.ini")', 'READINIDATA("S", "k", "", "C:\\none.ini")'),
        ("SETWINDOWTEXT(0, NULLTEXT)", 'SETWINDOWTEXT(0, "")'),
        ("FULLPATH(NULLTEXT)", 'FULLPATH("")'),
        ("GETFILEDRIVE(NULLTEXT)", 'GETFILEDRIVE("")'),
        ("GETFILEDIR(NULLTEXT)", 'GETFILEDIR("")'),
        ("GETFILEPATH(NULLTEXT)", 'GETFILEPATH("")'),
        ("ISKEYDOWN(NULLTEXT)", 'ISKEYDOWN("")'),
        ("ISKEYSHIFTED(NULLTEXT)", 'ISKEYSHIFTED("")'),
        ('READINIDATA(NULLTEXT, NULLTEXT, NULLTEXT, NULLTEXT)', 'READINIDATA("", "", "", "")'),
    ]
    code, out16, err = h.windows([a for c in cases for a in ("-e", "print " + c[0])], h.drive_c)
    code_l, out_l, err_l = h.linux([a for c in cases for a in ("-e", "print " + c[1])], h.drive_c)
    h.check("null texts (win16) as empty ones (linux)", code == 0 and code_l == 0 and out16 == out_l,
            f"{code} {err!r}\n--- win16\n{out16}--- linux\n{out_l}")
    # CALLINDEX(index, itemCount, args...): past the table, no item at all.
    calls = lines([
        'CALLINDEX(21, 2, "x")', 'CALLINDEX(65535, 2, "x")', "CALLINDEX(4, 0)", "CALLINDEX(1, 1)",
        'CALLINDEX(1, 2, "A")', "print CALLINDEX(19, 0)",
    ])
    path, _ = h.folder()
    with open(os.path.join(path, "case.zv"), "w", newline="\n") as f:
        f.write(calls)
    code, out, err = h.windows(["case.zv"], path)
    got = out.splitlines()
    h.check("indices past the table and item counts of 0 (win16)", code == 0 and got[:5] == [
        "error 0xFEFC", "error 0xFEFC", "error 0xFEFE", "error 0xFEFE", "int 65"]
        and len(got) == 6 and re.fullmatch(r"str \d\d/\d\d/\d\d", got[5]), f"{code} {out!r} {err!r}")
    # The strings case through ZVLIBSFUNC answers as through ZVLIBFUNC.
    strings = lines(['t = "Hello World"', 'INSTR(t, "world")', "print t", 'REVERSE("abc")', 'VAL("A")',
                     "VAL()", 'GETFILEEXT("c:\\docs\\a.txt")'])
    with open(os.path.join(path, "case.zv"), "w", newline="\n") as f:
        f.write(strings)
    long_entry = h.windows(["case.zv"], path)
    h.check("the strings (win16)", long_entry == (0, "int 6\nstr HELLO WORLD\nstr cba\nint 65\nerror 0xFEFE\nstr TXT\n", ""),
            repr(long_entry))
    # The same through ZVLIBSFUNC, and with calls into the library from
    # inside each call (VAL and ZVGETVERSION at every argument request).
    for options in (["--short-entry"], ["--nested"], ["--nested", "--short-entry"]):
        got = h.windows(options + ["case.zv"], path)
        h.check(f"{' '.join(options)} answers as ZVLIBFUNC alone (win16)", got == long_entry, f"{got!r}")
    shutil.rmtree(path)


def focus(wid):
    """Gives the X window the keyboard focus, asking again until X says it
    has it (a window Wine has only just mapped may not take it at once)."""
    for _ in range(20):
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], capture_output=True, timeout=10)
        got = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True, timeout=10).stdout
        if got.strip() == wid:
            return
        time.sleep(0.1)
    raise Failure(f"X window {wid} does not take the focus")


def dialog_cancelled(h, cwd, script, title, shot):
    """Runs the script in the background, waits for the window of that
    title, takes a picture of the screen and cancels it with Escape."""
    with open(os.path.join(cwd, "case16.zv"), "w", newline="\n") as f:
        f.write(script)
    handle = win16_host.run(h.windows_host, ["--own-window", "ZVHOST16 owner", "case16.zv"], cwd,
                            wine_env(h.prefix), background=True)
    try:
        wid = zvext_wine.x_window(title)
    except Failure:
        status, out, err = win16_host.finish(handle)
        raise Failure(f"no window titled {title!r}: {status} {out!r} {err!r}")
    time.sleep(1.0)
    shots = os.path.join(os.path.dirname(h.prefix), "zvext16-desktop-shots")
    os.makedirs(shots, exist_ok=True)
    subprocess.run(["import", "-window", "root", os.path.join(shots, shot)], capture_output=True, timeout=30)
    focus(wid)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "Escape"], capture_output=True, timeout=10)
    return win16_host.finish(handle)


def desktop(h):
    """The window functions, the key state and the dialogs, with ZVHOST16 on
    the X display."""
    if not os.environ.get("DISPLAY"):
        raise zvext_wine.Skip()
    cwd = tempfile.mkdtemp(prefix="zvd", dir=h.drive_c)
    try:
        desktop_checks(h, cwd)
    finally:
        shutil.rmtree(cwd, ignore_errors=True)


def desktop_checks(h, cwd):
    env = wine_env(h.prefix)
    # A window of the host's own, kept open by PAUSE, renamed and hidden by another.
    owner = win16_host.run(h.windows_host, ["--own-window", "ZVEXT16 window"], cwd, env, ["PAUSE(30000)"],
                           background=True)
    try:
        zvext_wine.x_window("ZVEXT16 window")
        status, out, err = win16_host.run(h.windows_host, ["--own-window", "ZVEXT16 checker"], cwd, env, [
            'h = FINDWINDOW("ZVEXT16 window")',
            'SETWINDOWTEXT(h, "Renamed by ZVEXT16")',
            'SHOWWINDOW(h, WINDOW_HIDE)',
            'SHOWWINDOW(h, WINDOW_HIDE)',
            'SHOWWINDOW(h, WINDOW_SHOW)',
            'SETWINDOWTEXT(0, "x")',
            'SHOWWINDOW(0, WINDOW_SHOW)',
            'ISRUNNING("ZVHOST16.EXE")',
            'ISRUNNING("zvh*")',
            'ISRUNNING("no_such_program.exe")',
        ])
        got = out.splitlines()
        h.check("window functions (win16)", status == 0 and len(got) == 10 and got[0] != "int 0" and got[1:] == [
            "int 1", "int 1", "int 0", "int 0", "int 0", "int 0", "int 1", "int 1", "int 0"],
            f"{status} {got!r} {err!r}")
        h.check("the renamed window's X title (win16)", bool(zvext_wine.x_window("Renamed by ZVEXT16", 10)))
    finally:
        owner[0].kill()
        win16_host.finish(owner)

    # Keys, while the host's own window has the focus.
    keys = win16_host.run(h.windows_host, ["--own-window", "ZVEXT16 keys"], cwd, env, [
        "PAUSE(2000)", 'ISKEYSHIFTED("q")',
        "PAUSE(3000)", 'ISKEYDOWN("{shift}")', 'ISKEYSHIFTED("{capslock}")', 'ISKEYSHIFTED("q")',
        "PAUSE(3000)", 'ISKEYDOWN("{shift}")', 'ISKEYSHIFTED("{capslock}")',
    ], background=True)
    wid = zvext_wine.x_window("ZVEXT16 keys")
    seen = time.monotonic()
    focus(wid)
    time.sleep(max(0.0, seen + 3.0 - time.monotonic()))
    for action in (["key", "q"], ["keydown", "shift"], ["key", "Caps_Lock"]):
        subprocess.run(["xdotool", *action], capture_output=True, timeout=10)
    time.sleep(max(0.0, seen + 6.5 - time.monotonic()))
    for action in (["keyup", "shift"], ["key", "Caps_Lock"]):
        subprocess.run(["xdotool", *action], capture_output=True, timeout=10)
    status, out, err = win16_host.finish(keys)
    got = out.splitlines()
    ok = (status == 0 and len(got) == 9 and got[0] == got[2] == got[6] == "int 0"
          and got[3:5] == ["int 32768", "int 1"] and got[5] in ("int 0", "int 1") and got[7:] == ["int 0", "int 0"])
    h.check("key state (win16)", ok, f"{status} {got!r} {err!r}")

    # The library's About dialog, shown with the host's dialog procedure, and
    # the common dialogs, each cancelled: Cancel (2), and -1 from the dialogs.
    for script, title, shot, expected in (
        ("print ABOUTBOX()\n", "About ZVEXT", "win16-about.png", ["int 2"]),
        ("FILEOPENBOX()\n", "Open File", "win16-open.png", ["int -1"]),  # Windows 3.1's caption
        ('FILESAVEBOX("Text files", "*.txt")\n', "Save As", "win16-save.png", ["int -1"]),
    ):
        status, out, err = dialog_cancelled(h, cwd, script, title, shot)
        h.check(f"{title} cancelled (win16)", status == 0 and out.splitlines() == expected, f"{status} {out!r} {err!r}")


CASES = {"strings": zvext_wine.strings, "registration": registration, "datetime": zvext_wine.datetime,
         "filenames": filenames, "inidata": zvext_wine.inidata,
         "inilineends": inilineends, "iniformat": iniformat,
         "ininames": zvext_wine.ininames, "badinput": badinput, "win16only": win16only, "desktop": desktop}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--case", choices=sorted(CASES), required=True)
    ap.add_argument("--linux-host", required=True)
    ap.add_argument("--win16-bin", required=True)
    args = ap.parse_args()
    args.prefix = os.path.abspath(args.prefix)
    if shutil.which("wine") is None:
        print("no wine: skipped")
        return SKIP
    h = Hosts16(args.linux_host, args.win16_bin, args.prefix)
    for exe in (h.windows_host, os.path.join(args.win16_bin, "ZVEXT.DLL")):
        if not os.path.exists(exe):
            print(f"FAILED: {exe} is missing")
            return 1
    if not os.path.isdir(h.drive_c):
        print(f"FAILED: no Wine prefix in {args.prefix} (the zvext_wine_prefix test makes it)")
        return 1
    return zvext_wine.run_case(h, CASES[args.case], f"{args.case}: ZVHOST16.EXE under Wine agrees with zvhost")


if __name__ == "__main__":
    run_main(main)
