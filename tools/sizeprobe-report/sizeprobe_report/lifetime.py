"""What the report starts ends with it. The report runs in a process group
of its own, every helper inherits it and the run's token in its
environment, and the watchdog (watchdog.py), started first, ends them all
once the report is gone, however it went. The run's temporary files are
in one 0700 folder in TMPDIR, which is TMPDIR for the helpers too, and
which the watchdog removes last."""
import ctypes
import json
import os
import secrets
import signal
import socket
import subprocess
import sys
import tempfile

PR_SET_PDEATHSIG = 1
_watch = {}


def end_with_parent():
    """This process is killed when its parent goes (for the pool's
    workers, whose parent is the pool's server)."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def start():
    """Starts the watchdog, moves the report into a group of its own and
    makes the run's folder; returns the folder."""
    ours, theirs = socket.socketpair()
    here = os.path.dirname(os.path.abspath(__file__))
    proc = subprocess.Popen([sys.executable, "-S", os.path.join(here, "watchdog.py")], stdin=theirs,
                            stdout=subprocess.DEVNULL, close_fds=True)
    theirs.close()
    _watch.update(proc=proc, sock=ours)
    group = None
    if os.getpgrp() != os.getpid():
        os.setpgid(0, 0)
        group = os.getpid()
    token = secrets.token_hex(8)
    original_tmp = tempfile.gettempdir()
    folder = tempfile.mkdtemp(prefix="sizeprobe-report-")
    tell(token=token, group=group, run=folder, env={"TMPDIR": folder})
    os.environ["SIZEPROBE_REPORT_RUN"] = token
    os.environ["TMPDIR"] = folder
    os.environ["SIZEPROBE_REPORT_USER_TMPDIR"] = original_tmp
    tempfile.tempdir = folder
    return folder


def tell(fds=(), **message):
    """One message to the watchdog (fds: files it holds until it is done,
    the locks)."""
    sock = _watch.get("sock")
    if sock is None:
        return
    data = (json.dumps(message) + "\n").encode()
    try:
        if fds:
            socket.send_fds(sock, [data], list(fds))
        else:
            sock.sendall(data)
    except OSError:  # the watchdog is gone (it could not start its work): the run goes on
        pass


def user_tmpdir():
    """TMPDIR as the user had it (a Wine session of the user's keeps its
    server there)."""
    return os.environ.get("SIZEPROBE_REPORT_USER_TMPDIR") or tempfile.gettempdir()


def finish(timeout=120):
    """The report is done: the watchdog cleans up while the report waits
    (it removes the run's folder itself once the report has ended)."""
    sock = _watch.pop("sock", None)
    if sock is None:
        return
    sock.shutdown(socket.SHUT_WR)
    sock.settimeout(timeout)
    try:
        sock.recv(16)  # "done", once it has put everything back
    except OSError:
        pass
    sock.close()
