#!/usr/bin/python3
"""Nothing outlives the size report: the report is killed (SIGKILL) at
several points of a run, with and without paper (and, given --prefix,
with the Windows build under Wine), and a few seconds later no process of
its run is left, its TMPDIR is empty, --out is the previous report whole
and nothing beside it is new, and a Wine prefix's registry and files are as
they were. A run that ends by itself leaves nothing either; a second run on
the same --out or prefix waits, then names the first one's pid; a Wine
session of the user's in the prefix is found."""
import argparse
import contextlib
import glob
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from xsession import SKIP, Failure, run_main, scratch_folder  # noqa: E402


def processes_with(tmp):
    """The processes whose environment has TMPDIR inside `tmp` (every
    helper of a report run with TMPDIR=tmp)."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as f:
                env = f.read().split(b"\0")
            with open(f"/proc/{name}/cmdline", "rb") as f:
                cmd = f.read().replace(b"\0", b" ").decode(errors="replace")[:120]
        except OSError:
            continue
        if any(e.startswith(b"TMPDIR=" + tmp.encode()) for e in env):
            found.append(f"{name} {cmd}")
    return found


def fingerprint(folder):
    """Every file under `folder` with its content's hash."""
    out = {}
    for top, dirs, files in os.walk(folder):
        for name in files:
            path = os.path.join(top, name)
            if os.path.islink(path):
                out[os.path.relpath(path, folder)] = "link " + os.readlink(path)
                continue
            with open(path, "rb") as f:
                out[os.path.relpath(path, folder)] = hashlib.sha1(f.read()).hexdigest()
    return out


def differences(before, after):
    gone = sorted(set(before) - set(after))
    new = sorted(set(after) - set(before))
    changed = sorted(k for k in set(before) & set(after) if before[k] != after[k])
    return [f"{what}: {', '.join(names[:5])}" for what, names in (("gone", gone), ("new", new),
                                                                   ("changed", changed)) if names]


def settle(tmp, seconds=8.0):
    """Waits until no process of the run is left (at most `seconds`)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        left = processes_with(tmp)
        if not left:
            return []
        time.sleep(0.1)
    return processes_with(tmp)


def check_kills(a, work, cases):
    for name, args, delays in cases:
        for delay in delays:
            tmp = os.path.join(work, f"tmp-{name}-{delay}")
            os.mkdir(tmp)
            out = os.path.join(work, f"out-{name}")
            env = dict(os.environ, TMPDIR=tmp, XDG_CACHE_HOME=os.path.join(work, "cache"))
            # The previous report, made by a run that ended by itself.
            if not os.path.exists(out):
                done = subprocess.run([a.report, "--out", out, *args], env=env, capture_output=True, text=True,
                                      timeout=300)
                if done.returncode not in (0, 1):
                    raise Failure(f"{name}: the first run ended with {done.returncode}: {done.stderr}")
                left = settle(tmp)
                if left or os.listdir(tmp):
                    raise Failure(f"{name}: a run that ended left {left} and {os.listdir(tmp)} in TMPDIR")
            before_out = fingerprint(out)
            before_prefix = fingerprint(a.prefix) if a.prefix else {}
            siblings = set(os.listdir(work))
            proc = subprocess.Popen([a.report, "--out", out, *args], env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            time.sleep(delay)
            ended = proc.poll() is not None
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            left = settle(tmp)
            faults = []
            if left:
                faults.append(f"processes left: {left}")
            if os.listdir(tmp):
                faults.append(f"left in TMPDIR: {os.listdir(tmp)}")
            after_out = fingerprint(out)
            # A new report is whole: it was put in place with its page and
            # its report.json, which are written last.
            if after_out != before_out and not (ended or set(after_out) >= {"index.html", "report.json"}):
                faults.append("--out is neither the previous report nor a whole new one: " +
                              "; ".join(differences(before_out, after_out)))
            if set(os.listdir(work)) - siblings - {os.path.basename(tmp)}:
                faults.append(f"new beside --out: {sorted(set(os.listdir(work)) - siblings)}")
            if a.prefix:
                changed = differences(before_prefix, fingerprint(a.prefix))
                if changed:
                    faults.append(f"the prefix is not as it was: {'; '.join(changed)}")
            if faults:
                raise Failure(f"{name} killed after {delay} s: " + "; ".join(faults))
            print(f"{name}: killed after {delay} s{' (it had ended)' if ended else ''}: nothing left, --out whole"
                  + (", the prefix as it was" if a.prefix else ""))


def check_locks(a, work):
    """A second run on the same --out waits its --lock-wait, then names the
    first run's pid (exit 2); on the same prefix likewise (exit 3)."""
    out = os.path.join(work, "out-locked")
    tmp = os.path.join(work, "tmp-locks")
    os.mkdir(tmp)
    env = dict(os.environ, TMPDIR=tmp, XDG_CACHE_HOME=os.path.join(work, "cache"))
    args = ["--dpi", "96,120,144,192,300,600", "--paper", "none"]
    if a.prefix:
        args += ["--builds", "linux,wine", "--wine-prefix", a.prefix, "--windows-build", a.windows_build]
    else:
        args += ["--builds", "linux"]
    first = subprocess.Popen([a.report, "--out", out, *args], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        # Stopped once it holds --out (its temporary folder is beside it),
        # it keeps its locks while the others try.
        deadline = time.monotonic() + 60
        while not any(n.startswith(".out-locked.part-") for n in os.listdir(work)):
            if time.monotonic() > deadline or first.poll() is not None:
                raise Failure("the first run never took --out")
            time.sleep(0.02)
        if a.prefix:
            time.sleep(0.5)  # and the prefix, taken right after
        first.send_signal(signal.SIGSTOP)
        second = subprocess.run([a.report, "--out", out, *args, "--lock-wait", "1"], env=env, capture_output=True,
                                text=True, timeout=120)
        if second.returncode != 2 or f"process {first.pid}" not in second.stderr or out not in second.stderr:
            raise Failure(f"a second run on {out}: status {second.returncode}: {second.stderr}")
        print(f"--out held: the second run refused, naming process {first.pid}")
        if a.prefix:
            other = subprocess.run([a.report, "--out", out + "-2", *args, "--lock-wait", "1"], env=env,
                                   capture_output=True, text=True, timeout=120)
            if other.returncode != 3 or f"process {first.pid}" not in other.stderr or a.prefix not in other.stderr:
                raise Failure(f"a second run on {a.prefix}: status {other.returncode}: {other.stderr}")
            if os.path.exists(out + "-2"):
                raise Failure("the refused run left its --out behind")
            print(f"the prefix held: the second run refused, naming process {first.pid}")
    finally:
        first.kill()
        first.wait()
    settle(tmp)


def check_user_session(a, work):
    """A Wine session of the user's in the prefix (its server's socket where
    Debian's Wine keeps it, under TMPDIR/wine-XXXXXX) is found and left
    alone."""
    env = dict(os.environ, WINEPREFIX=a.prefix)
    env.pop("TMPDIR", None)
    subprocess.run(["wineserver", "-p10"], env=env, timeout=60, check=True)
    try:
        got = subprocess.run([a.report, "--out", os.path.join(work, "out-session"), "--builds", "wine",
                              "--wine-prefix", a.prefix, "--windows-build", a.windows_build, "--dpi", "96",
                              "--programs", "1", "--paper", "none"], capture_output=True, text=True, timeout=120)
        if got.returncode != 3 or "a Wine session is running" not in got.stderr:
            raise Failure(f"with the user's Wine session running: status {got.returncode}: {got.stderr}")
        print("a Wine session of the user's in the prefix: found, and the prefix left to it")
    finally:
        subprocess.run(["wineserver", "-k"], env=env, timeout=60)
        subprocess.run(["wineserver", "-w"], env=env, timeout=60)
        # Wine leaves the session's server folder behind in /tmp: the test's
        # own, which it removes.
        st = os.stat(a.prefix)
        for top in glob.glob("/tmp/wine-*"):  # where a session without TMPDIR keeps it
            server = os.path.join(top, f"server-{st.st_dev:x}-{st.st_ino:x}")
            if os.path.isdir(server):
                shutil.rmtree(server, ignore_errors=True)
                with contextlib.suppress(OSError):
                    os.rmdir(top)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", required=True)
    ap.add_argument("--prefix", help="a Wine prefix: the runs include the Windows build in it")
    ap.add_argument("--windows-build")
    a = ap.parse_args()
    if a.prefix and not os.path.isdir(a.prefix):
        print("no Wine prefix: skipped")
        return SKIP
    if a.prefix:
        subprocess.run(["wineserver", "-w"], env=dict(os.environ, WINEPREFIX=a.prefix), timeout=60)
    with scratch_folder("report-lifetime-") as work:
        if a.prefix:
            wine = ["--builds", "linux,wine", "--wine-prefix", a.prefix, "--windows-build", a.windows_build,
                    "--programs", "1,2"]
            cases = [("wine", wine + ["--dpi", "96,120", "--paper", "none"], [1.5, 3.0, 5.0]),
                     ("wine-paper", wine + ["--dpi", "96", "--paper", "300,600x300"], [2.0, 4.5, 6.0])]
        else:
            cases = [("linux", ["--builds", "linux", "--dpi", "96,192,300,600", "--paper", "none"], [0.3, 1.0]),
                     ("paper", ["--builds", "linux", "--dpi", "96", "--paper", "300,600,600x300"], [0.5, 1.0, 2.0])]
        check_kills(a, work, cases)
        check_locks(a, work)
        if a.prefix:
            check_user_session(a, work)
    return 0


if __name__ == "__main__":
    run_main(main)
