"""ZVHOST16.EXE under Wine: runs it on a script and reads the answers file
it writes, since Wine does not pass a 16-bit program's exit code on.

The answers are what zvhost prints on its standard output; lines starting
"zvhost16: " are its messages (zvhost's standard error) and the last line,
"exit N", its exit status. A run without that line crashed or was stopped:
its status is None and the error text holds what Wine wrote, the register
trace of a fault in 16-bit code with its registers among it. The debugger
is off, and every run has a timeout."""
import os
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "win16", "runtime"))
from win16run import crash_lines  # noqa: E402

TIMEOUT = 60
# No debugger (winedbg waits on a crash dialog where there is a display);
# Wine's exception trace keeps the registers a crash died with.
CRASH_ENV = {"WINEDEBUG": "-all,+seh", "WINEDLLOVERRIDES": "winedbg.exe=d;mscoree,mshtml="}


def read_answers(text):
    """(status, out, err) from an answers file's text."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    status = None
    if lines and lines[-1].startswith("exit "):
        status = int(lines.pop()[5:])
    out = "".join(line + "\n" for line in lines if not line.startswith("zvhost16: "))
    err = "".join(line + "\n" for line in lines if line.startswith("zvhost16: "))
    return status, out, err


def run(exe, args, cwd, env, lines=None, timeout=TIMEOUT, background=False):
    """ZVHOST16 with these arguments in cwd (a folder on one of the drives of
    the prefix env names). With lines, they are written to a script of their own, given
    as the last argument (zvhost's -e lines). Returns (status, out, err),
    or with background a handle for finish()."""
    drive_c = os.path.join(env["WINEPREFIX"], "drive_c")
    # Short names in C:\, so that the command line stays within 127 bytes.
    fd, answers = tempfile.mkstemp(prefix="zv", suffix=".out", dir=drive_c)
    os.close(fd)
    os.remove(answers)
    command = ["wine", exe, *args, "--answers", "C:\\" + os.path.basename(answers)]
    script = None
    if lines is not None:
        fd, script = tempfile.mkstemp(prefix="zv", suffix=".zv", dir=drive_c)
        with os.fdopen(fd, "w", newline="\n", encoding="latin-1") as f:
            f.write("".join(line + "\n" for line in lines))
        command.append("C:\\" + os.path.basename(script))
    # Wine's output goes to a file, not a pipe: a process the run starts
    # (Wine's services) may keep a pipe open long after the program ended.
    log = tempfile.TemporaryFile(dir=drive_c)
    process = subprocess.Popen(command, cwd=cwd, env=dict(env, **CRASH_ENV), stdout=log, stderr=subprocess.STDOUT,
                               start_new_session=True)
    handle = (process, answers, script, timeout, log)
    return handle if background else finish(handle)


def finish(handle):
    process, answers, script, timeout, log = handle
    note = ""
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        note = f"\n(stopped after {timeout} s)"
    log.seek(0)
    wine_log = log.read().decode("latin-1") + note
    log.close()
    try:
        with open(answers, encoding="latin-1", newline="") as f:
            status, out, err = read_answers(f.read())
        os.remove(answers)
    except FileNotFoundError:
        status, out, err = None, "", "no answers file\n"
    if script:
        os.remove(script)
    if status is None:
        err += "Wine's log:\n" + "\n".join(crash_lines(wine_log) or wine_log.splitlines()[-40:]) + note
    return status, out, err
