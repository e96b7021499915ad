"""The report's watchdog: a process of its own that outlives the report for
as long as it takes to put things back. The report tells it, one JSON line
at a time over a socket, what it has started and changed; when the socket
closes (the report ended, however it ended: kill -9 included) it ends
every process of the run, stops Wine's server on each prefix, puts each
prefix's registry and files back, removes what the run made, lets go of
the locks the report passed it, and once the report has ended removes the
run's folder.

Run as a program: python3 watchdog.py, its socket on stdin."""
import json
import select
import os
import shutil
import signal
import socket
import subprocess
import time


def run_processes(token, group, spare):
    """The processes of the run: those whose environment carries its token
    (Wine's and D-Bus's daemons leave the report's process group) and the
    members of the group the report made."""
    found = []
    mark = f"SIZEPROBE_REPORT_RUN={token}".encode()
    try:
        names = os.listdir("/proc")
    except OSError:  # no /proc (a bare chroot): the helpers end with their parents
        return found
    for name in names:
        if not name.isdigit() or int(name) in spare:
            continue
        pid = int(name)
        try:
            with open(f"/proc/{pid}/stat", "rb") as f:
                stat = f.read()
            fields = stat[stat.rindex(b")") + 2:].split()
            if fields[0] in (b"Z", b"X"):  # ended, waiting for its parent
                continue
            if group is not None and int(fields[2]) == group:
                found.append(pid)
                continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if mark in f.read().split(b"\0"):
                    found.append(pid)
        except (OSError, ValueError, IndexError):
            continue
    return found


def end_processes(token, group, spare, timeout=5.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        pids = run_processes(token, group, spare)
        if not pids:
            return
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        # Reap any of ours; the rest are reaped by their own parents.
        try:
            while os.waitpid(-1, os.WNOHANG)[0]:
                pass
        except ChildProcessError:
            pass
        time.sleep(0.05)


def stop_wine(prefix, env):
    for flag in ("-k", "-w"):
        try:
            subprocess.run(["wineserver", flag], env=dict(env, WINEPREFIX=prefix), stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=15)
        except (OSError, subprocess.TimeoutExpired):
            pass


def put_back(prefix, saved):
    """The prefix's registry files as they were before the run, and no file
    it did not have."""
    for name, copy in saved.get("files", {}).items():
        dest = os.path.join(prefix, name)
        try:
            if copy is None:
                os.unlink(dest)
            else:
                shutil.copy2(copy, dest + ".sizeprobe-part")
                os.replace(dest + ".sizeprobe-part", dest)
        except OSError:
            pass
    present = saved.get("present")
    if present is None:
        return
    present = set(present) | set(saved.get("files", {}))
    for top, dirs, files in os.walk(prefix):
        for name in files + [d for d in dirs if os.path.islink(os.path.join(top, d))]:
            path = os.path.join(top, name)
            if os.path.relpath(path, prefix) not in present:
                try:
                    os.unlink(path)
                except OSError:
                    pass


def remove(path):
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path, ignore_errors=True)
    else:
        try:
            os.unlink(path)
        except OSError:
            pass


def clean_up(state, me):
    env = dict(os.environ, **state.get("env", {}))
    for prefix in state["prefixes"]:
        stop_wine(prefix, env)
    # The report itself, waiting for this one, is spared.
    end_processes(state.get("token"), state.get("group"), {me, state["report"]})
    for prefix in state["prefixes"]:  # a server started meanwhile is gone too
        stop_wine(prefix, env)
    for prefix, saved in state["saved"].items():
        put_back(prefix, saved)
    for path in state["remove"]:
        remove(path)
    for path in state["remove_if_empty"]:
        try:
            os.rmdir(path)
        except OSError:
            pass


def main():
    sock = socket.socket(fileno=os.dup(0))
    os.close(0)
    os.open(os.devnull, os.O_RDONLY)
    state = {"prefixes": [], "saved": {}, "remove": [], "remove_if_empty": [], "report": os.getppid()}
    forward = {"on": False}

    def signalled(signum, frame):
        # Ctrl-C reaches this process's group; the report has a group of
        # its own and is told here. Otherwise the report ends first.
        if forward["on"]:
            try:
                os.kill(state["report"], signum)
            except OSError:
                pass

    for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
        signal.signal(s, signalled)
    held, buffer = [], b""
    while True:
        try:
            data, fds, _, _ = socket.recv_fds(sock, 65536, 16)
        except InterruptedError:
            continue
        except OSError:
            break
        held += fds  # the report's locks, let go of last
        if not data:
            break
        buffer += data
        while b"\n" in buffer:
            line, buffer = buffer.split(b"\n", 1)
            message = json.loads(line)
            for key in ("token", "group", "env", "run"):
                if key in message:
                    state[key] = message[key]
            forward["on"] = state.get("group") is not None
            if "prefix" in message and message["prefix"] not in state["prefixes"]:
                state["prefixes"].append(message["prefix"])
            if "saved" in message:
                state["saved"][message["saved"]["prefix"]] = message["saved"]
            if "kept" in message:  # no longer to be removed: the report kept it
                for key in ("remove", "remove_if_empty"):
                    if message["kept"] in state[key]:
                        state[key].remove(message["kept"])
            for key in ("remove", "remove_if_empty"):
                if key in message:
                    state[key].append(message[key])
    clean_up(state, os.getpid())
    for fd in held:
        os.close(fd)
    # The report may be waiting for this; its own last files (Python's)
    # are gone once it has ended, and then the run's folder goes.
    try:
        sock.sendall(b"done")
        pidfd = os.pidfd_open(state["report"])
        select.select([pidfd], [], [], 60)
    except OSError:
        pass
    if state.get("run"):
        remove(state["run"])


if __name__ == "__main__":
    main()
