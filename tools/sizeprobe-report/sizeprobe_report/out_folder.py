"""--out is either the previous report, whole, or the new one: the report
is written into a temporary folder beside it, which takes its place in one
step at the end (the two folders exchanged, the old one then removed). A
folder that holds anything but a report is not replaced."""
import ctypes
import os
import shutil
import tempfile

from . import lifetime, locks

AT_FDCWD = -100
RENAME_EXCHANGE = 2


class NotReport(Exception):
    pass


def _exchange(a, b):
    """Swaps the folders `a` and `b` in one step; False where the file
    system cannot."""
    libc = ctypes.CDLL(None, use_errno=True)
    fn = getattr(libc, "renameat2", None)
    if fn is None:
        return False
    if fn(AT_FDCWD, a.encode(), AT_FDCWD, b.encode(), RENAME_EXCHANGE) == 0:
        return True
    err = ctypes.get_errno()
    if err in (22, 38, 95):  # EINVAL, ENOSYS, EOPNOTSUPP: not here
        return False
    raise OSError(err, os.strerror(err), b)


class OutFolder:
    """`path` locked and a temporary folder beside it (`work`) to write
    into; commit() puts it in place. Until then a killed report leaves
    `path` as it was (the watchdog removes the temporary folder, and `path`
    itself where the report made it and it is still empty)."""

    def __init__(self, path, wait):
        self.path = path
        parent = os.path.dirname(path)
        os.makedirs(parent, exist_ok=True)
        while True:
            try:
                os.mkdir(path)
                lifetime.tell(remove_if_empty=path)
            except FileExistsError:
                if not os.path.isdir(path) or os.path.islink(path):
                    raise NotReport(f"{path} is not a folder")
            try:
                self.lock = locks.take(path, "--out", wait)
                break
            except FileNotFoundError:  # an empty one removed by the run that held it
                continue
        lifetime.tell(fds=[self.lock], held=path)
        names = set(os.listdir(path))
        if names and "report.json" not in names and "index.html" not in names:
            raise NotReport(f"{path} holds files that are not a report; the report replaces its folder whole, "
                            "so name an empty or a new one")
        self.work = tempfile.mkdtemp(dir=parent, prefix="." + os.path.basename(path) + ".part-")
        lifetime.tell(remove=self.work)

    def commit(self):
        """The new report in place of the old; the old one removed."""
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(self.work, 0o777 & ~umask)
        if _exchange(self.work, self.path):
            shutil.rmtree(self.work, ignore_errors=True)
        else:
            old = self.work + "-old"
            os.rename(self.path, old)
            os.rename(self.work, self.path)
            shutil.rmtree(old, ignore_errors=True)
        lifetime.tell(kept=self.path)

    def discard(self):
        shutil.rmtree(self.work, ignore_errors=True)
