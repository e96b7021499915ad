#!/usr/bin/env python3
"""The library's desktop functions through zvhost on a real X display.

Each case runs zvhost scripts against windows, keys and programs on the
display and checks the answers against what the X server itself reports
(xprop, xwininfo, xdotool). A window handle one zvhost run got is used by
the next: handles are the display's, not a process's. --desktop wm runs a
case on the display with a window manager (SIZEPROBE_WM_DISPLAY), bare on
DISPLAY, which has none; the cases lost and crowd start X servers of their
own."""
import argparse
import atexit
import contextlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from xsession import (SKIP, Failure, display_present, run, scratch_folder, screenshot, wait_for,  # noqa: E402
                      wait_window)

HOST = TEST_WINDOW = SHOTS = CROWD = DIALOG_HOST = GRAB = None
MANAGED = False  # a window manager runs on the display
MANAGER = None  # its program's name
# The displays with a window manager, by the manager's name: the variable
# that names each.
MANAGERS = {"openbox": "SIZEPROBE_WM_DISPLAY", "xfwm4": "SIZEPROBE_XFWM4_DISPLAY", "i3": "SIZEPROBE_I3_DISPLAY",
            "fluxbox": "SIZEPROBE_FLUXBOX_DISPLAY", "mutter": "SIZEPROBE_MUTTER_DISPLAY",
            "awesome": "SIZEPROBE_AWESOME_DISPLAY", "herbstluftwm": "SIZEPROBE_HERBSTLUFTWM_DISPLAY",
            "bspwm": "SIZEPROBE_BSPWM_DISPLAY"}
# No settings service on the test display; GTK keeps its settings in memory.
ENV = dict(os.environ, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1", ZVEXT_DRIVES="Z=/")


def zvhost(script, cwd=None, options=()):
    """Runs a script (ANSI text) and gives zvhost's answer lines."""
    with tempfile.NamedTemporaryFile("wb", suffix=".zv", delete=False) as f:
        f.write(script.encode("cp1252"))
    try:
        r = subprocess.run([HOST, *options, f.name], capture_output=True, timeout=60, env=ENV, cwd=cwd)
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
    def __init__(self, title, terminal=None, program=None, framed=False, check_window=False):
        args = [program or TEST_WINDOW, title] + (["--terminal"] + terminal if terminal else [])
        args += ["--framed"] if framed else []
        args += ["--check-window"] if check_window else []
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, text=True, env=ENV)
        self.xid = self.process.stdout.readline().strip()
        if not self.xid:
            raise Failure("the test window did not start")
        if MANAGED and not framed:
            try:
                wait_for("the window taken in by its manager", self.managed, 10)
            except Failure:
                self.close()
                raise

    def managed(self):
        """The manager has set its state and lists it among its clients."""
        listed = run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False)
        return "window state" in self.prop("WM_STATE") and (
            "window id" not in listed or int(self.xid, 16) in [int(w, 16) for w in re.findall("0x[0-9a-f]+", listed)])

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
    """The window's handle, once its manager has taken it in (a window on its
    way into a frame is in neither the root's children nor the manager's list
    for that moment)."""
    def probe():
        out = zvhost(f'h = FINDWINDOW("{title}")\nprint h\n')
        return int(out[-1].split()[1])
    try:
        return wait_for(f"FINDWINDOW of {title!r}", probe, 10)
    except Failure:
        raise Failure(f"FINDWINDOW found no window titled {title!r}")


def case_windows():
    # Another program's window, open throughout: the window manager's list
    # of clients is not empty, and the server does not reset (which would
    # empty the handle table) when the case's own clients have gone.
    other = subprocess.Popen(["xmessage", "-geometry", "+600+500", "ZVEXT other"], env=ENV)
    try:
        wait_for("the other window", lambda: run(["xdotool", "search", "--name", "^xmessage$"], check=False).strip(),
                 10)
        windows_of_a_desktop()
    finally:
        other.kill()
        other.wait()


def windows_of_a_desktop():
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
        expect("FINDWINDOW without regard to case", handle_of("FEN\xcaTRE RENOMM\xc9E"), h)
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
        # The manager's own windows are none, untitled as they are.
        expect("FINDWINDOW of the empty title", zvhost('print FINDWINDOW("")\n'), [f"int {h}"])
        expect("WM_NAME emptied", window.prop("WM_NAME").rstrip(' "='), 'WM_NAME(STRING)')
        expect("_NET_WM_NAME emptied", window.prop("_NET_WM_NAME").rstrip(' "='), '_NET_WM_NAME(UTF8_STRING)')
        expect("handle 0", zvhost('SETWINDOWTEXT(0, "x")\nSHOWWINDOW(0, WINDOW_SHOW)\n'), ["int 0", "int 0"])
        # A hidden window is still a top-level window of its program, and a
        # minimised one is still visible.
        zvhost(f'SETWINDOWTEXT({h}, "ZVEXT hidden")\n')
        name = os.path.basename(TEST_WINDOW)
        expect("hidden", zvhost(f"SHOWWINDOW({h}, WINDOW_HIDE)\n"), ["int 1"])
        time.sleep(0.5)  # the window manager has let go of it by now
        expect("hidden, found and running", zvhost(
            'print FINDWINDOW("ZVEXT hidden")\n'
            f'ISRUNNING("{name}")\n'), [f"int {h}", "int 1"])
        expect("minimised, restored", zvhost(
            f"SHOWWINDOW({h}, WINDOW_SHOW)\n"
            f"SHOWWINDOW({h}, 6)\n"
            f"SHOWWINDOW({h}, 9)\n"
            f"SHOWWINDOW({h}, WINDOW_SHOW)\n"), ["int 0", "int 1", "int 1", "int 1"])
        expect("map state after restoring", window.map_state(), "IsViewable")
        if MANAGED:
            minimised_and_restored(window, h)
            other_workspace(window, h)
    finally:
        window.close()
    # The window is gone: its handle is stale, also once the server has given
    # its id to the next client's first window.
    time.sleep(0.3)
    expect("stale handle", zvhost(f'SETWINDOWTEXT({h}, "x")\nSHOWWINDOW({h}, WINDOW_SHOW)\n'),
           ["int 0", "int 0"])
    successor = TestWindow("ZVEXT successor")
    try:
        reused = int(successor.xid, 16) == int(window.xid, 16)
        expect("stale handle, id reused", zvhost(
            f'SETWINDOWTEXT({h}, "taken over")\nSHOWWINDOW({h}, WINDOW_HIDE)\nprint FINDWINDOW("ZVEXT successor")\n'
        )[:2], ["int 0", "int 0"])
        expect("successor untouched", successor.prop("WM_NAME"), 'WM_NAME(STRING) = "ZVEXT successor"')
        print(f"note: the successor's id {successor.xid} is {'the' if reused else 'not the'} old one's")
    finally:
        successor.close()
    if not MANAGED:
        # A frame made without a window manager's list of clients: its client
        # is found inside it, and the frame itself is none.
        framed = TestWindow("ZVEXT framed", terminal=None, program=None, framed=True)
        try:
            f = handle_of("ZVEXT framed")
            expect("the framed client renamed", zvhost(f'SETWINDOWTEXT({f}, "ZVEXT framed 2")\n'), ["int 1"])
            expect("its WM_NAME", framed.prop("WM_NAME"), 'WM_NAME(STRING) = "ZVEXT framed 2"')
        finally:
            framed.close()
    # The host's own window: hidden and shown again by one call each.
    expect("own window hidden and shown", zvhost(
        'h = FINDWINDOW("ZVEXT own window")\n'
        "SHOWWINDOW(h, WINDOW_HIDE)\n"
        "SHOWWINDOW(h, WINDOW_SHOW)\n"
        "SHOWWINDOW(h, WINDOW_SHOW)\n", options=["--own-window", "ZVEXT own window"])[1:],
        ["int 1", "int 0", "int 1"])


def switch_workspace(number):
    """Makes workspace `number` (from 0) the current one."""
    if MANAGER == "i3":
        run(["i3-msg", "-q", "workspace", str(number + 1)])
    else:
        run(["xdotool", "set_desktop", str(number)])


def minimised_and_restored(window, h):
    """Each command that shows a window restores a minimised one, also where
    the manager keeps it iconic on a map request (mutter)."""
    for command in (9, 1, 5, 3):
        expect(f"minimised, then {command}", zvhost(f"SHOWWINDOW({h}, 6)\nSHOWWINDOW({h}, {command})\n"),
               ["int 1", "int 1"])
        wait_for(f"the window in sight after {command}", lambda: in_sight(window), 5)
    time.sleep(0.5)  # a compositing manager (mutter) draws it a moment later
    shot = os.path.join(SHOTS, "restored-window.png")
    screenshot(shot)
    # Drawn, not only mapped: the window's white inside is on the screen.
    geometry = {k.strip(): v.strip() for k, v in
                (line.split(":", 1) for line in window_info(window).splitlines() if ":" in line)}
    x = int(geometry["Absolute upper-left X"]) + int(geometry["Width"]) - 20
    y = int(geometry["Absolute upper-left Y"]) + int(geometry["Height"]) // 2
    pixel = run(["convert", shot, "-format", f"%[pixel:p{{{x},{y}}}]", "info:"]).strip()
    if pixel not in ("white", "srgb(255,255,255)", "rgb(255,255,255)"):
        raise Failure(f"the restored window is not drawn: {pixel} at {x},{y} (see {shot})")


def window_info(window):
    return run(["xwininfo", "-id", window.xid])


def in_sight(window):
    """Shown on the current workspace: viewable and Normal (mutter keeps the
    windows of other workspaces mapped, and marks them Iconic)."""
    return window.map_state() == "IsViewable" and "Normal" in window.prop("WM_STATE")


def other_workspace(window, h):
    """A window on a workspace that is not the current one is visible, and
    hidden and shown again it comes back on its own workspace."""
    desktop = window.prop("_NET_WM_DESKTOP")
    switch_workspace(1)
    try:
        wait_for("the window's workspace hidden", lambda: not in_sight(window), 10)
        expect("SHOWWINDOW on another workspace", zvhost(f"SHOWWINDOW({h}, WINDOW_SHOW)\n"), ["int 1"])
        expect("still on its workspace", window.prop("_NET_WM_DESKTOP"), desktop)
        expect("hidden there, twice", zvhost(f"SHOWWINDOW({h}, WINDOW_HIDE)\nSHOWWINDOW({h}, WINDOW_HIDE)\n"),
               ["int 1", "int 0"])
        expect("shown again, twice", zvhost(f"SHOWWINDOW({h}, WINDOW_SHOW)\nSHOWWINDOW({h}, WINDOW_SHOW)\n"),
               ["int 0", "int 1"])
        expect("back on its own workspace", window.prop("_NET_WM_DESKTOP"), desktop)
        if in_sight(window):
            raise Failure("the window came back on the current workspace")
    finally:
        switch_workspace(0)
    wait_for("the window on its workspace again", lambda: in_sight(window), 10)


# How the tests start each manager on a server of a case's own.
MANAGER_COMMANDS = {"openbox": ["openbox", "--sm-disable"], "fluxbox": ["fluxbox"],
                    "mutter": ["dbus-run-session", "--", "mutter", "--x11", "--sm-disable"]}


def start_manager():
    """MANAGER on the case's server, in a session of its own (so that it dies
    whole), once it names a check window."""
    process = subprocess.Popen(MANAGER_COMMANDS[MANAGER], env=dict(ENV, NO_AT_BRIDGE="1"), start_new_session=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(f"{MANAGER}'s check window", check_window_alive, 20)
    return process


def check_window_alive():
    """The root names a check window, and that window exists."""
    named = re.findall("0x[0-9a-f]+", run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False))
    return bool(named) and "window id" in run(["xprop", "-id", named[0], "_NET_SUPPORTING_WM_CHECK"], check=False)


def case_crash():
    """The manager is killed: a window hidden then is shown again by SHOW,
    though the dead manager's WM_STATE (Normal) stays on it, and SHOW's and
    HIDE's answers are true of the window; a new manager takes it in."""
    global MANAGED
    with own_server():
        manager = start_manager()
        MANAGED = True
        window = TestWindow("ZVEXT crash")
        try:
            h = handle_of("ZVEXT crash")
            os.killpg(manager.pid, signal.SIGKILL)
            manager.wait()
            MANAGED = False
            wait_for("the manager gone", lambda: not check_window_alive(), 10)
            expect("hidden, shown after the manager died", zvhost(
                f"SHOWWINDOW({h}, WINDOW_HIDE)\nSHOWWINDOW({h}, WINDOW_HIDE)\n"
                f"SHOWWINDOW({h}, WINDOW_SHOW)\nSHOWWINDOW({h}, WINDOW_SHOW)\n"), ["int 1", "int 0", "int 0", "int 1"])
            expect("map state without a manager", window.map_state(), "IsViewable")
            expect("hidden again", zvhost(f"SHOWWINDOW({h}, WINDOW_HIDE)\n"), ["int 1"])
            manager = start_manager()
            MANAGED = True
            # mutter takes in a window a dead manager left Normal, unmapped
            # as it is, and shows it; the others leave it alone.
            time.sleep(1)
            adopted = window.map_state() == "IsViewable"
            print(f"note: {MANAGER} {'shows' if adopted else 'leaves alone'} the window the dead manager left Normal")
            expect("shown under the new manager", zvhost(
                f"SHOWWINDOW({h}, WINDOW_SHOW)\nSHOWWINDOW({h}, WINDOW_SHOW)\n"), [f"int {int(adopted)}", "int 1"])
            wait_for("the window in sight under the new manager", lambda: in_sight(window), 10)
            screenshot(os.path.join(SHOTS, f"crash-{MANAGER}.png"))
            expect("the new manager's windows are none", zvhost(f'ISRUNNING("{MANAGER}")\n'), ["int 0"])
        finally:
            MANAGED = False
            window.close()
            if manager.poll() is None:
                os.killpg(manager.pid, signal.SIGKILL)
                manager.wait()


def bound_scroll_lock(what):
    """Scroll Lock toggled on and off, with a modifier bound to its key."""
    run(["xmodmap", "-e", "add mod3 = Scroll_Lock"])
    try:
        run(["xdotool", "key", "Scroll_Lock"])
        expect(f"{what}, on", zvhost('ISKEYSHIFTED("{scroll}")\n'), ["int 1"])
        run(["xdotool", "key", "Scroll_Lock"])
        expect(f"{what}, off", zvhost('ISKEYSHIFTED("{scroll}")\n'), ["int 0"])
    finally:
        run(["xmodmap", "-e", "remove mod3 = Scroll_Lock"], check=False)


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
        # Scroll Lock has a state only where the server binds its key to a
        # modifier; the default keymap binds none.
        run(["xdotool", "key", "Scroll_Lock"])
        try:
            expect("Scroll Lock unbound", zvhost('ISKEYSHIFTED("{scroll}")\n'), ["int 0"])
        finally:
            run(["xdotool", "key", "Scroll_Lock"])
        bound_scroll_lock("Scroll Lock bound")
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
    program_with_a_terminal_child()
    # The window manager's own windows are none: no program of the walk is it.
    for manager in MANAGERS:
        expect(f"the window manager {manager}", zvhost(f'ISRUNNING("{manager}")\n'), ["int 0"])


def program_with_a_terminal_child():
    """A program with a window and a child on a terminal whose master it does
    not hold is itself, not the terminal's foreground program."""
    folder = tempfile.mkdtemp(prefix="zvrunning-")
    abc = os.path.join(folder, "abc")
    shutil.copy(TEST_WINDOW, abc)
    pid, master = os.forkpty() if hasattr(os, "forkpty") else __import__("pty").fork()
    if pid == 0:
        os.execvpe("bash", ["bash", "-c", f'sh -c "sleep 300 & exec {abc} ABC" & exec sleep 301'], ENV)
    try:
        wait_for("the ABC window", lambda: run(["xdotool", "search", "--name", "^ABC$"], check=False).strip(), 15)
        expect("ISRUNNING of a program with a child on a terminal",
               zvhost('ISRUNNING("abc")\nISRUNNING("sleep")\n'), ["int 1", "int 0"])
    finally:
        os.killpg(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(master)
        shutil.rmtree(folder, ignore_errors=True)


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

    def pids(self):
        """zvhost and the dialog program it runs."""
        children = subprocess.run(["pgrep", "-P", str(self.process.pid)], capture_output=True, text=True).stdout
        return [self.process.pid] + [int(p) for p in children.split()]

    def visible_windows(self):
        windows = []
        for pid in self.pids():
            windows += subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                                      capture_output=True, text=True).stdout.split()
        return windows

    def window(self, title):
        def probe():
            for wid in self.visible_windows():
                name = subprocess.run(["xdotool", "getwindowname", wid], capture_output=True,
                                      text=True).stdout.strip()
                if name == title:
                    return wid
            return None
        return wait_for(f"the {title!r} dialog", probe, 30)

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
    typed_patterns_and_names(folder, dos_folder)


def still_open(d, what):
    time.sleep(1.0)
    if d.process.poll() is not None:
        raise Failure(f"{what}: the dialog closed and answered {d.answer()}")


def typed_patterns_and_names(folder, dos_folder):
    # A typed pattern filters the list; the dialog stays open for the choice.
    for script, title, pattern, name in (("FILEOPENBOX()\n", "Open", "*.png", "picture.png"),
                                         ("FILESAVEBOX()\n", "Save As", "*.txt", "typed.txt")):
        d = Dialog(script, folder)
        wid = d.window(title)
        d.keys(wid, "Return", text=pattern if title == "Save As" else os.path.join(folder, pattern))
        still_open(d, f"{title} with {pattern} typed")
        screenshot(os.path.join(SHOTS, f"typed-pattern-{title.split()[0].lower()}.png"))
        d.keys(wid, "ctrl+a", "Return", text=name if title == "Save As" else os.path.join(folder, name))
        expect(f"{title} after the pattern", d.answer(), [f"str {dos_folder}\\{name}"])

    # Brackets in a pattern are themselves: "[a].txt" lists "[a].txt" only,
    # so the first file of the list is that one.
    literal = os.path.realpath(tempfile.mkdtemp(prefix="zvliteral-"))
    try:
        for name in ("[a].txt", "a.txt"):
            open(os.path.join(literal, name), "w").close()
        d = Dialog('FILEOPENBOX("Bracketed", "[a].txt")\n', literal)
        wid = d.window("Open")
        time.sleep(1.0)
        screenshot(os.path.join(SHOTS, "literal-pattern.png"))
        d.keys(wid, "Down", "Return")
        expect("FILEOPENBOX with a bracketed pattern", d.answer(),
               [f"str Z:{literal.replace('/', chr(92))}\\[a].txt"])
    finally:
        shutil.rmtree(literal, ignore_errors=True)

    # A name with no Windows-1252 form is refused inside the dialog.
    with open(os.path.join(folder, "\u65e5\u672c.txt"), "w") as f:
        f.write("x\n")
    d = Dialog("FILEOPENBOX()\n", folder)
    wid = d.window("Open")
    d.keys(wid, "Return", text=os.path.join(folder, "\u65e5\u672c.txt"))
    still_open(d, "a name without an ANSI form")
    screenshot(os.path.join(SHOTS, "name-refused.png"))
    message = [w for w in d.visible_windows() if w != wid]
    if not message:
        raise Failure("no message tells why the name was refused")
    d.keys(message[0], "Return")  # its OK
    time.sleep(0.5)
    screenshot(os.path.join(SHOTS, "name-refused-after.png"))
    d.keys(wid, "alt+c")  # Cancel
    expect("FILEOPENBOX after the refused name", d.answer(), ["int -1"])


class Server:
    """An X server of the case's own (Xvfb on a display number it picks)."""

    def __init__(self, number=None):
        # The server writes its display number once it takes connections.
        read, write = os.pipe()
        where = [f":{number}"] if number is not None else []
        self.process = subprocess.Popen(["Xvfb", *where, "-displayfd", str(write), "-screen", "0", "800x600x24",
                                         "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            line = f.readline()
        if not line.strip():
            raise Failure("Xvfb did not start")
        self.number = int(line)
        self.display = f":{self.number}"

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def case_lost():
    """The X server goes away under a running script: every function answers
    its failure value, the script runs on, and a later call finds the next
    server on the same display."""
    global ENV
    server = Server()
    saved = ENV
    ENV = dict(ENV, DISPLAY=server.display)
    folder = tempfile.mkdtemp(prefix="zvlost-")
    try:
        script = os.path.join(folder, "lost.zv")
        with open(script, "w") as f:
            f.write('ISRUNNING("zvhost")\n'
                    "PAUSE(1500)\n"  # the server is killed meanwhile
                    'ISKEYDOWN("{shift}")\n'
                    'ISKEYSHIFTED("{capslock}")\n'
                    'ISRUNNING("zvhost")\n'
                    'SETWINDOWTEXT(256, "x")\n'
                    "SHOWWINDOW(256, WINDOW_SHOW)\n"
                    'print FINDWINDOW("ZVEXT after")\n'
                    "FILEOPENBOX()\n"
                    "PAUSE(3000)\n"  # a new server, and a window on it, meanwhile
                    f'ISRUNNING("{os.path.basename(TEST_WINDOW)}")\n')
        host = subprocess.Popen([HOST, "--own-window", "ZVEXT lost", script], env=ENV, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        # Killed once the first answer is out, started again once the
        # answers without a server are.
        answers = [host.stdout.readline().decode().strip()]
        server.stop()
        while len(answers) < 9 and answers[-1]:
            answers.append(host.stdout.readline().decode().strip())
        server = Server(server.number)
        os.environ["DISPLAY"] = server.display
        window = TestWindow("ZVEXT after")
        try:
            out, err = host.communicate(timeout=30)
        finally:
            window.close()
        out = "\n".join(answers) + "\n" + out.decode()
        expect("zvhost's status after the lost display", (host.returncode, err.decode(errors="replace")), (0, ""))
        expect("answers around the lost display", out.splitlines(),
               ["int 1", "int 0", "int 0", "int 0", "int 0", "int 0", "int 0", "int 0", "int -1", "int 0", "int 1"])
    finally:
        ENV = saved
        server.stop()
        shutil.rmtree(folder, ignore_errors=True)


def case_dialog_lost():
    """A file dialog open when the X server goes away is cancelled."""
    global ENV
    server = Server()
    saved = ENV
    ENV = dict(ENV, DISPLAY=server.display)
    os.environ["DISPLAY"] = server.display
    folder = os.path.realpath(tempfile.mkdtemp(prefix="zvlostdialog-"))
    try:
        d = Dialog('FILEOPENBOX()\nISRUNNING("zvhost")\n', folder)
        d.window("Open")
        server.stop()
        expect("the dialog cancelled by the lost display", d.answer(), ["int -1", "int 0"])
    finally:
        ENV = saved
        server.stop()
        shutil.rmtree(folder, ignore_errors=True)


def case_crowd():
    """65,540 root children, more than a 16-bit count holds: the walk takes
    them all (the test window is the last made, the topmost) and nothing
    overflows."""
    global ENV
    server = Server()
    saved = ENV
    # The walk of 65,541 windows may outlast the 2 s deadline under the
    # sanitizers; the deadline is for a server that does not answer.
    ENV = dict(ENV, DISPLAY=server.display, ZVEXT_DISPLAY_DEADLINE_MS="60000")
    os.environ["DISPLAY"] = server.display
    crowd = subprocess.Popen([CROWD, "65540"], env=ENV, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        expect("the crowd", crowd.stdout.readline().strip(), "ready")
        window = TestWindow("ZVEXT among many")
        try:
            out = zvhost(f'ISRUNNING("{os.path.basename(TEST_WINDOW)}")\n'
                         'ISRUNNING("no_such_program")\n'
                         'print FINDWINDOW("ZVEXT among many")\n')
            expect("ISRUNNING among 65,540 windows", out[:2], ["int 1", "int 0"])
            if out[2] == "int 0":
                raise Failure("FINDWINDOW did not find the topmost of 65,541 windows")
        finally:
            window.close()
    finally:
        crowd.stdin.close()
        crowd.wait(timeout=30)
        ENV = saved
        server.stop()


def dialog_host(library, folder, cwd):
    """DIALOG_HOST: loads library by that name from cwd, moves to folder,
    asks for FILEOPENBOX twice; its answers and stderr."""
    r = subprocess.run([DIALOG_HOST, library, folder], cwd=cwd, env=ENV, capture_output=True, timeout=60)
    if r.returncode != 0:
        raise Failure(f"the dialog host failed: {r.stderr.decode(errors='replace')}")
    return r.stdout.decode().splitlines(), r.stderr.decode(errors="replace")


def stub(path, body):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body + "\n")
    os.chmod(path, 0o755)


def case_dialog_program():
    """The dialog program is the one beside the library, found by the name
    the library was loaded by, also when that name was relative and the host
    moved since; a missing or broken one answers -1 and says so once."""
    library = os.path.realpath(os.path.join(os.path.dirname(HOST), "..", "lib", "libzvext.so"))
    with scratch_folder("zvdialogprogram-") as top:
        top = os.path.realpath(top)
        for tree in ("home", "missing", "broken", "cancelled"):
            os.makedirs(os.path.join(top, tree, "lib"))
            shutil.copy(library, os.path.join(top, tree, "lib", "libzvext.so"))
        stub(os.path.join(top, "home", "lib", "zvext", "zvext-dialog"), f"printf '%s\\0' {top}/beside.txt")
        stub(os.path.join(top, "broken", "lib", "zvext", "zvext-dialog"), "kill -SEGV $$")
        stub(os.path.join(top, "cancelled", "lib", "zvext", "zvext-dialog"), "exit 1")
        # The same relative name under the folder the host moves to.
        stub(os.path.join(top, "elsewhere", "lib", "zvext", "zvext-dialog"), f"printf '%s\\0' {top}/planted.txt")
        beside = "str Z:" + f"{top}/beside.txt".replace("/", "\\")
        out, err = dialog_host("lib/libzvext.so", os.path.join(top, "elsewhere"), os.path.join(top, "home"))
        expect("the program beside the library, after the host moved", (out, err), ([beside, beside], ""))
        # Through a relative LD_LIBRARY_PATH the same.
        saved = ENV.get("LD_LIBRARY_PATH")
        ENV["LD_LIBRARY_PATH"] = "lib"
        try:
            out, err = dialog_host("libzvext.so", os.path.join(top, "elsewhere"), os.path.join(top, "home"))
        finally:
            if saved is None:
                ENV.pop("LD_LIBRARY_PATH")
            else:
                ENV["LD_LIBRARY_PATH"] = saved
        expect("the program beside the library found through LD_LIBRARY_PATH", (out, err), ([beside, beside], ""))
        for tree, why in (("missing", "cannot run (No such file or directory)"),
                          ("broken", "ended by signal 11"), ("cancelled", None)):
            out, err = dialog_host("lib/libzvext.so", os.path.join(top, "elsewhere"), os.path.join(top, tree))
            said = (f"zvext: the file dialog program {top}/{tree}/lib/zvext/zvext-dialog {why}; "
                    "the file dialogs answer -1\n") if why else ""
            expect(f"a {tree} dialog program", (out, err), (["int -1", "int -1"], said))


def case_unload_frozen():
    """A connection begun on a stopped server is left to finish when the call
    gives up; the host then unloads the library, and the server wakes: the
    host lives on unharmed."""
    global ENV
    server = Server()
    saved = ENV
    ENV = dict(ENV, DISPLAY=server.display, ZVEXT_DISPLAY_DEADLINE_MS="300")
    library = os.path.realpath(os.path.join(os.path.dirname(HOST), "..", "lib", "libzvext.so"))
    try:
        os.kill(server.process.pid, signal.SIGSTOP)
        host = subprocess.Popen([DIALOG_HOST, library, "/", "--unload"], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, env=ENV, text=True)
        try:
            said = [host.stdout.readline().strip() for _ in range(3)]
        finally:
            os.kill(server.process.pid, signal.SIGCONT)
        expect("the calls on the stopped server, then the unload", said, ["int -1", "int -1", "unloaded"])
        time.sleep(0.5)
        host.stdin.write("go\n")
        host.stdin.close()
        expect("the host after the server woke", host.wait(timeout=30), 0)
    finally:
        ENV = saved
        server.stop()


def weston_screenshot(name):
    """The compositor's picture, through its debug protocol; best effort."""
    folder = tempfile.mkdtemp(prefix="zvshot-")
    try:
        subprocess.run(["weston-screenshooter"], cwd=folder, env=ENV, capture_output=True, timeout=20)
        for f in os.listdir(folder):
            shutil.move(os.path.join(folder, f), os.path.join(SHOTS, name))
    except (OSError, subprocess.SubprocessError):
        pass
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def case_wayland():
    """A native Wayland program: ISRUNNING sees it through its connection to
    the compositor, the compositor's own helpers and Xwayland are none, and
    its window is out of reach of the window functions. The file dialog
    opens on the compositor; the headless compositor has no seat, so no key
    can answer it, and ending the dialog program cancels it. On Xwayland the
    X clients are there as on any X display."""
    if not shutil.which("weston-simple-shm"):
        raise Failure("weston-simple-shm is missing (package weston)")
    native = subprocess.Popen(["weston-simple-shm"], env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for("the native program", lambda: zvhost('ISRUNNING("weston-simple-shm")\n') == ["int 1"], 15)
        expect("ISRUNNING beside a native program", zvhost(
            'ISRUNNING("weston-simple-shm")\n'
            'ISRUNNING("weston-simple*")\n'
            'ISRUNNING("weston-desktop-shell")\n'
            'ISRUNNING("weston-keyboard")\n'
            'ISRUNNING("Xwayland")\n'
            'ISRUNNING("no_such_program")\n'), ["int 1", "int 1", "int 0", "int 0", "int 0", "int 0"])
        expect("the window functions on its window", zvhost(
            'h = FINDWINDOW("simple-shm")\n'
            'print h\n'
            'SETWINDOWTEXT(h, "renamed")\n'
            'SHOWWINDOW(h, WINDOW_HIDE)\n'), ["int 0", "int 0", "int 0", "int 0"])
    finally:
        native.kill()
        native.wait()
    wait_for("the native program gone", lambda: zvhost('ISRUNNING("weston-simple-shm")\n') == ["int 0"], 15)
    if "DISPLAY" in ENV:
        window = TestWindow("ZVEXT on Xwayland")
        try:
            h = handle_of("ZVEXT on Xwayland")
            expect("an X window on Xwayland", zvhost(
                f'ISRUNNING("{os.path.basename(TEST_WINDOW)}")\n'
                f'SETWINDOWTEXT({h}, "ZVEXT renamed on Xwayland")\n'), ["int 1", "int 1"])
            expect("its title", window.prop("WM_NAME"), 'WM_NAME(STRING) = "ZVEXT renamed on Xwayland"')
        finally:
            window.close()
    with scratch_folder("zvwayland-") as folder:
        # Owned by the host's X window on Xwayland, the dialog is an X window
        # kept above it; without X it is a Wayland window of its own.
        options = ["--own-window", "ZVEXT Xwayland owner"] if "DISPLAY" in ENV else []
        d = Dialog("FILEOPENBOX()\n", os.path.realpath(folder), options)
        wait_for("the dialog program on the display",
                 lambda: zvhost('ISRUNNING("zvext-dialog")\n') == ["int 1"] and len(d.pids()) > 1, 30)
        if "DISPLAY" in ENV:
            wid = d.window("Open")
            owner = run(["xdotool", "search", "--name", "^ZVEXT Xwayland owner$"]).split()[0]
            transient = run(["xprop", "-id", wid, "WM_TRANSIENT_FOR"]).strip()
            if not transient.endswith(hex(int(owner))):
                raise Failure(f"the dialog is not transient for its owner {hex(int(owner))}: {transient}")
        time.sleep(1.5)
        weston_screenshot(f"dialog-{'xwayland' if 'DISPLAY' in ENV else 'wayland'}.png")
        for pid in d.pids()[1:]:
            os.kill(pid, signal.SIGTERM)
        out, err = d.process.communicate(timeout=30)
        expect("the dialog ended", (d.process.returncode, out.decode().splitlines(), "zvext:" in err.decode()),
               (0, ["int -1"], False))


@contextlib.contextmanager
def own_server():
    """The block runs on an X server of its own, which a test window keeps
    from resetting."""
    global ENV
    server = Server()
    saved, saved_display = ENV, os.environ.get("DISPLAY")
    ENV = dict(ENV, DISPLAY=server.display)
    os.environ["DISPLAY"] = server.display
    keep = None
    try:
        keep = TestWindow("ZVEXT keeps the server")
        yield server
    finally:
        if keep:
            keep.close()
        ENV = saved
        if saved_display is not None:
            os.environ["DISPLAY"] = saved_display
        server.stop()


# The keys each layout has, as ISKEYDOWN names them and xdotool holds them:
# the letters that move (y and z, a and q), digits (shifted on AZERTY), and
# the national letters and punctuation; no two on one key (AZERTY's "2" is
# its "\xe9" key).
LAYOUT_KEYS = {
    "us": [("a", "a"), ("y", "y"), ("z", "z"), ("q", "q"), ("1", "1"), ("{{}", "bracketleft"), (";", "semicolon"),
           (",", "comma")],
    "de": [("y", "y"), ("z", "z"), ("q", "q"), ("1", "1"), ("\xe4", "adiaeresis"), ("\xf6", "odiaeresis"),
           ("\xfc", "udiaeresis"), ("\xdf", "ssharp"), ("<", "less"), ("#", "numbersign"), ("+", "plus"),
           (",", "comma")],
    "fr": [("a", "a"), ("q", "q"), ("z", "z"), ("w", "w"), ("m", "m"), ("1", "1"), ("\xe9", "eacute"),
           ("\xe8", "egrave"), ("\xe0", "agrave"), ("\xe7", "ccedilla"), ("!", "exclam"), (":", "colon"),
           ("*", "asterisk")],
}


def case_layouts():
    """Keys held under the US, German and French layouts: each character
    names the key that types it on the layout the server has now, and no
    other; a character no key types names no key that is down."""
    with own_server():
        layout_table()
        for layout, keys in LAYOUT_KEYS.items():
            run(["setxkbmap", layout])
            script = "".join(f'ISKEYDOWN("{name}")\n' for name, _ in keys)
            expect(f"{layout}: every key up", zvhost(script), ["int 0"] * len(keys))
            for held, keysym in keys:
                run(["xdotool", "keydown", keysym])
                try:
                    got = zvhost(script)
                finally:
                    run(["xdotool", "keyup", keysym])
                wanted = ["int 32768" if name == held else "int 0" for name, _ in keys]
                expect(f"{layout}: ISKEYDOWN with {keysym} held", got, wanted)
            for lock, name in (("Caps_Lock", "capslock"), ("Num_Lock", "numlock")):
                run(["xdotool", "key", lock])
                try:
                    expect(f"{layout}: {lock} on", zvhost(f'ISKEYSHIFTED("{{{name}}}")\n'), ["int 1"])
                finally:
                    run(["xdotool", "key", lock])
                expect(f"{layout}: {lock} off", zvhost(f'ISKEYSHIFTED("{{{name}}}")\n'), ["int 0"])
            bound_scroll_lock(f"{layout}: Scroll Lock")
        # No key of the US layout types these: they name code 255, no key,
        # not a bad key name.
        run(["setxkbmap", "us"])
        run(["xdotool", "keydown", "a"])
        try:
            expect("characters the layout lacks", zvhost('ISKEYDOWN("\xe4")\nISKEYDOWN("\xe9")\n'),
                   ["int 0", "int 0"])
        finally:
            run(["xdotool", "keyup", "a"])


# The layouts of the table below, as setxkbmap takes them, and the group
# made active (us,ru with ru's). The macron's dead key is in es, it, gb, cz,
# be, ch(fr), br(abnt2), us(intl), fr, gr and tr.
TABLE_LAYOUTS = [("us", "", 0), ("de", "", 0), ("fr", "", 0), ("ru", "", 0), ("gr", "", 0), ("il", "", 0),
                 ("us,ru", "", 1), ("tr", "", 0), ("es", "", 0), ("it", "", 0), ("gb", "", 0), ("cz", "", 0),
                 ("be", "", 0), ("ch", "fr", 0), ("br", "abnt2", 0), ("us", "intl", 0)]
# The keys of the main block by their XKB names, and the US letter of each
# letter key's place.
MAIN_BLOCK = ([f"AE{n:02}" for n in range(1, 13)] + [f"AD{n:02}" for n in range(1, 13)] +
              [f"AC{n:02}" for n in range(1, 12)] + [f"AB{n:02}" for n in range(1, 11)] +
              ["TLDE", "BKSL", "LSGT", "SPCE"])
US_LETTERS = dict(zip([f"AD{n:02}" for n in range(1, 11)] + [f"AC{n:02}" for n in range(1, 10)] +
                      [f"AB{n:02}" for n in range(1, 8)], "qwertyuiopasdfghjklzxcvbnm"))
# The character each dead key types (followed by the space bar).
DEAD_KEYS = {"dead_grave": "`", "dead_acute": "\xb4", "dead_circumflex": "^", "dead_tilde": "~",
             "dead_macron": "\xaf", "dead_diaeresis": "\xa8", "dead_cedilla": "\xb8"}
# Every character of Windows-1252 but the control characters and its holes.
CP1252 = [bytes([b]).decode("cp1252") for b in list(range(0x20, 0x7F)) + list(range(0x80, 0x100))
          if b not in (0x81, 0x8D, 0x8F, 0x90, 0x9D)]


def keysym_characters():
    """Keysym names to characters, from the X headers' own notes (U+XXXX)."""
    table = {}
    with open("/usr/include/X11/keysymdef.h", encoding="latin-1") as f:
        for m in re.finditer(r"#define XK_(\w+)\s+0x[0-9a-f]+\s*/\*\(?\s*U\+([0-9A-F]{4,6})", f.read()):
            table.setdefault(m.group(1), chr(int(m.group(2), 16)))
    return table


def keymap_of_server(group):
    """Each key's keycode, and its keysym names on the group's levels, as
    xkbcomp prints the server's keymap."""
    text = run(["xkbcomp", "-xkb", os.environ["DISPLAY"], "-"], check=False)
    codes = {m.group(1): int(m.group(2)) for m in re.finditer(r"<(\w+)>\s*=\s*(\d+);", text)}
    keys = {}
    for m in re.finditer(r"key <(\w+)> \{(.*?)\};", text, re.S):
        groups = re.findall(r"\[([^\]]*)\]", re.sub(r"\w+\[group\d\]", "", m.group(2), flags=re.I))
        if m.group(1) in codes and groups:
            keys[m.group(1)] = (codes[m.group(1)], [s.strip() for s in groups[group % len(groups)].split(",")])
    return keys


def expected_keys(keys, names):
    """The key each character reads down on, by the documented rule: the one
    that types it with the fewest shift keys (a level's number less one),
    a direct keysym before a dead key, the lowest keycode among equals; a
    Latin letter that no key types, the key in its US place."""
    best = {}
    for name, (code, syms) in keys.items():
        for level, sym in enumerate(syms[:4]):
            dead = sym in DEAD_KEYS
            unicode = re.fullmatch(r"U([0-9A-F]{4,6})", sym)
            ch = sym if len(sym) == 1 else DEAD_KEYS.get(sym) or names.get(sym) or (
                chr(int(unicode.group(1), 16)) if unicode else None)
            if ch is None:
                continue
            rank = (level, dead, code)
            if ch not in best or rank < best[ch][0]:
                best[ch] = (rank, name)
    expected = {ch: name for ch, (_, name) in best.items()}
    for name, letter in US_LETTERS.items():
        for ch in (letter, letter.upper()):
            if ch not in expected and name in keys:
                expected[ch] = name
    return expected


def script_text(ch):
    """A character as the one-character key text of a script."""
    return {"{": "{{}", "}": "{}}", '"': '""'}.get(ch, ch)


def layout_table():
    """Every key of the main block pressed by its keycode, ISKEYDOWN asked for
    every character: each reads down on the key that types it and no other.
    Keys are held in six sets, a set for each bit of their number, so that
    six runs tell which key a character reads down on."""
    names = keysym_characters()
    script = "".join(f'ISKEYDOWN("{script_text(ch)}")\n' for ch in CP1252)
    wrong = []
    for layout, variant, group in TABLE_LAYOUTS:
        run(["setxkbmap", "-layout", layout] + (["-variant", variant] if variant else []))
        if group:
            lock_group(group)
        keys = keymap_of_server(group)
        block = [k for k in MAIN_BLOCK if k in keys]
        number = {k: i + 1 for i, k in enumerate(block)}
        got = {ch: 0 for ch in CP1252}
        for bit in range(6):
            held = [str(keys[k][0]) for k in block if number[k] & (1 << bit)]
            run(["xdotool", "keydown", *held])
            try:
                answers = zvhost(script)
            finally:
                run(["xdotool", "keyup", *held])
            for ch, answer in zip(CP1252, answers):
                if answer == "int 32768":
                    got[ch] |= 1 << bit
        expected = expected_keys(keys, names)
        for ch in CP1252:
            wanted = number.get(expected.get(ch), 0)
            if got[ch] != wanted:
                where = {v: k for k, v in number.items()}
                wrong.append(f"{layout}{'(' + variant + ')' if variant else ''}: {ch!r} reads down on "
                             f"{where.get(got[ch], 'no key' if not got[ch] else 'keys ' + bin(got[ch]))}, "
                             f"expected {expected.get(ch) if wanted else 'no key'}")
    run(["setxkbmap", "us"])
    if wrong:
        raise Failure(f"{len(wrong)} characters read down on the wrong key:\n  " + "\n  ".join(wrong[:60]))


def lock_group(group):
    """Makes the keyboard's group the active one, as a layout switch does."""
    import ctypes
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    display = x11.XOpenDisplay(None)
    if not display:
        raise Failure("no display to lock the group on")
    x11.XkbLockGroup(ctypes.c_void_p(display), 0x0100, group)
    x11.XSync(ctypes.c_void_p(display), 0)
    x11.XCloseDisplay(ctypes.c_void_p(display))


# Every desktop function once, on a window that exists: their answers while
# the server does not answer.
FROZEN_SCRIPT = ('ISRUNNING("{name}")\n'
                 'print FINDWINDOW("ZVEXT frozen")\n'
                 'ISKEYDOWN("{{shift}}")\n'
                 'ISKEYDOWN("a")\n'
                 'ISKEYSHIFTED("{{capslock}}")\n'
                 'SETWINDOWTEXT({h}, "ZVEXT frozen")\n'
                 "SHOWWINDOW({h}, WINDOW_SHOW)\n")
FROZEN_ANSWERS = ["int 0"] * 7


def frozen_run(script, deadline="300", options=()):
    """zvhost with a short deadline; a script that hangs fails the case."""
    env = dict(ENV, ZVEXT_DISPLAY_DEADLINE_MS=deadline) if deadline else ENV
    with tempfile.NamedTemporaryFile("w", suffix=".zv", delete=False) as f:
        f.write(script)
    try:
        return subprocess.run([HOST, *options, f.name], capture_output=True, text=True, timeout=60,
                              env=env).stdout.splitlines()
    except subprocess.TimeoutExpired:
        raise Failure("a script hung on the frozen server")
    finally:
        os.unlink(f.name)


def frozen_through(freeze, thaw):
    """The answers while frozen, a script that lives through the thaw, and
    the answers after it."""
    name = os.path.basename(TEST_WINDOW)
    h = handle_of("ZVEXT frozen")
    script = FROZEN_SCRIPT.format(name=name, h=h)
    awake = ["int 1", f"int {h}", "int 0", "int 0", "int 0", "int 1", "int 1"]
    expect("answers before", frozen_run(script), awake)
    freeze()
    try:
        expect("answers while frozen", frozen_run(script), FROZEN_ANSWERS)
        expect("the 2 s deadline", frozen_run(f'ISRUNNING("{name}")\n', deadline=None), ["int 0"])
        # A host asked for a window of its own runs without one, after the
        # same deadline, and its pause is as long as it says.
        began = time.monotonic()
        expect("a host with a window of its own", frozen_run("PAUSE(1500)\n", options=["--own-window", "ZVEXT host"]),
               ["int 0"])
        took = time.monotonic() - began
        if took > 1.5 + 2 * 0.3 + 1.0:
            raise Failure(f"the host with a window of its own took {took:.1f} s for a 1.5-s pause")
        # One process across the thaw: the connection given up comes back.
        with tempfile.NamedTemporaryFile("w", suffix=".zv", delete=False) as f:
            f.write(f'ISRUNNING("{name}")\nPAUSE(2500)\nISRUNNING("{name}")\n')
        host = subprocess.Popen([HOST, f.name], stdout=subprocess.PIPE, text=True,
                                env=dict(ENV, ZVEXT_DISPLAY_DEADLINE_MS="300"))
        first = host.stdout.readline().strip()
    finally:
        thaw()
    out, _ = host.communicate(timeout=60)
    os.unlink(f.name)
    expect("one script across the thaw", [first] + out.splitlines(), ["int 0", "int 0", "int 1"])
    expect("answers after", frozen_run(script), awake)


def case_frozen():
    """A server grabbed by another client, and a server stopped: every call
    answers its failure value within its deadline, and works again after."""
    with own_server() as server:
        window = TestWindow("ZVEXT frozen")
        try:
            grabber = []

            def grab():
                grabber.append(subprocess.Popen([GRAB], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                                env=ENV))
                expect("the grab", grabber[-1].stdout.readline().strip(), "grabbed")

            def release():
                grabber[-1].stdin.close()
                grabber[-1].wait(timeout=30)

            frozen_through(grab, release)
            frozen_through(lambda: os.kill(server.process.pid, signal.SIGSTOP),
                           lambda: os.kill(server.process.pid, signal.SIGCONT))
        finally:
            window.close()


def case_twm():
    """twm owns no WM_S0 selection: its windows are those of the client
    whose frames hold the others', and they count as none."""
    if not shutil.which("twm"):
        print("no twm: skipped")
        return SKIP
    with own_server(), scratch_folder("zvtwm-") as folder:
        rc = os.path.join(folder, "twmrc")
        with open(rc, "w") as f:
            # No interactive placement, which holds a server grab meanwhile.
            f.write("RandomPlacement\nNoGrabServer\nShowIconManager\n")
        twm = subprocess.Popen(["twm", "-f", rc], env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for("twm's icon manager",
                     lambda: run(["xdotool", "search", "--name", "^TWM Icon Manager$"], check=False).strip(), 15)
            window = TestWindow("ZVEXT under twm")
            try:
                wait_for("the window managed", lambda: "window state" in window.prop("WM_STATE"), 15)
                name = os.path.basename(TEST_WINDOW)
                out = zvhost(f'ISRUNNING("twm")\nprint FINDWINDOW("TWM Icon Manager")\nISRUNNING("{name}")\n'
                             'print FINDWINDOW("ZVEXT under twm")\n')
                expect("twm's windows are none", out[:3], ["int 0", "int 0", "int 1"])
                if out[3] == "int 0":
                    raise Failure("FINDWINDOW did not find the window in twm's frame")
            finally:
                window.close()
        finally:
            twm.kill()
            twm.wait()


def case_check_window():
    """A manager that owns no WM_S0 selection but names a check window
    (awesome): every window of the check window's client is the manager's,
    and its program does not run."""
    with own_server(), scratch_folder("zvcheck-") as folder:
        pretend = os.path.join(folder, "pretendwm")
        shutil.copy(TEST_WINDOW, pretend)
        manager = TestWindow("ZVEXT pretend manager", program=pretend, check_window=True)
        try:
            expect("the check window's client", zvhost(
                'ISRUNNING("pretendwm")\n'
                'print FINDWINDOW("ZVEXT pretend manager")\n'
                f'ISRUNNING("{os.path.basename(TEST_WINDOW)}")\n'), ["int 0", "int 0", "int 1"])
        finally:
            manager.close()


CASES = {"windows": case_windows, "keys": case_keys, "running": case_running, "dialogs": case_dialogs,
         "lost": case_lost, "dialog_lost": case_dialog_lost, "crowd": case_crowd, "layouts": case_layouts,
         "frozen": case_frozen, "twm": case_twm, "dialog_program": case_dialog_program, "wayland": case_wayland,
         "unload_frozen": case_unload_frozen, "crash": case_crash,
         "check_window": case_check_window}


def main():
    global HOST, TEST_WINDOW, SHOTS, CROWD, GRAB, MANAGED, MANAGER, DIALOG_HOST
    p = argparse.ArgumentParser()
    p.add_argument("--case", required=True, choices=sorted(CASES))
    p.add_argument("--desktop", default="wm",
                   choices=["wm", "bare", "own", "wayland", "xwayland", *sorted(set(MANAGERS) - {"openbox"})],
                   help="the display with openbox (wm) or another manager, the bare one, servers of the case's own, "
                        "the Wayland compositor alone or with its Xwayland")
    p.add_argument("--host", required=True)
    p.add_argument("--test-window", required=True)
    p.add_argument("--crowd", required=True)
    p.add_argument("--shots", required=True)
    p.add_argument("--dialog-host")
    p.add_argument("--grab", required=True)
    a = p.parse_args()
    HOST, TEST_WINDOW, CROWD, DIALOG_HOST, GRAB = a.host, a.test_window, a.crowd, a.dialog_host, a.grab
    SHOTS = os.path.join(a.shots, a.desktop)
    if a.desktop in ("wayland", "xwayland"):
        runtime, socket = os.environ.get("SIZEPROBE_WAYLAND_RUNTIME_DIR"), os.environ.get("SIZEPROBE_WAYLAND_DISPLAY")
        xwayland = os.environ.get("SIZEPROBE_XWAYLAND_DISPLAY")
        if not runtime or not socket or (a.desktop == "xwayland" and not xwayland):
            print(f"no {a.desktop} session: skipped")
            return SKIP
        ENV.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=socket)
        ENV.pop("DISPLAY", None)
        os.environ.pop("DISPLAY", None)
        if a.desktop == "xwayland":
            os.environ["DISPLAY"] = ENV["DISPLAY"] = xwayland
        os.makedirs(SHOTS, exist_ok=True)
        return run_case(a.case)
    # The X desktops are X alone, whatever session runs the tests.
    ENV.pop("WAYLAND_DISPLAY", None)
    ENV["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="zvruntime-")
    atexit.register(shutil.rmtree, ENV["XDG_RUNTIME_DIR"], True)
    if a.case == "crash":
        # On a server of its own, with the desktop's manager started there.
        MANAGER = "openbox" if a.desktop == "wm" else a.desktop
        if not shutil.which("Xvfb") or not shutil.which(MANAGER):
            print(f"no {MANAGER}: skipped")
            return SKIP
        os.makedirs(SHOTS, exist_ok=True)
        return run_case(a.case)
    if a.desktop == "wm" or a.desktop in MANAGERS:
        MANAGER = "openbox" if a.desktop == "wm" else a.desktop
        display = os.environ.get(MANAGERS[MANAGER])
        if not display:
            print(f"no display with {MANAGER}: skipped")
            return SKIP
        os.environ["DISPLAY"] = ENV["DISPLAY"] = display
    if a.desktop == "own":
        if not shutil.which("Xvfb"):
            print("no Xvfb: skipped")
            return SKIP
    elif not display_present():
        print("no X display: skipped")
        return SKIP
    MANAGED = MANAGER is not None
    os.makedirs(SHOTS, exist_ok=True)
    return run_case(a.case)


def run_case(case):
    try:
        if CASES[case]() == SKIP:
            return SKIP
    except Failure as e:
        print(f"FAIL: {e}")
        return 1
    finally:
        for process in Dialog.started:
            if process.poll() is None:
                process.kill()
                process.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
