"""Running one 16-bit program under Wine for a test: a Wine prefix of the
test's own, an X server of the run's own (Xvfb, for the windows it makes),
a timeout, the debugger off (a crash ends the run instead of waiting in
winedbg), Wine's messages off but its exception traces kept, so that a
crash in 16-bit code shows the registers it died with."""
import contextlib
import os
import shutil
import subprocess

TIMEOUT = 120


def wine_env(prefix):
    """Wine's temporary files go beside the prefix, not into /tmp."""
    os.makedirs(prefix + "-tmp", exist_ok=True)
    return dict(os.environ, WINEPREFIX=prefix, WINEARCH="win32", WINEDEBUG="-all,+seh", TMPDIR=prefix + "-tmp",
                WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml=")


def make_prefix(prefix):
    """The prefix, made once (wineboot) and kept for later runs."""
    if os.path.exists(os.path.join(prefix, "system.reg")):
        return
    shutil.rmtree(prefix, ignore_errors=True)
    os.makedirs(prefix)
    subprocess.run(["wineboot", "-i"], env=wine_env(prefix), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=TIMEOUT, check=False)
    subprocess.run(["wineserver", "-w"], env=wine_env(prefix), timeout=TIMEOUT, check=False)


def crash_lines(log):
    """Of Wine's trace, the exception that was not handled: its registers
    and the line that says so; empty when nothing crashed."""
    lines = log.splitlines()
    for i, line in enumerate(lines):
        if "Unhandled" in line or "Couldn't start debugger" in line:
            start = i
            while start > 0 and "dispatch_exception code=" not in lines[start]:
                start -= 1
            return [l for l in lines[start:i + 1] if "dispatch_exception" in l or "Unhandled" in l]
    return []


@contextlib.contextmanager
def x_server():
    """DISPLAY of an Xvfb on a display number it picks itself."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    try:
        if not number:
            raise RuntimeError("Xvfb did not start")
        yield ":" + number
    finally:
        server.terminate()
        server.wait()


def run(prefix, folder, program, arguments):
    """Runs program (in folder) with its arguments; answers (ok, message):
    not ok when it timed out or crashed, with what Wine said."""
    make_prefix(prefix)
    with x_server() as display:
        env = dict(wine_env(prefix), DISPLAY=display)
        try:
            result = subprocess.run(["wine", program] + arguments, cwd=folder, env=env, capture_output=True,
                                    text=True, errors="replace", timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            subprocess.run(["wineserver", "-k"], env=env, check=False)
            return False, f"{program} did not finish within {TIMEOUT} s"
        subprocess.run(["wineserver", "-w"], env=env, timeout=TIMEOUT, check=False)
    crash = crash_lines(result.stderr)
    if crash:
        return False, f"{program} crashed:\n" + "\n".join(crash)
    return True, ""
