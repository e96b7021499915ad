"""Running one 16-bit program under Wine for a test: a Wine prefix of the
test's own, a timeout, the debugger off (a crash ends the run instead of
waiting in winedbg), Wine's messages off but its exception traces kept, so
that a crash in 16-bit code shows the registers it died with."""
import os
import shutil
import subprocess

TIMEOUT = 120


def wine_env(prefix):
    return dict(os.environ, WINEPREFIX=prefix, WINEARCH="win32", WINEDEBUG="-all,+seh",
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


def run(prefix, folder, program, arguments):
    """Runs program (in folder) with its arguments; answers (ok, message):
    not ok when it timed out or crashed, with what Wine said."""
    make_prefix(prefix)
    try:
        result = subprocess.run(["wine", program] + arguments, cwd=folder, env=wine_env(prefix),
                                capture_output=True, text=True, errors="replace", timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        subprocess.run(["wineserver", "-k"], env=wine_env(prefix), check=False)
        return False, f"{program} did not finish within {TIMEOUT} s"
    crash = crash_lines(result.stderr)
    if crash:
        return False, f"{program} crashed:\n" + "\n".join(crash)
    return True, ""
