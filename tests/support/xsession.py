"""Driving programs on an X display from tests: finding windows by exact
title, keystrokes, close requests, screenshots and waiting with timeouts."""
import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


class Failure(Exception):
    pass


def run_main(main):
    """Exits with a test script's status: main()'s, or 1 with the reason of a Failure."""
    try:
        sys.exit(main())
    except Failure as e:
        print("FAILED:", e)
        sys.exit(1)


@contextlib.contextmanager
def scratch_folder(prefix, dir=None):
    """A fresh folder for the block: removed when the block ends normally,
    kept (and named) when it ends with an error, for a look at what failed."""
    path = tempfile.mkdtemp(prefix=prefix, dir=dir)
    try:
        yield path
    except BaseException:
        print(f"kept {path} for the failure")
        raise
    shutil.rmtree(path, ignore_errors=True)


def run(args, check=True, timeout=30, **kw):
    result = subprocess.run(args, capture_output=True, text=True, timeout=timeout, **kw)
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(map(str, args))} failed: {result.stderr.strip()}")
    return result.stdout


def wait_for(what, probe, timeout=20.0, interval=0.1):
    """Calls probe() until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(interval)


def windows_titled(title):
    """Visible windows whose title is exactly `title`."""
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$"],
                         capture_output=True, text=True).stdout
    found = []
    for wid in out.split():
        name = subprocess.run(["xdotool", "getwindowname", wid], capture_output=True, text=True).stdout
        if name.rstrip("\n") == title:
            found.append(wid)
    return found


def wait_window(title, timeout=30.0):
    return wait_for(f"a window titled {title!r}", lambda: windows_titled(title), timeout)[0]


def keys(window, *sequence):
    """Focuses `window` and types each key chord in turn (xdotool syntax)."""
    for chord in sequence:
        subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True, timeout=10)
        time.sleep(0.15)
        run(["xdotool", "key", "--clearmodifiers", chord])
        time.sleep(0.25)


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], capture_output=True, timeout=30)


def ink(png):
    """Share of the picture that is not white, 0..1."""
    mean = run(["convert", png, "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"])
    return 1.0 - float(mean)


def display_present():
    return bool(os.environ.get("DISPLAY")) and subprocess.run(
        ["xdotool", "getdisplaygeometry"], capture_output=True).returncode == 0


class EventLog:
    """The platform's event log (SIZEPROBE_EVENT_LOG) of one program run."""

    def __init__(self, path):
        self.path = path
        self.mark = 0

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def since_mark(self):
        return self.lines()[self.mark:]

    def set_mark(self):
        self.mark = len(self.lines())

    def wait(self, pattern, timeout=20.0):
        rx = re.compile(pattern)

        def probe():
            for line in self.since_mark():
                m = rx.search(line)
                if m:
                    return m
            return None
        return wait_for(f"event {pattern!r}", probe, timeout)

    def count(self, pattern):
        rx = re.compile(pattern)
        return sum(1 for line in self.since_mark() if rx.search(line))
