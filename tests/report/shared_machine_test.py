#!/usr/bin/python3
"""The size report on a shared machine. Its print server, run as the
report runs it (in the run's 0700 folder in TMPDIR), is attacked by a
second local user, created and removed here: the run's folder cannot be
listed or entered, there is no TCP port to reach the server by, its socket
cannot be opened, so no queue can be added or re-pointed and nothing can be
printed or written through it. The report's own user cannot administer the
queues either, a job sent under another user's name is not read back, and
every file and folder of the server is closed to others. Then the report's
Wine prefix: a link on its path, another user's folder or a folder others
may write is refused with the reason (exit 3). A full --out ends with
status 2 naming it, the previous report whole.
Needs root (CI runs as root); skipped otherwise."""
import argparse
import os
import pwd
import shutil
import stat
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "sizeprobe-report"))
from xsession import SKIP, Failure, run_main, scratch_folder  # noqa: E402
from sizeprobe_report import paper_cups  # noqa: E402

USER = "sp-attacker"


def as_user(cmd, **kw):
    return subprocess.run(["setpriv", f"--reuid={USER}", f"--regid={USER}", "--init-groups", "--", *cmd],
                          capture_output=True, text=True, timeout=60, **kw)


def listening_tcp_inodes():
    inodes = set()
    for name in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(name) as f:
                for line in list(f)[1:]:
                    w = line.split()
                    if w[3] == "0A":  # LISTEN
                        inodes.add(w[9])
        except OSError:
            pass
    return inodes


def socket_inodes(pid):
    found = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith("socket:["):
            found.add(target[8:-1])
    return found


def check_server(work):
    run = tempfile.mkdtemp(prefix="sizeprobe-report-", dir=work)  # as the report makes its run's folder
    pdf = os.path.join(work, "page.pdf")
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", "-c",
                    "/Times-Roman findfont 12 scalefont setfont 72 72 moveto (x) show showpage"], check=True)
    os.chmod(pdf, 0o644)
    target = os.path.join(work, "rootonly")
    os.mkdir(target, 0o700)
    with paper_cups.PaperServer([(300, 300)], folder=run) as server:
        sock = server.server
        queue = paper_cups.queue_name((300, 300))
        steps = []
        # 1. The run's folder: neither listed nor entered.
        got = as_user(["ls", run])
        steps.append(("list the run's folder", got.returncode != 0, got.stderr))
        got = as_user(["test", "-e", os.path.join(server.root, "etc", "cupsd.conf")])
        steps.append(("reach cupsd.conf", got.returncode != 0, ""))
        # 2. No TCP port at all.
        tcp = socket_inodes(server.process.pid) & listening_tcp_inodes()
        steps.append(("find a TCP port of the server", not tcp, f"listening on {tcp}"))
        # 3. The socket, its path known: not opened, so no queue added, none
        # re-pointed, nothing printed.
        for what, cmd in [("connect to the socket", ["lpstat", "-h", sock, "-v"]),
                          ("add a queue writing into a root-only folder",
                           ["lpadmin", "-h", sock, "-p", "evil", "-E", "-v", f"file://{target}/via-queue"]),
                          ("re-point the report's queue", ["lpadmin", "-h", sock, "-p", queue, "-v",
                                                           f"file://{target}/via-report"]),
                          ("print to the report's queue", ["lp", "-h", sock, "-d", queue, pdf])]:
            got = as_user(cmd)
            steps.append((what, got.returncode != 0, got.stdout + got.stderr))
        # 4. Its spool and temporary folders: nothing written.
        for d in ("tmp", "spool", "jobs"):
            got = as_user(["touch", os.path.join(server.root, d, "planted")])
            steps.append((f"write into the server's {d}/", got.returncode != 0, ""))
        for what, ok, detail in steps:
            if not ok:
                raise Failure(f"{USER} could {what}: {detail.strip()}")
            print(f"{USER}: {what}: refused")
        # The report's own user administers nothing either.
        for what, cmd in [("add a queue", ["lpadmin", "-h", sock, "-p", "evil", "-E", "-v", f"file://{target}/q"]),
                          ("re-point its queue", ["lpadmin", "-h", sock, "-p", queue, "-v", f"file://{target}/r"]),
                          ("set the default", ["lpadmin", "-h", sock, "-d", queue]),
                          ("stop its queue", ["cupsdisable", "-h", sock, queue])]:
            got = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
            if got.returncode == 0:
                raise Failure(f"the report's own user could {what}")
            print(f"the report's user: {what}: refused")
        if os.listdir(target):
            raise Failure(f"files were made in the root-only folder: {os.listdir(target)}")
        server.check_queue((300, 300))
        # A job sent under another user's name is not read back as the report's.
        subprocess.run(["lp", "-h", sock, "-U", USER, "-d", queue, pdf], capture_output=True, timeout=60, check=True)
        try:
            server.take_jobs((300, 300), [os.path.join(work, "job")])
            raise Failure("a job of another user's was read back")
        except RuntimeError as e:
            if USER not in str(e):
                raise Failure(f"the refusal does not say whose job it was: {e}")
            print(f"a job sent as {USER}: not read ({e})")
        # Nothing open to others: the run's folder and the server's are
        # closed to them, and what is inside is at most the server's own
        # spool modes (root's and lp's group).
        for path in (run, server.root):
            mode = stat.S_IMODE(os.stat(path).st_mode)
            if mode & 0o007:
                raise Failure(f"{path} is open to others: {mode:04o}")
        for top, dirs, files in os.walk(server.root):
            for name in dirs + files:
                st = os.lstat(os.path.join(top, name))
                if stat.S_ISSOCK(st.st_mode):
                    continue
                if st.st_uid not in (os.geteuid(), pwd.getpwnam("lp").pw_uid):
                    raise Failure(f"{os.path.join(top, name)} belongs to uid {st.st_uid}")
        print("the server's folders are closed to other users, every file the report's user's (or lp's)")


def check_prefix(a, work):
    """The report's prefix below XDG_CACHE_HOME: refused where it is not
    the user's alone."""
    args = ["--builds", "linux,wine", "--dpi", "96", "--programs", "1", "--paper", "none"]
    if a.windows_build:
        args += ["--windows-build", a.windows_build]
    if not (shutil.which("wine") and a.windows_build and
            os.path.exists(os.path.join(a.windows_build, "SizeprobeLines.exe"))):
        print("no Windows build or no Wine: the prefix's checks are not reached")
        return
    other = os.path.join(work, "elsewhere")
    os.mkdir(other, 0o700)
    cases = []
    # A link to another folder (say, the user's own ~/.wine).
    cache = os.path.join(work, "cache-link")
    os.makedirs(os.path.join(cache, "sizeprobe"))
    os.symlink(other, os.path.join(cache, "sizeprobe", "wine-prefix"))
    cases.append(("a link", cache, "is a symbolic link"))
    cache = os.path.join(work, "cache-link-above")
    os.makedirs(cache)
    os.symlink(other, os.path.join(cache, "sizeprobe"))
    cases.append(("a link above it", cache, "is a symbolic link"))
    # Another user's folder.
    cache = os.path.join(work, "cache-theirs")
    os.makedirs(os.path.join(cache, "sizeprobe"))
    os.chown(os.path.join(cache, "sizeprobe"), pwd.getpwnam(USER).pw_uid, pwd.getpwnam(USER).pw_gid)
    cases.append(("another user's folder", cache, f"belongs to uid {pwd.getpwnam(USER).pw_uid}"))
    # A folder anyone may write.
    cache = os.path.join(work, "cache-open")
    os.makedirs(os.path.join(cache, "sizeprobe", "wine-prefix"))
    os.chmod(os.path.join(cache, "sizeprobe", "wine-prefix"), 0o777)
    cases.append(("a folder others may write", cache, "may be written by other users"))
    for what, cache, says in cases:
        got = subprocess.run([a.report, "--out", os.path.join(work, "out"), *args], capture_output=True, text=True,
                             timeout=120, env=dict(os.environ, XDG_CACHE_HOME=cache))
        if got.returncode != 3 or says not in got.stderr or len(got.stderr.strip().splitlines()) != 1:
            raise Failure(f"a prefix path with {what}: status {got.returncode}: {got.stderr}")
        if os.listdir(other):
            raise Failure(f"the report wrote through {what}: {os.listdir(other)}")
        print(f"the report's prefix through {what}: refused ({got.stderr.strip()})")
    if os.path.exists(os.path.join(work, "out")):
        raise Failure("a refused run left its --out")


def check_full_out(a, work):
    """A full --out: status 2, a message naming --out, the previous report
    whole and nothing new (a small tmpfs; skipped where it cannot be
    mounted)."""
    disk = os.path.join(work, "small")
    os.mkdir(disk)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=300k", "tmpfs", disk], capture_output=True).returncode:
        print("no tmpfs could be mounted: the full --out is not tried")
        return
    try:
        out = os.path.join(disk, "out")
        args = ["--builds", "linux", "--programs", "1", "--paper", "none"]
        first = subprocess.run([a.report, "--out", out, "--dpi", "96", *args], capture_output=True, text=True,
                               timeout=120)
        if first.returncode != 0:
            raise Failure(f"a report that fits: status {first.returncode}: {first.stderr}")
        before = sorted(os.listdir(out))
        got = subprocess.run([a.report, "--out", out, "--dpi", "96,120,144", *args], capture_output=True, text=True,
                             timeout=120)
        if got.returncode != 2 or f"into {out}: No space left on device" not in got.stderr or \
                len(got.stderr.strip().splitlines()) != 1:
            raise Failure(f"a full --out: status {got.returncode}: {got.stderr}")
        if sorted(os.listdir(out)) != before or os.listdir(disk) != ["out"]:
            raise Failure(f"a full --out left {os.listdir(disk)}, {sorted(os.listdir(out))}")
        print(f"a full --out: status 2, {got.stderr.strip()}; the previous report as it was")
    finally:
        subprocess.run(["umount", disk], capture_output=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", required=True)
    ap.add_argument("--windows-build")
    a = ap.parse_args()
    if os.geteuid() != 0:
        print("not root: a second user cannot be made here")
        return SKIP
    why = paper_cups.available()
    if why:
        print(f"no print server: {why}")
        return SKIP
    subprocess.run(["userdel", "-r", USER], capture_output=True)
    subprocess.run(["useradd", "--no-create-home", "--shell", "/usr/sbin/nologin", USER], check=True,
                   capture_output=True)
    try:
        with scratch_folder("report-shared-") as work:
            os.chmod(work, 0o755)  # the attacker may look around in it
            check_server(work)
            check_prefix(a, work)
            check_full_out(a, work)
    finally:
        subprocess.run(["userdel", USER], capture_output=True)
    return 0


if __name__ == "__main__":
    run_main(main)
