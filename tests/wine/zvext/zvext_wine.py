#!/usr/bin/env python3
"""zvhost.exe with ZVEXT.DLL under Wine against zvhost with libzvext.so: the
same scripts and options through both, the outputs compared with each other
and, where they are fixed, with the expected text.

--setup makes the suite's Wine prefix, --cleanup stops its server, --case
runs one group of checks. Both hosts load their default library (the one
built beside them). The Linux run gets the drive map Wine's prefix has
(C: its drive_c, Z: /), so DOS names come out the same in both."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "programs"))
from wine_e2e import SKIP, Failure, cleanup, run_main, setup, wine_env  # noqa: E402


class Hosts:
    def __init__(self, linux_host, windows_bin, prefix):
        # The hosts run in folders of their own: absolute names.
        self.linux_host = os.path.abspath(linux_host)
        self.windows_host = os.path.abspath(os.path.join(windows_bin, "zvhost.exe"))
        self.prefix = prefix
        self.drive_c = os.path.join(prefix, "drive_c")
        self.failures = []

    def folder(self):
        """A fresh folder on Wine's C: and its DOS name."""
        path = tempfile.mkdtemp(prefix="zvext-", dir=self.drive_c)
        return path, "C:\\" + os.path.basename(path)

    def _run(self, command, cwd, env):
        r = subprocess.run(command, cwd=cwd, env=env, capture_output=True, timeout=60)
        return r.returncode, r.stdout.decode("latin-1").replace("\r\n", "\n"), r.stderr.decode("latin-1")

    def drive_d(self):
        """A D: drive in both: a folder beside drive_c, linked as Wine's d:."""
        path = os.path.join(self.prefix, "drive_d")
        os.makedirs(path, exist_ok=True)
        link = os.path.join(self.prefix, "dosdevices", "d:")
        if not os.path.islink(link):
            os.symlink("../drive_d", link)
        return path

    def linux(self, args, cwd):
        drives = f"C={self.drive_c};Z=/"
        if os.path.isdir(os.path.join(self.prefix, "drive_d")):
            drives = f"C={self.drive_c};D={os.path.join(self.prefix, 'drive_d')};Z=/"
        env = dict(os.environ, ZVEXT_DRIVES=drives)
        return self._run([self.linux_host] + args, cwd, env)

    def windows(self, args, cwd):
        return self._run(["wine", self.windows_host] + args, cwd, wine_env(self.prefix))

    def check(self, what, ok, detail=""):
        if not ok:
            self.failures.append(f"{what}{': ' + detail if detail else ''}")

    def both(self, what, args, cwd=None, expected=None, status=0):
        """Runs args through both hosts; the outputs must agree, and match
        `expected` (a text, or a function that checks one) when given.
        Returns the two outputs."""
        cwd = cwd or self.drive_c
        outputs = []
        for name, runner in (("linux", self.linux), ("wine", self.windows)):
            code, out, err = runner(args, cwd)
            self.check(f"{what} ({name}): exit status", code == status,
                       f"{code}, expected {status}; stderr: {err.strip()!r}")
            if callable(expected):
                problem = expected(out)
                self.check(f"{what} ({name})", problem is None, problem)
            elif expected is not None:
                self.check(f"{what} ({name})", out == expected, f"got {out!r}, expected {expected!r}")
            outputs.append(out)
        self.check(f"{what}: linux and wine differ", outputs[0] == outputs[1],
                   f"\n--- linux\n{outputs[0]}--- wine\n{outputs[1]}")
        return outputs

    def script(self, what, text, cwd, expected=None):
        with open(os.path.join(cwd, "case.zv"), "w", newline="\n", encoding="latin-1") as f:
            f.write(text)
        return self.both(what, ["case.zv"], cwd, expected)


def lines(text):
    return "\n".join(text) + "\n"


def strings(h):
    h.script("string functions", lines([
        'text = "Hello World"',
        'INSTR(text, "world")',       # found ignoring case; upper-cases text in place
        'print text',
        'INSTR(text, "xyz")',
        'word = "stressed"',
        'REVERSE(word)',
        'print word',
        'print VAL("A")',
        'print VAL("")',
        'print CHR(0x142)',           # the low byte only
        'print VAL()',
        'print REVERSE("")',
    ]), h.drive_c, lines([
        "int 6", "str HELLO WORLD", "int -1", "str desserts", "str desserts",
        "int 65", "int 0", "str B", "error 0xFEFE", "str ",
    ]))


def registration(h):
    def registrations(out):
        got = out.splitlines()
        if len(got) != 23 or not all(line.startswith("register ") for line in got):
            return f"expected 23 registrations, got {out!r}"
        return None

    def listing(out):
        return None if len(out.splitlines()) == 44 else f"expected 44 lines, got {len(out.splitlines())}"

    h.both("--trace-registrations", ["--trace-registrations", "-e", ""], expected=registrations)
    h.both("--host-version 11", ["--host-version", "11", "-e", ""], expected="reset error 0xFFFF\n")
    h.both("--help-listing", ["--help-listing"], expected=listing)
    h.both("--version", ["--version"], expected="zvhost 1.0.0\nversion 10 ZVEXT\n")
    h.both("--errstr 1", ["--errstr", "1"], expected="ZVEXT Error.  Requires Zorvan version 1.3 or later\n")
    for args in (["--errstr", "7"], ["--errstr", "65535"], ["--errstr", "1", "--size", "10"]):
        h.both(" ".join(args), args)
    # The command line reads the same in both (getopt_long on both systems).
    h.both("-e twice", ["-e", "print 1", "-e", "print 2"], expected="int 1\nint 2\n")
    h.both("--tag=N", ["--tag=5", "--trace-registrations", "-e", ""],
           expected=lambda out: None if "value=0x00050000" in out else f"no tag 5 in {out!r}")
    h.both("an unknown option", ["--bogus"], expected="", status=2)
    h.both("a refusal of no name", ["--refuse", "NO_SUCH_NAME=3", "-e", ""], expected="", status=2)
    # The real loader's refusal reaches the host as a load failure.
    code, _, err = h.windows(["--library", "NOSUCH.DLL", "-e", ""], h.drive_c)
    h.check("a missing library (wine)", code == 1 and "cannot load NOSUCH.DLL" in err, f"{code} {err!r}")


def datetime(h):
    before = time.localtime()
    outs = h.both("GETDATE and GETTIME", ["-e", "print GETDATE()"], expected=lambda out: (
        None if re.fullmatch(r"str \d\d/\d\d/\d\d\n", out) else f"not mm/dd/yy: {out!r}"))
    after = time.localtime()
    days = {time.strftime("%m/%d/%y", before), time.strftime("%m/%d/%y", after)}
    for name, out in zip(("linux", "wine"), outs):
        h.check(f"GETDATE ({name}) is today", out[4:-1] in days, f"{out!r} not in {days}")

    def near_now(out):
        m = re.fullmatch(r"str (\d\d):(\d\d):(\d\d)\n", out)
        if not m:
            return f"not hh:mm:ss: {out!r}"
        now = time.localtime()
        seconds = int(m[1]) * 3600 + int(m[2]) * 60 + int(m[3])
        gap = abs(seconds - (now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec)) % 86400
        return None if min(gap, 86400 - gap) <= 120 else f"{out!r} is not the local time"

    # The two runs may straddle a second: each against the clock, not each other.
    for name, runner in (("linux", h.linux), ("wine", h.windows)):
        code, out, err = runner(["-e", "print GETTIME()"], h.drive_c)
        problem = near_now(out) if code == 0 else f"exit status {code}: {err!r}"
        h.check(f"GETTIME ({name})", problem is None, problem)


def filenames(h):
    path, dos = h.folder()
    here = os.path.basename(path)
    h.script("file name functions", lines([
        'print FULLPATH("report.txt")',
        'print FULLPATH("..\\other\\x.dat")',
        'print FULLPATH("z:\\tmp\\a.txt")',
        'print GETFILEDRIVE("report.txt")',
        'print GETFILEDIR("report.txt")',
        'print GETFILEPATH("report.txt")',
        'print GETFILENAME("sub\\report.txt")',
        'print GETFILEEXT("report.txt")',
        'print GETFILEEXT("c:\\docs\\a.txt")',
    ]), path, lines([
        f"str {dos}\\REPORT.TXT", "str C:\\OTHER\\X.DAT", "str Z:\\TMP\\A.TXT",
        "str C:", f"str \\{here}", f"str {dos}", "str REPORT", "str TXT", "str TXT",
    ]))
    # Relative names on a drive that is not the current one take that
    # drive's own current folder (its root here).
    d = h.drive_d()
    os.makedirs(os.path.join(d, "sub"), exist_ok=True)
    other_drive = lines([
        'print FULLPATH("d:x")', 'print FULLPATH("D:")', 'print GETFILEDIR("d:")', 'print FULLPATH("C:x")',
    ])
    h.script("names on another drive, from C:", other_drive, path, lines([
        "str D:\\X", "str D:\\", "str \\", f"str {dos}\\X",
    ]))
    h.script("names on another drive, from D:", other_drive, os.path.join(d, "sub"), lines([
        "str D:\\sub\\X", "str D:\\sub", "str \\", "str C:\\X",
    ]))
    shutil.rmtree(path)
    shutil.rmtree(os.path.join(d, "sub"))


def no_current_drive(h):
    """The Windows build run from a folder that no drive letter reaches (the
    prefix's Z: taken away for the run): there is no current drive, so what
    needs it gives the failure text, and a name with its drive still
    expands."""
    z = os.path.join(h.prefix, "dosdevices", "z:")
    aside = os.path.join(h.prefix, "z-aside")
    folder = tempfile.mkdtemp(prefix="zvext-nodrive-")
    with open(os.path.join(folder, "case.zv"), "w", newline="\n") as f:
        f.write(lines(['print FULLPATH("")', 'print FULLPATH("\\x")', 'print FULLPATH("x")',
                       'print GETFILEDRIVE("")', 'print FULLPATH("c:\\a")']))
    os.rename(z, aside)
    try:
        code, out, err = h.windows(["case.zv"], folder)
    finally:
        os.rename(aside, z)
        shutil.rmtree(folder)
    failed = "str <INVALID/PATH>"
    expected = lines([failed, failed, failed, failed, "str C:\\A"])
    h.check("no current drive (wine)", code == 0 and out == expected, f"exit {code}, got {out!r}, expected {expected!r}")


def inidata(h):
    path, dos = h.folder()
    fixture = ("[Fixture]\r\n; a comment\r\n  Spaced  =  value with spaces  \r\n"
               "Quoted=\"in quotes\"\r\n\r\n[Main]\r\nName=Old\r\n")
    for build in ("linux", "wine"):
        os.mkdir(os.path.join(path, build))
        with open(os.path.join(path, build, "fix.ini"), "w", newline="") as f:
            f.write(fixture)

    def writes(build):
        d = f"{dos}\\{build}"
        return lines([
            f'f = "{d}\\app.ini"',
            f'g = "{d}\\fix.ini"',
            'WRITEINIDATA("Main", "Name", "Alpha", f)',
            'WRITEINIDATA("Main", "Size", "12", f)',
            'WRITEINIDATA("Other", "Key", "x", f)',
            'print READINIDATA("main", "NAME", "none", f)',   # names ignore case
            'print READINIDATA("Main", "Missing", "none", f)',
            'print READINIDATA("Main", "", "", f)',           # the key names
            'WRITEINIDATA("Main", "Name", "", f)',            # deletes the key
            'print READINIDATA("Main", "", "", f)',
            'WRITEINIDATA("Other", "", "", f)',               # deletes the section
            'print READINIDATA("Other", "Key", "gone", f)',
            f'print READINIDATA("Main", "Key", "no file", "{d}\\none.ini")',
            'print READINIDATA("Fixture", "Spaced", "", g)',
            'print READINIDATA("Fixture", "Quoted", "", g)',
            'print READINIDATA("Fixture", "", "", g)',
            'WRITEINIDATA("Fixture", "Added", "1", g)',
        ])
    expected = lines([
        "int 1", "int 1", "int 1", "str Alpha", "str none", "str Name|Size", "int 1", "str Size",
        "int 1", "str gone", "str no file", "str value with spaces", "str in quotes",
        "str Spaced|Quoted", "int 1",
    ])
    # Each build writes its own files, with the same results.
    for build, runner in (("linux", h.linux), ("wine", h.windows)):
        with open(os.path.join(path, "case.zv"), "w", newline="\n") as f:
            f.write(writes(build))
        code, out, err = runner(["case.zv"], path)
        h.check(f"INI writes ({build})", code == 0 and out == expected,
                f"exit {code}, stderr {err.strip()!r}, got {out!r}, expected {expected!r}")
    # Then each reads the files the other wrote.
    for build in ("linux", "wine"):
        d = f"{dos}\\{build}"
        h.script(f"INI files written by {build}, read by both", lines([
            f'print READINIDATA("Main", "", "", "{d}\\app.ini")',
            f'print READINIDATA("Main", "Size", "", "{d}\\app.ini")',
            f'print READINIDATA("Other", "Key", "gone", "{d}\\app.ini")',
            f'print READINIDATA("Fixture", "", "", "{d}\\fix.ini")',
            f'print READINIDATA("Fixture", "Added", "", "{d}\\fix.ini")',
            f'print READINIDATA("Main", "Name", "", "{d}\\fix.ini")',
        ]), path, lines(["str Size", "str 12", "str gone", "str Spaced|Quoted|Added", "str 1", "str Old"]))
    shutil.rmtree(path)


def inilineends(h, wine_differs=None):
    """Files of CR LF, LF and lone CR line ends, and a section without keys:
    both builds read them alike. The writers differ on purpose: the Windows
    build rewrites every line end as CR LF, the Linux build keeps the file's
    own (the README's table of INI format points). wine_differs: the Wine
    host's own answers to some lines, by line number from 0."""
    path, dos = h.folder()
    files = {
        "cr.ini": "[S]\rk=v\rj=w\r",
        "crcrlf.ini": "[S]\r\r\nk=v\r\r\n",
        "mixed.ini": "[S]\nk=v\r[T]\r\nx=1\n",
        "keyless.ini": "[E]\r\n[F]\r\nk=1\r\n",
    }
    for build in ("linux", "wine"):
        os.mkdir(os.path.join(path, build))
        for name, text in files.items():
            with open(os.path.join(path, build, name), "w", newline="") as f:
                f.write(text)

    def script(d):
        return lines([
            f'print READINIDATA("S", "k", "none", "{d}\\cr.ini")',
            f'print READINIDATA("S", "", "none", "{d}\\cr.ini")',
            f'print READINIDATA("S", "k", "none", "{d}\\crcrlf.ini")',
            f'print READINIDATA("T", "x", "none", "{d}\\mixed.ini")',
            f'print READINIDATA("S", "k", "none", "{d}\\mixed.ini")',
            f'print READINIDATA("E", "", "dflt", "{d}\\keyless.ini")',  # a section without keys
            f'print READINIDATA(" e ", "", "dflt", "{d}\\keyless.ini")',
            f'print READINIDATA("F", "", "dflt", "{d}\\keyless.ini")',
            f'print WRITEINIDATA("S", "k", "new", "{d}\\cr.ini")',
            f'print WRITEINIDATA("S", "n", "1", "{d}\\cr.ini")',
            f'print READINIDATA("S", "", "none", "{d}\\cr.ini")',
            f'print READINIDATA("S", "k", "none", "{d}\\cr.ini")',
        ])
    expected = lines(["str v", "str k|j", "str v", "str 1", "str v", "str ", "str ", "str k",
                      "int 1", "int 1", "str k|j|n", "str new"])
    for build, runner in (("linux", h.linux), ("wine", h.windows)):
        with open(os.path.join(path, "case.zv"), "w", newline="\n") as f:
            f.write(script(f"{dos}\\{build}"))
        code, out, err = runner(["case.zv"], path)
        if build == "wine" and wine_differs:
            expected = lines([wine_differs.get(k, a) for k, a in enumerate(expected.splitlines())])
        h.check(f"INI line ends ({build})", code == 0 and out == expected,
                f"exit {code}, stderr {err.strip()!r}, got {out!r}, expected {expected!r}")
    written = {}
    for build in ("linux", "wine"):
        with open(os.path.join(path, build, "cr.ini"), "rb") as f:
            written[build] = f.read()
    h.check("the Linux build keeps lone CRs", written["linux"] == b"[S]\rk=new\rj=w\rn=1\r",
            repr(written["linux"]))
    h.check("the Windows build writes CR LF", written["wine"] == b"[S]\r\nk=new\r\nj=w\r\nn=1\r\n",
            repr(written["wine"]))
    shutil.rmtree(path)


# The INI format points, each a file's bytes before, a call, and each
# build's answer and the file's bytes after (KEPT: as before), the Windows
# build first (the README's table). Where they differ, the Windows build
# follows Win32's profile code and the Linux build does otherwise.
KEPT = object()


def u8(text):
    return b"\xef\xbb\xbf" + text.encode("cp1252")


def le(text):
    return "\ufeff".encode("utf-16-le") + text.encode("utf-16-le")


def be(text):
    return "\ufeff".encode("utf-16-be") + text.encode("utf-16-be")


BASE = "[S]\r\nk=v\r\nj=1\r\n[T]\r\nx=2\r\n"


class Garbled:
    """Bytes that begin as given and go on with a line that varies from run
    to run (Win32 writes back the odd byte of a UTF-16 file with whatever
    lay beside it)."""
    def __init__(self, start):
        self.start = start

    def __eq__(self, other):
        return isinstance(other, bytes) and other.startswith(self.start) and len(other) > len(self.start)

    def __repr__(self):
        return f"{self.start!r} and more"


def alike(answer, after=KEPT):
    """The same answer and bytes in both builds."""
    return (answer, after), (answer, after)


INI_FORMAT = [
    # files with a byte-order mark, in each encoding
    ("UTF-8: read", u8(BASE), 'READINIDATA("S", "k", "d", F)', *alike("str v")),
    ("UTF-8: a new key", u8(BASE), 'WRITEINIDATA("S", "n", "w\xe9", F)',
     *alike("int 1", u8("[S]\r\nk=v\r\nj=1\r\n") + b"n=w\xc3\xa9\r\n" + u8("[T]\r\nx=2\r\n")[3:])),
    ("UTF-8: a key replaced", u8(BASE), 'WRITEINIDATA("S", "k", "w", F)',
     *alike("int 1", u8(BASE.replace("k=v", "k=w")))),
    ("UTF-8: a key deleted", u8(BASE), 'WRITEINIDATA("S", "k", "", F)', *alike("int 1", u8(BASE.replace("k=v\r\n", "")))),
    ("UTF-8: a section deleted", u8(BASE), 'WRITEINIDATA("S", "", "", F)', *alike("int 1", u8("[T]\r\nx=2\r\n"))),
    ("UTF-8: only the mark", u8(""), 'WRITEINIDATA("S", "k", "v", F)', *alike("int 1", u8("[S]\r\nk=v\r\n"))),
    ("UTF-8: characters ANSI lacks", b"\xef\xbb\xbf[S]\r\nk=\xc3\xa9\xc4\x80\xf0\x9f\x98\x80x\r\n",
     'READINIDATA("S", "k", "d", F)', ("str \xe9A??x", KEPT), ("str \xe9???x", KEPT)),
    ("UTF-8: bytes that are no UTF-8, another key written", b"\xef\xbb\xbf[S]\r\nb=\xff\x80z\r\n",
     'WRITEINIDATA("S", "n", "1", F)', ("int 1", b"\xef\xbb\xbf[S]\r\nb=\xef\xbf\xbd\xef\xbf\xbdz\r\nn=1\r\n"),
     ("int 1", b"\xef\xbb\xbf[S]\r\nb=\xff\x80z\r\nn=1\r\n")),
    ("UTF-16 LE: read", le(BASE), 'READINIDATA("S", "k", "d", F)', *alike("str v")),
    ("UTF-16 LE: a new key", le(BASE), 'WRITEINIDATA("S", "n", "w\xe9\x80\x81", F)',
     *alike("int 1", le(BASE.replace("j=1\r\n", "j=1\r\nn=w\xe9\u20ac\x81\r\n")))),
    ("UTF-16 LE: a key replaced", le(BASE), 'WRITEINIDATA("S", "k", "w", F)', *alike("int 1", le(BASE.replace("k=v", "k=w")))),
    ("UTF-16 LE: a key deleted", le(BASE), 'WRITEINIDATA("S", "k", "", F)', *alike("int 1", le(BASE.replace("k=v\r\n", "")))),
    ("UTF-16 LE: a section deleted", le(BASE), 'WRITEINIDATA("S", "", "", F)', *alike("int 1", le("[T]\r\nx=2\r\n"))),
    ("UTF-16 LE: only the mark", le(""), 'WRITEINIDATA("S", "k", "v", F)', *alike("int 1", le("[S]\r\nk=v\r\n"))),
    ("UTF-16 LE: odd length, read", le(BASE) + b"x", 'READINIDATA("S", "k", "d", F)', *alike("str v")),
    ("UTF-16 LE: odd length, written", le(BASE) + b"x", 'WRITEINIDATA("S", "k", "w", F)',
     ("int 1", Garbled(le(BASE.replace("k=v", "k=w")))), ("int 0", KEPT)),
    ("UTF-16 LE: characters ANSI lacks", le("[S]\r\nk=\u0100\U0001F600x\r\n"), 'READINIDATA("S", "k", "d", F)',
     ("str A??x", KEPT), ("str ???x", KEPT)),
    ("UTF-16 LE: a lone surrogate", le("[S]\r\nk=") + b"\x00\xd8x\x00\r\x00\n\x00", 'READINIDATA("S", "k", "d", F)',
     *alike("str ?x")),
    ("UTF-16 LE: LF line ends", le("[S]\nk=v\n"), 'WRITEINIDATA("S", "n", "w", F)',
     ("int 1", le("[S]\r\nk=v\r\nn=w\r\n")), ("int 1", le("[S]\nk=v\nn=w\n"))),
    ("UTF-16 BE: read", be(BASE), 'READINIDATA("S", "k", "d", F)', *alike("str v")),
    ("UTF-16 BE: a new key", be(BASE), 'WRITEINIDATA("S", "n", "w\xe9", F)',
     *alike("int 1", be(BASE.replace("j=1\r\n", "j=1\r\nn=w\xe9\r\n")))),
    ("UTF-16 BE: a key replaced", be(BASE), 'WRITEINIDATA("S", "k", "w", F)', *alike("int 1", be(BASE.replace("k=v", "k=w")))),
    ("UTF-16 BE: a key deleted", be(BASE), 'WRITEINIDATA("S", "k", "", F)', *alike("int 1", be(BASE.replace("k=v\r\n", "")))),
    ("UTF-16 BE: a section deleted", be(BASE), 'WRITEINIDATA("S", "", "", F)', *alike("int 1", be("[T]\r\nx=2\r\n"))),
    ("UTF-16 BE: only the mark", be(""), 'WRITEINIDATA("S", "k", "v", F)', *alike("int 1", be("[S]\r\nk=v\r\n"))),
    ("UTF-16 BE: odd length, read", be(BASE) + b"x", 'READINIDATA("S", "k", "d", F)', *alike("str v")),
    ("UTF-16 BE: odd length, written", be(BASE) + b"x", 'WRITEINIDATA("S", "k", "w", F)',
     ("int 1", Garbled(be(BASE.replace("k=v", "k=w")))), ("int 0", KEPT)),
    # reading
    ("a key twice", b"[S]\r\nk=1\r\nk=2\r\n", 'READINIDATA("S", "k", "d", F)', *alike("str 1")),
    ("a key twice, listed", b"[S]\r\nk=1\r\nk=2\r\n", 'READINIDATA("S", "", "d", F)', ("str k|k", KEPT), ("str k", KEPT)),
    ("a section twice", b"[S]\r\nk=1\r\n[S]\r\nj=3\r\n", 'READINIDATA("S", "j", "d", F)', *alike("str d")),
    ("';' at a key's start", b"[S]\r\n;k=1\r\n", 'READINIDATA("S", ";k", "d", F)', ("str 1", KEPT), ("str d", KEPT)),
    ("';' at a key's start, listed", b"[S]\r\n;k=1\r\n", 'READINIDATA("S", "", "d", F)', *alike("str ")),
    ("an entry before the first header", b"k=0\r\n[S]\r\n", 'READINIDATA("", "k", "d", F)', *alike("str 0")),
    ("entries before the first header, listed", b"k=0\r\nj=1\r\n[S]\r\n", 'READINIDATA(" ", "", "d", F)', *alike("str k|j")),
    ("section ' ' deleted", b"; c\r\nk=0\r\n[A]\r\nx=1\r\n", 'WRITEINIDATA(" ", "", "", F)',
     ("int 1", b"[A]\r\nx=1\r\n"), ("int 1", b"; c\r\n[A]\r\nx=1\r\n")),
    ("a section without keys, listed", b"[E]\r\n[F]\r\nk=1\r\n", 'READINIDATA("E", "", "d", F)', *alike("str ")),
    ("a missing section, listed", b"[F]\r\nk=1\r\n", 'READINIDATA("E", "", "d", F)', ("str d", KEPT), ("str ", KEPT)),
    ("[]", b"[]\r\nk=1\r\n", 'READINIDATA("", "k", "d", F)', *alike("str d")),
    ("[ ]", b"[ ]\r\nk=1\r\n", 'READINIDATA(" ", "k", "d", F)', *alike("str d")),
    ("[ ], listed", b"[ ]\r\nk=1\r\n", 'READINIDATA(" ", "", "d", F)', *alike("str ")),
    ("[a]b] as a", b"[a]b]\r\nm=2\r\n", 'READINIDATA("a", "m", "d", F)', ("str d", KEPT), ("str 2", KEPT)),
    ("[a]b] as a]b", b"[a]b]\r\nm=2\r\n", 'READINIDATA("a]b", "m", "d", F)', ("str 2", KEPT), ("str d", KEPT)),
    ("non-ASCII case", b"[\xc4]\r\n\xc9=1\r\n", 'READINIDATA("\xe4", "\xe9", "d", F)', ("str d", KEPT), ("str 1", KEPT)),
    ("a line without '='", b"[S]\r\njust\r\nk=1\r\n", 'READINIDATA("S", "just", "d", F)', *alike("str d")),
    ("a line without '=', listed", b"[S]\r\njust\r\nk=1\r\n", 'READINIDATA("S", "", "d", F)', *alike("str k")),
    ("'=v' in a section, listed", b"[S]\r\na=1\r\n=v\r\nb=2\r\n", 'READINIDATA("S", "", "d", F)',
     ("str a", KEPT), ("str a|b", KEPT)),
    # writing
    ("a line without '=' written as a key", b"[S]\r\njust\r\nk=1\r\n", 'WRITEINIDATA("S", "just", "x", F)',
     *alike("int 1", b"[S]\r\njust=x\r\nk=1\r\n")),
    ("a line without '=' deleted as a key", b"[S]\r\njust\r\nk=1\r\n", 'WRITEINIDATA("S", "just", "", F)',
     *alike("int 1", b"[S]\r\nk=1\r\n")),
    ("a key twice, deleted", b"[S]\r\nk=1\r\nk=2\r\n", 'WRITEINIDATA("S", "k", "", F)', *alike("int 1", b"[S]\r\n")),
    ("a section twice, deleted", b"[S]\r\nk=1\r\n[T]\r\nx=1\r\n[S]\r\nk=2\r\n", 'WRITEINIDATA("S", "", "", F)',
     *alike("int 1", b"[T]\r\nx=1\r\n")),
    ("section ' ' written", b"[A]\r\nx=1\r\n", 'WRITEINIDATA(" ", "k", "v", F)', *alike("int 1", b"k=v\r\n[A]\r\nx=1\r\n")),
    ("section ' ' written, a key there", b"k=0\r\n[A]\r\nx=1\r\n", 'WRITEINIDATA(" ", "k", "v", F)',
     *alike("int 1", b"k=v\r\n[A]\r\nx=1\r\n")),
    ("section ' ', a key deleted", b"k=0\r\nj=1\r\n[A]\r\n", 'WRITEINIDATA(" ", "k", "", F)', *alike("int 1", b"j=1\r\n[A]\r\n")),
    ("section ' ' written over []", b"[]\r\nj=0\r\n", 'WRITEINIDATA(" ", "k", "v", F)',
     ("int 1", b"k=v\r\nj=0\r\n"), ("int 1", b"k=v\r\n[]\r\nj=0\r\n")),
    ("a key written with ';'", None, 'WRITEINIDATA("S", ";x", "w", F)', ("int 1", b"[S]\r\n;x=w\r\n"), ("int 0", None)),
    ("a section written with ']'", None, 'WRITEINIDATA("a]b", "k", "w", F)', ("int 1", b"[a]b]\r\nk=w\r\n"), ("int 0", None)),
    ("a key written with '='", None, 'WRITEINIDATA("S", "k=x", "w", F)', ("int 1", b"[S]\r\nk=x=w\r\n"), ("int 0", None)),
    ("a key written with '='; read back", b"[S]\r\nk=x=w\r\n", 'READINIDATA("S", "k=x", "d", F)', *alike("str d")),
    ("a key written with '['", None, 'WRITEINIDATA("S", "[k", "w", F)', ("int 1", b"[S]\r\n[k=w\r\n"), ("int 0", None)),
    ("a blank key written", None, 'WRITEINIDATA("S", "  ", "w", F)', ("int 1", b"[S]\r\n=w\r\n"), ("int 0", None)),
    # what the Windows build's write does to the lines around it
    ("blanks, blank lines and a value's leading blanks", b"[S]  \r\n  k  =  v  \r\n\r\n; c\r\nj=1\r\n\r\n[T]\r\nx=1\r\n",
     'WRITEINIDATA("S", "n", "  x", F)', ("int 1", b"[S]\r\nk=v\r\n; c\r\nj=1\r\nn=x\r\n[T]\r\nx=1\r\n"),
     ("int 1", b"[S]  \r\n  k  =  v  \r\n\r\n; c\r\nj=1\r\nn=  x\r\n\r\n[T]\r\nx=1\r\n")),
    ("a section deleted before a comment", b"[S]\r\nk=v\r\n\r\n; about T\r\n[T]\r\nx=1\r\n", 'WRITEINIDATA("S", "", "", F)',
     ("int 1", b"[T]\r\nx=1\r\n"), ("int 1", b"\r\n; about T\r\n[T]\r\nx=1\r\n")),
]

# File names: each a name in the build's folder (@), a call, and each
# build's answer, then whether the file is there after.
INI_NAMES = [
    ("a name ending in '\\'", "s.ini\\", 'WRITEINIDATA("S", "k", "v", @)', ("int 0", False), ("int 0", False)),
    ("a name ending in '\\', read", "s.ini\\", 'READINIDATA("S", "k", "d", @)', ("str d", False), ("str d", False)),
    ("a key deleted in a missing folder", "none\\x.ini", 'WRITEINIDATA("S", "k", "", @)', ("int 0", False), ("int 0", False)),
    ("a section deleted in a missing folder", "none\\x.ini", 'WRITEINIDATA("S", "", "", @)', ("int 0", False), ("int 0", False)),
    ("a key deleted from a missing file", "none.ini", 'WRITEINIDATA("S", "k", "", @)', ("int 1", False), ("int 1", False)),
    ("a full name of 259 characters", 259, 'WRITEINIDATA("S", "k", "v", @)', ("int 1", True), ("int 1", True)),
    ("a full name of 260 characters", 260, 'WRITEINIDATA("S", "k", "v", @)', ("int 0", False), ("int 1", True)),
]


def iniformat(h, wine_differs=None):
    """The table above; wine_differs: the Wine host's own answers to some
    rows, by the row's name."""
    path, dos = h.folder()
    for build, runner, column in (("linux", h.linux, 4), ("wine", h.windows, 3)):
        folder = os.path.join(path, build)
        os.mkdir(folder)
        script = []
        for k, row in enumerate(INI_FORMAT):
            if row[1] is not None:
                with open(os.path.join(folder, f"f{k}.ini"), "wb") as f:
                    f.write(row[1])
            script.append("print " + row[2].replace("F", f'"{dos}\\{build}\\f{k}.ini"'))
        names = []
        for row in INI_NAMES:
            name = row[1]
            if isinstance(name, int):  # a full name of that length
                stem = f"{dos}\\{build}\\"
                name = "n" * (name - len(stem) - 4) + ".ini"
            names.append(name)
            script.append("print " + row[2].replace("@", f'"{dos}\\{build}\\{name}"'))
        with open(os.path.join(path, "case.zv"), "w", newline="\n", encoding="latin-1") as f:
            f.write(lines(script))
        code, out, err = runner(["case.zv"], path)
        got = out.splitlines()
        h.check(f"INI format ({build}): exit status", code == 0 and len(got) == len(INI_FORMAT) + len(INI_NAMES),
                f"{code} {err!r}")
        for k, (row, answer) in enumerate(zip(INI_FORMAT, got)):
            expected, after = row[column]
            if build == "wine" and wine_differs and row[0] in wine_differs:
                # The other Wine host's own answer, and its file after where it gives one.
                differs = wine_differs[row[0]]
                expected, after = differs if isinstance(differs, tuple) else (differs, after)
            h.check(f"INI format ({build}): {row[0]}", answer == expected, f"got {answer!r}, expected {expected!r}")
            file = os.path.join(folder, f"f{k}.ini")
            now = open(file, "rb").read() if os.path.exists(file) else None
            want = row[1] if after is KEPT else after
            h.check(f"INI format ({build}): {row[0]}: the file after", want == now, f"got {now!r}, expected {want!r}")
        for row, name, answer in zip(INI_NAMES, names, got[len(INI_FORMAT):]):
            expected, made = row[column]
            if build == "wine" and wine_differs and row[0] in wine_differs:
                expected, made = wine_differs[row[0]]
            h.check(f"INI names ({build}): {row[0]}", answer == expected, f"got {answer!r}, expected {expected!r}")
            there = os.path.isfile(os.path.join(folder, name.rstrip("\\").replace("\\", "/")))
            h.check(f"INI names ({build}): {row[0]}: a file made", there == made, f"{there}, expected {made}")
    shutil.rmtree(path)


def ininames(h):
    """INI names with trailing periods and blanks and with ".." above the
    root, as the Windows build's profile functions take them."""
    path, dos = h.folder()
    os.makedirs(os.path.join(path, "INI"))
    os.makedirs(os.path.join(path, "WORK", "sub"))
    with open(os.path.join(path, "INI", "T.INI"), "w", newline="") as f:
        f.write("[Alpha]\r\nk=fromT\r\n")
    base = os.path.basename(path)
    h.script("INI names", lines([
        f'print READINIDATA("Alpha", "k", "d", "{dos}\\INI\\T.INI.")',
        f'print READINIDATA("Alpha", "k", "d", "{dos}\\INI\\T.INI . .")',
        f'print READINIDATA("Alpha", "k", "d", "{dos}\\INI.\\T.INI")',
        f'print READINIDATA("Alpha", "k", "d", "{dos}\\INI \\T.INI")',
        f'print READINIDATA("Alpha", "k", "d", "{dos}\\INI\\...\\T.INI")',
        f'print READINIDATA("Alpha", "k", "d", "C:\\..\\..\\{base}\\INI\\T.INI")',
        'print READINIDATA("Alpha", "k", "d", "..\\..\\INI\\T.INI")',
        f'print WRITEINIDATA("S", "k", "v", "{dos}\\INI\\N.INI.")',
        f'print WRITEINIDATA("S", "k", "v", "C:\\..\\..\\{base}\\WORK\\sub\\..\\/..\\/..\\/..\\{base}\\e23.ini")',
        f'print WRITEINIDATA("S", "k", "v", "{dos}\\INI\\... ")',
    ]), os.path.join(path, "WORK", "sub"), lines([
        "str fromT", "str fromT", "str fromT", "str d", "str d", "str fromT", "str fromT",
        "int 1", "int 1", "int 0",
    ]))
    h.check("INI names: files made", sorted(os.listdir(os.path.join(path, "INI"))) == ["N.INI", "T.INI"]
            and os.path.exists(os.path.join(path, "e23.ini")), str(os.listdir(path)))
    shutil.rmtree(path)


def wine_script(h, text, cwd, options=()):
    """zvhost.exe on a script, in the background."""
    path = os.path.join(cwd, f"desktop-{time.monotonic_ns()}.zv")
    with open(path, "w", newline="\n", encoding="cp1252") as f:
        f.write(text)
    return subprocess.Popen(["wine", h.windows_host, *options, os.path.basename(path)], cwd=cwd,
                            env=wine_env(h.prefix), stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def answers(process, timeout=60):
    out, err = process.communicate(timeout=timeout)
    return process.returncode, out.decode("cp1252").replace("\r\n", "\n").splitlines(), err.decode("latin-1")


def x_window(title, timeout=60):
    """The X window Wine shows for a window of that exact title."""
    def probe():
        found = subprocess.run(["xdotool", "search", "--name", "^" + re.escape(title) + "$"],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        wid = probe()
        if wid:
            return wid
        time.sleep(0.2)
    raise Failure(f"no window titled {title!r} appeared")


def desktop(h):
    """The desktop functions in zvhost.exe under Wine, on the X display. What
    differs from the Linux build, and why, is said at each check."""
    if not os.environ.get("DISPLAY"):
        raise Skip()
    cwd = tempfile.mkdtemp(prefix="zvdesktop-", dir=h.drive_c)
    try:
        desktop_checks(h, cwd)
    finally:
        shutil.rmtree(cwd, ignore_errors=True)


def desktop_checks(h, cwd):
    # A window the test creates: a zvhost.exe's own, kept open by PAUSE.
    owner = wine_script(h, "PAUSE(30000)\n", cwd, ["--own-window", "ZVEXT wine window"])
    try:
        x_window("ZVEXT wine window")
        code, out, err = answers(wine_script(h, "\n".join([
            'h = FINDWINDOW("ZVEXT wine window")',
            'SETWINDOWTEXT(h, "Renamed by ZVEXT")',
            'SHOWWINDOW(h, WINDOW_HIDE)',
            'SHOWWINDOW(h, WINDOW_HIDE)',
            'SHOWWINDOW(h, WINDOW_SHOW)',
            'SETWINDOWTEXT(0, "x")',
            'SHOWWINDOW(0, WINDOW_SHOW)',
            # The host's own process owns a top-level window here, as on
            # Linux (there, without a display, every process counts).
            'ISRUNNING("zvhost.exe")',
            'ISRUNNING("zvh*")',
            'ISRUNNING("no_such_program.exe")',
        ]) + "\n", cwd, ["--own-window", "ZVEXT wine checker"]))
        h.check("window functions (wine)", code == 0 and len(out) == 10 and out[0] != "int 0" and out[1:] == [
            "int 1", "int 1", "int 0", "int 0", "int 0", "int 0", "int 1", "int 1", "int 0"],
            f"exit {code}, got {out!r}, stderr {err.strip()!r}")
        wid = x_window("Renamed by ZVEXT", 10)
        shots = os.path.join(os.path.dirname(h.prefix), "zvext-desktop-shots")
        os.makedirs(shots, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(shots, "wine-renamed-window.png")],
                       capture_output=True, timeout=30)
        h.check("the renamed window's X title", bool(wid))
    finally:
        owner.kill()
        owner.wait()

    # Keys, while the host's own window has the focus: Win32 keeps the key
    # state per input queue, so the keys must reach a window of the process.
    keys = wine_script(h, "\n".join([
        "PAUSE(2000)", 'ISKEYSHIFTED("q")',
        "PAUSE(3000)", 'ISKEYDOWN("{shift}")', 'ISKEYSHIFTED("{capslock}")', 'ISKEYSHIFTED("q")',
        "PAUSE(3000)", 'ISKEYDOWN("{shift}")', 'ISKEYSHIFTED("{capslock}")',
    ]) + "\n", cwd, ["--own-window", "ZVEXT wine keys"])
    wid = x_window("ZVEXT wine keys")
    seen = time.monotonic()
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], capture_output=True, timeout=10)
    time.sleep(max(0.0, seen + 3.0 - time.monotonic()))
    for action in (["key", "q"], ["keydown", "shift"], ["key", "Caps_Lock"]):
        subprocess.run(["xdotool", *action], capture_output=True, timeout=10)
    time.sleep(max(0.0, seen + 6.5 - time.monotonic()))
    for action in (["keyup", "shift"], ["key", "Caps_Lock"]):
        subprocess.run(["xdotool", *action], capture_output=True, timeout=10)
    code, out, err = answers(keys)
    # Held: 32768, and Caps Lock on, as on Linux. "q" was pressed once in
    # between: Windows flips every key's toggle bit on each press, so its
    # ISKEYSHIFTED may read 1 here (it depends on the input queue's history,
    # so it is not asserted), where X reports toggle states only for the lock
    # keys and Linux always says 0 for "q".
    ok = (code == 0 and len(out) == 9 and out[0] == out[2] == out[6] == "int 0"
          and out[3:5] == ["int 32768", "int 1"] and out[5] in ("int 0", "int 1")
          and out[7:] == ["int 0", "int 0"])
    h.check("key state (wine)", ok, f"exit {code}, got {out!r}, stderr {err.strip()!r}")

    # The common File Open dialog, cancelled with Escape.
    dialog = wine_script(h, "FILEOPENBOX()\n", cwd, ["--own-window", "ZVEXT wine dialog owner"])
    wid = x_window("Open")
    time.sleep(1.0)
    shots = os.path.join(os.path.dirname(h.prefix), "zvext-desktop-shots")
    subprocess.run(["import", "-window", "root", os.path.join(shots, "wine-open-dialog.png")],
                   capture_output=True, timeout=30)
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], capture_output=True, timeout=10)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "Escape"], capture_output=True, timeout=10)
    code, out, err = answers(dialog)
    h.check("FILEOPENBOX cancelled (wine)", code == 0 and out == ["int -1"],
            f"exit {code}, got {out!r}, stderr {err.strip()!r}")


class Skip(Exception):
    pass


CASES = {"desktop": desktop, "strings": strings, "registration": registration, "datetime": datetime,
         "filenames": filenames, "nocurrentdrive": no_current_drive, "inidata": inidata, "inilineends": inilineends, "iniformat": iniformat,
         "ininames": ininames}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--setup", action="store_true")
    ap.add_argument("--cleanup", action="store_true")
    ap.add_argument("--case", choices=sorted(CASES))
    ap.add_argument("--linux-host")
    ap.add_argument("--windows-bin")
    args = ap.parse_args()
    args.prefix = os.path.abspath(args.prefix)  # Wine takes no other
    if shutil.which("wine") is None:
        print("no wine: skipped")
        return SKIP
    if args.setup:
        return setup(args.prefix)
    if args.cleanup:
        return cleanup(args.prefix)
    h = Hosts(args.linux_host, args.windows_bin, args.prefix)
    for exe in (h.windows_host, os.path.join(args.windows_bin, "ZVEXT.DLL")):
        if not os.path.exists(exe):
            print(f"FAILED: {exe} is missing: build the Windows tree first (scripts/build.sh)")
            return 1
    if not os.path.isdir(h.drive_c):
        print(f"FAILED: no Wine prefix in {args.prefix} (the zvext_wine_prefix test makes it)")
        return 1
    return run_case(h, CASES[args.case], f"{args.case}: zvhost.exe under Wine agrees with zvhost")


def run_case(h, case, agreed):
    """Runs one case on the hosts and reports: each failure, or that the
    builds agreed; the exit status."""
    try:
        case(h)
    except Skip:
        print("no X display: skipped")
        return SKIP
    for failure in h.failures:
        print("FAILED:", failure)
    if not h.failures:
        print(agreed)
    return 1 if h.failures else 0


if __name__ == "__main__":
    run_main(main)
