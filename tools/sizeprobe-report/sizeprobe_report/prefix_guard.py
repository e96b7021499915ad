"""The Wine prefix is the user's own: the report's prefix is refused where
a link, another user's folder or a folder others may write is on its path
below XDG_CACHE_HOME, and it is made 0700; any prefix (the report's, or one
given with --wine-prefix) has its registry and its files as they were
before the run put back afterwards by the watchdog, the report killed or
not."""
import os
import shutil
import stat

from . import lifetime

REGISTRY = ("system.reg", "user.reg", "userdef.reg")


class Refused(Exception):
    pass


def check_folder(path):
    """Why the folder `path` is not the user's alone, or None (also when it
    does not exist yet)."""
    try:
        st = os.lstat(path)
    except FileNotFoundError:
        return None
    if stat.S_ISLNK(st.st_mode):
        return f"{path} is a symbolic link"
    if not stat.S_ISDIR(st.st_mode):
        return f"{path} is not a folder"
    if st.st_uid != os.geteuid():
        return f"{path} belongs to uid {st.st_uid}, not to this user (uid {os.geteuid()})"
    if st.st_mode & stat.S_IWOTH:
        return f"{path} may be written by other users (mode {stat.S_IMODE(st.st_mode):04o})"
    if st.st_mode & stat.S_IWGRP and st.st_gid != os.getegid():
        return f"{path} may be written by its group, gid {st.st_gid} (mode {stat.S_IMODE(st.st_mode):04o})"
    return None


def own_prefix(cache_home):
    """The report's own prefix below `cache_home`, its folders made 0700;
    Refused, saying why, when a level below `cache_home` is not the user's
    alone."""
    cache_home = os.path.abspath(cache_home)
    folder = os.path.join(cache_home, "sizeprobe")
    prefix = os.path.join(folder, "wine-prefix")
    for path in (folder, prefix):
        why = check_folder(path)
        if why:
            raise Refused(f"the report's Wine prefix is refused: {why}")
    os.makedirs(cache_home, mode=0o700, exist_ok=True)
    for path in (folder, prefix):
        try:
            os.mkdir(path, 0o700)
        except FileExistsError:
            os.chmod(path, 0o700, follow_symlinks=False)
    return prefix


def given_prefix(path):
    """A prefix given with --wine-prefix: it must be the user's alone too."""
    why = check_folder(path)
    if why:
        raise Refused(f"--wine-prefix: {why}")
    os.makedirs(path, mode=0o700, exist_ok=True)
    return path


def files_of(prefix):
    """Every file and link in the prefix, by its path in it."""
    found = set()
    for top, dirs, files in os.walk(prefix):
        for name in files + [d for d in dirs if os.path.islink(os.path.join(top, d))]:
            found.add(os.path.relpath(os.path.join(top, name), prefix))
    return found


def save(prefix, run_folder):
    """Copies of the prefix's registry into the run's folder, and the list
    of its files, given to the watchdog; taken while no server has the
    prefix, so its files are whole."""
    keep = os.path.join(run_folder, "prefix-" + str(len(os.listdir(run_folder))))
    os.mkdir(keep, 0o700)
    files = {}
    for name in REGISTRY:
        src = os.path.join(prefix, name)
        if os.path.exists(src):
            files[name] = os.path.join(keep, name)
            shutil.copy2(src, files[name])
        else:
            files[name] = None
    lifetime.tell(saved={"prefix": prefix, "files": files, "present": sorted(files_of(prefix))})
