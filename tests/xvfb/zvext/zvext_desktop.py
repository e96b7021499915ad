#!/usr/bin/env python3
"""The library's desktop functions through zvhost on a real X display.

Each case runs zvhost scripts against windows, keys and programs on the
display and checks the answers against what the X server itself reports
(xprop, xwininfo, xdotool). A window handle one zvhost run got is used by
the next: handles are the display's, not a process's."""
import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from xsession import (SKIP, Failure, display_present, run, scratch_folder, screenshot, wait_for,  # noqa: E402
                      wait_window)

HOST = TEST_WINDOW = SHOTS = None
# No settings service on the test display; GTK keeps its settings in memory.
ENV = dict(os.environ, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1", ZVEXT_DRIVES="Z=/")


def zvhost(script, cwd=None):
    """Runs a script (ANSI text) and gives zvhost's answer lines."""
    with tempfile.NamedTemporaryFile("wb", suffix=".zv", delete=False) as f:
        f.write(script.encode("cp1252"))
    try:
        r = subprocess.run([HOST, f.name], capture_output=True, timeout=60, env=ENV, cwd=cwd)
    finally:
        os.unlink(f.name)
    if r.returncode != 0:
        raise Failure(f"zvhost failed: {r.stderr.decode(errors='replace')}")
    return r.stdout.decode("cp1252").splitlines()


def zvhost_with_window(script):
    with tempfile.NamedTemporaryFile("wb", suffix=".zv", delete=False) as f:
        f.write(script.encode("cp1252"))
    try:
        r = subprocess.run([HOST, "--own-window", "ZVEXT host window", f.name], capture_output=True,
                           timeout=60, env=ENV)
    finally:
        os.unlink(f.name)
    return r.stdout.decode("cp1252").splitlines()


def expect(what, got, wanted):
    if got != wanted:
        raise Failure(f"{what}: got {got!r}, expected {wanted!r}")


class TestWindow:
    def __init__(self, title, terminal=None):
        args = [TEST_WINDOW, title] + (["--terminal"] + terminal if terminal else [])
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, text=True, env=ENV)
        self.xid = self.process.stdout.readline().strip()
        if not self.xid:
            raise Failure("the test window did not start")

    def close(self):
        self.process.kill()
        self.process.wait()

    def prop(self, name):
        return run(["xprop", "-id", self.xid, name]).strip()

    def map_state(self):
        for line in run(["xwininfo", "-id", self.xid]).splitlines():
            if "Map State:" in line:
                return line.split(":", 1)[1].strip()
        return None


def handle_of(title):
    out = zvhost(f'h = FINDWINDOW("{title}")\nprint h\n')
    handle = int(out[-1].split()[1])
    if handle == 0:
        raise Failure(f"FINDWINDOW found no window titled {title!r}")
    return handle


def case_windows():
    window = TestWindow("ZVEXT test window")
    try:
        h = handle_of("ZVEXT test window")
        # Renamed, an accented title included, through a second zvhost run.
        expect("SETWINDOWTEXT", zvhost(f'SETWINDOWTEXT({h}, "Fen\xeatre renomm\xe9e")\n'), ["int 1"])
        # Latin-1 STRING: xprop shows it decoded, or escaped in a C locale.
        legacy = window.prop("WM_NAME")
        if legacy not in ('WM_NAME(STRING) = "Fenêtre renommée"', 'WM_NAME(STRING) = "Fen\\352tre renomm\\351e"'):
            raise Failure(f"WM_NAME: got {legacy!r}")
        expect("_NET_WM_NAME", window.prop("_NET_WM_NAME"),
               '_NET_WM_NAME(UTF8_STRING) = "Fenêtre renommée"')
        expect("FINDWINDOW of the new title", handle_of("Fen\xeatre renomm\xe9e"), h)
        screenshot(os.path.join(SHOTS, "renamed-window.png"))
        # Hidden and shown: the answer is whether it was visible before.
        expect("SHOWWINDOW hide, hide, show, show", zvhost(
            f"SHOWWINDOW({h}, WINDOW_HIDE)\n"
            f"SHOWWINDOW({h}, WINDOW_HIDE)\n"), ["int 1", "int 0"])
        expect("map state after hiding", window.map_state(), "IsUnMapped")
        expect("SHOWWINDOW show", zvhost(f"SHOWWINDOW({h}, WINDOW_SHOW)\nSHOWWINDOW({h}, WINDOW_SHOW)\n"),
               ["int 0", "int 1"])
        expect("map state after showing", window.map_state(), "IsViewable")
        expect("empty title", zvhost(f'SETWINDOWTEXT({h}, "")\n'), ["int 1"])
        expect("WM_NAME emptied", window.prop("WM_NAME").rstrip(' "='), 'WM_NAME(STRING)')
        expect("_NET_WM_NAME emptied", window.prop("_NET_WM_NAME").rstrip(' "='), '_NET_WM_NAME(UTF8_STRING)')
        expect("handle 0", zvhost('SETWINDOWTEXT(0, "x")\nSHOWWINDOW(0, WINDOW_SHOW)\n'), ["int 0", "int 0"])
    finally:
        window.close()
    # The window is gone: its handle is stale.
    time.sleep(0.3)
    expect("stale handle", zvhost(f'SETWINDOWTEXT({h}, "x")\nSHOWWINDOW({h}, WINDOW_SHOW)\n'),
           ["int 0", "int 0"])


def case_keys():
    window = TestWindow("ZVEXT key window")
    try:
        run(["xdotool", "windowfocus", "--sync", window.xid], check=False)
        for key, name in (("shift", "{shift}"), ("a", "a"), ("F5", "{F5}"), ("Return", "{enter}"),
                          ("bracketleft", "{{}")):
            run(["xdotool", "keydown", key])
            try:
                expect(f"{name} held", zvhost(f'ISKEYDOWN("{name}")\n'), ["int 32768"])
            finally:
                run(["xdotool", "keyup", key])
            expect(f"{name} released", zvhost(f'ISKEYDOWN("{name}")\n'), ["int 0"])
        run(["xdotool", "key", "Caps_Lock"])
        try:
            expect("Caps Lock on", zvhost('ISKEYSHIFTED("{capslock}")\nISKEYDOWN("{capslock}")\n'),
                   ["int 1", "int 0"])
        finally:
            run(["xdotool", "key", "Caps_Lock"])
        expect("Caps Lock off", zvhost('ISKEYSHIFTED("{capslock}")\n'), ["int 0"])
        expect("bad key name", zvhost('ISKEYDOWN("{xyz}")\n'), ["error 0xFFF0"])
    finally:
        window.close()


def dos_path(path):
    return "Z:" + os.path.realpath(path).replace("/", "\\").upper()


def case_running():
    # A terminal-like program: its window stands for what runs on its terminal.
    window = TestWindow("ZVEXT running window", terminal=["sleep", "120"])
    try:
        wait_for("the terminal's program", lambda: run(["pgrep", "-x", "sleep"], check=False).strip(), 10)
        name = os.path.basename(TEST_WINDOW)
        expect("ISRUNNING", zvhost(
            f'ISRUNNING("{name}")\n'
            f'ISRUNNING("{name[:5]}*")\n'
            f'ISRUNNING("{dos_path(TEST_WINDOW)}")\n'
            'ISRUNNING("no_such_program.exe")\n'
            'ISRUNNING("sleep")\n'), ["int 0", "int 0", "int 0", "int 0", "int 1"])
    finally:
        window.close()
    window = TestWindow("ZVEXT running window")
    try:
        expect("ISRUNNING without a terminal", zvhost(
            f'ISRUNNING("{name}")\n'
            f'ISRUNNING("{name[:5]}*")\n'
            f'ISRUNNING("{dos_path(TEST_WINDOW)}")\n'
            'ISRUNNING("no_such_program.exe")\n'), ["int 1", "int 1", "int 1", "int 0"])
        # zvhost counts once it has a window of its own.
        expect("ISRUNNING zvhost", zvhost('ISRUNNING("zvhost")\n'), ["int 0"])
        expect("ISRUNNING zvhost with its window",
               zvhost_with_window('ISRUNNING("zvhost")\n'), ["int 1"])
    finally:
        window.close()


class Dialog:
    """zvhost running one dialog script, in the background."""
    started = []  # every one, so that a failed case leaves none behind

    def __init__(self, script, cwd, options=()):
        self.path = os.path.join(cwd, "dialog.zv")
        with open(self.path, "wb") as f:
            f.write(script.encode("cp1252"))
        self.process = subprocess.Popen([HOST, *options, self.path], cwd=cwd, env=ENV, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        Dialog.started.append(self.process)

    def window(self, title):
        def probe():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                                 capture_output=True, text=True).stdout.split()
            for wid in out:
                name = subprocess.run(["xdotool", "getwindowname", wid], capture_output=True,
                                      text=True).stdout.strip()
                if name == title:
                    return wid
            return None
        return wait_for(f"the {title!r} dialog", probe, 30)

    def visible_windows(self):
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                              capture_output=True, text=True).stdout.split()

    def keys(self, wid, *chords, text=None):
        run(["xdotool", "windowfocus", "--sync", wid], check=False)
        time.sleep(0.5)
        if text is not None:
            run(["xdotool", "type", "--delay", "40", text])
            time.sleep(0.5)
        for chord in chords:
            run(["xdotool", "key", chord])
            time.sleep(0.4)

    def answer(self):
        out, err = self.process.communicate(timeout=30)
        if self.process.returncode != 0:
            raise Failure(f"zvhost failed: {err.decode(errors='replace')}")
        return out.decode("cp1252").splitlines()


def case_dialogs():
    try:
        dialogs()
    finally:
        for process in Dialog.started:
            if process.poll() is None:
                process.kill()
                process.wait()


def dialogs():
    with scratch_folder("zvdialog-") as folder:
        dialogs_in(os.path.realpath(folder))


def dialogs_in(folder):
    for name in ("report.txt", "notes.TXT", "picture.png"):
        with open(os.path.join(folder, name), "w") as f:
            f.write("x\n")
    dos_folder = "Z:" + folder.replace("/", "\\")

    # Modal to the host's own window: the dialog is that window's transient.
    d = Dialog('FILEOPENBOX("Text Files (*.TXT)", "*.TXT")\n', folder, ["--own-window", "ZVEXT dialog owner"])
    wid = d.window("Open")
    owner = wait_window("ZVEXT dialog owner", 10)
    transient = run(["xprop", "-id", wid, "WM_TRANSIENT_FOR"]).strip()
    if not transient.endswith(hex(int(owner))):
        raise Failure(f"the dialog is not transient for the host's window {hex(int(owner))}: {transient}")
    time.sleep(1.0)
    screenshot(os.path.join(SHOTS, "open-dialog.png"))
    d.keys(wid, "Return", text=os.path.join(folder, "report.txt"))
    expect("FILEOPENBOX chosen", d.answer(), [f"str {dos_folder}\\report.txt"])

    d = Dialog("FILEOPENBOX()\n", folder)
    d.keys(d.window("Open"), "Escape")
    expect("FILEOPENBOX cancelled", d.answer(), ["int -1"])

    d = Dialog('FILESAVEBOX("Text Files (*.TXT)", "*.TXT")\n', folder)
    d.keys(d.window("Save As"), "Return", text="new.txt")
    expect("FILESAVEBOX new file", d.answer(), [f"str {dos_folder}\\new.txt"])

    # Over an existing file the dialog asks first.
    d = Dialog("FILESAVEBOX()\n", folder)
    wid = d.window("Save As")
    before = len(d.visible_windows())
    d.keys(wid, "Return", text="report.txt")
    wait_for("the overwrite question", lambda: len(d.visible_windows()) > before, 15)
    time.sleep(0.8)
    screenshot(os.path.join(SHOTS, "overwrite-question.png"))
    run(["xdotool", "key", "alt+r"])  # Replace
    expect("FILESAVEBOX over an existing file", d.answer(), [f"str {dos_folder}\\report.txt"])

    d = Dialog("FILESAVEBOX()\n", folder)
    d.keys(d.window("Save As"), "Escape")
    expect("FILESAVEBOX cancelled", d.answer(), ["int -1"])

    # A chosen file on no mapped drive is the dialog's failure.
    ENV["ZVEXT_DRIVES"] = "C=/nonexistent-drive-folder"
    try:
        d = Dialog("FILEOPENBOX()\n", folder)
        d.keys(d.window("Open"), "Return", text=os.path.join(folder, "report.txt"))
        expect("FILEOPENBOX outside every drive", d.answer(), ["int -1"])
    finally:
        ENV["ZVEXT_DRIVES"] = "Z=/"


CASES = {"windows": case_windows, "keys": case_keys, "running": case_running, "dialogs": case_dialogs}


def main():
    global HOST, TEST_WINDOW, SHOTS
    p = argparse.ArgumentParser()
    p.add_argument("--case", required=True, choices=sorted(CASES))
    p.add_argument("--host", required=True)
    p.add_argument("--test-window", required=True)
    p.add_argument("--shots", required=True)
    a = p.parse_args()
    HOST, TEST_WINDOW, SHOTS = a.host, a.test_window, a.shots
    if not display_present():
        print("no X display: skipped")
        return SKIP
    os.makedirs(SHOTS, exist_ok=True)
    try:
        CASES[a.case]()
    except Failure as e:
        print(f"FAIL: {e}")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
