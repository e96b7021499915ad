"""Locks on the folders a report uses (its Wine prefix, its --out): flock on
the folder itself, so no lock file is left anywhere. A second report waits
a bounded time and then names the process that holds the folder, read
from /proc/locks."""
import fcntl
import os
import time


class Busy(Exception):
    pass


def holder(fd):
    """The pid that holds a lock on the folder open as `fd`, or None."""
    st = os.fstat(fd)
    want = f"{os.major(st.st_dev):02x}:{os.minor(st.st_dev):02x}:{st.st_ino}"
    try:
        with open("/proc/locks") as f:
            for line in f:
                words = line.split()
                if "FLOCK" in words and want in words:
                    return int(words[words.index(want) - 1])
    except (OSError, ValueError):
        pass
    return None


def take(path, what, wait):
    """An fd holding an exclusive lock on the folder `path` (`what` names it
    in the message); Busy when another process holds it after `wait`
    seconds. The lock is held until the fd and every copy of it close."""
    deadline = time.monotonic() + wait
    while True:
        fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC | os.O_NOFOLLOW)
        while True:
            try:
                fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if time.monotonic() >= deadline:
                    pid = holder(fd)
                    os.close(fd)
                    who = f"process {pid}" if pid else "another process"
                    raise Busy(f"{what} {path} is in use by another report ({who}); waited {wait:g} s")
                time.sleep(0.1)
        # The folder may have been replaced while this one waited.
        try:
            same = os.path.samestat(os.fstat(fd), os.stat(path, follow_symlinks=False))
        except OSError:
            same = False
        if same:
            return fd
        os.close(fd)
