"""The Windows build under Wine: one Wine session for every resolution.

Each resolution runs SizeprobeLines.exe on a Wine virtual desktop of the
page's size; the logical resolution is set through the running server
(`wine reg add`) before each run and read by the new process as it starts,
which the screen line it prints confirms. A run is started as soon as the
last one has printed its screen line, which it prints once its pages are
drawn (a desktop that starts becomes every context's device in the
session): the runs overlap in their start and their end."""
import glob
import os
import platform
import shutil
import socket
import subprocess
import tempfile
import time

from . import lifetime, prefix_guard

# Where Wine keeps the logical resolution: the desktop's setting, and the
# copy its font code reads.
LOGPIXELS_KEYS = ("HKCU\\Control Panel\\Desktop", "HKCU\\Software\\Wine\\Fonts")


class WineMissing(Exception):
    """The Windows build cannot run; the message says what to install or fix."""


def missing_reason(exe):
    """Why the Windows build cannot run here, in one line; None when it can."""
    if not exe or not os.path.exists(exe):
        return (f"no Windows build: {exe or 'SizeprobeLines.exe'} is not there; install the sizeprobe-windows "
                "package (or build build-win/), or name its folder with --windows-build")
    if not shutil.which("wine"):
        return ("Wine is not installed: apt install wine, and on amd64 also wine32:i386 "
                "(dpkg --add-architecture i386 && apt update && apt install wine32:i386)")
    if not shutil.which("Xvfb"):
        return "Xvfb is not installed: apt install xvfb"
    if platform.machine() == "x86_64" and os.path.isdir("/usr/lib/wine") and \
            not os.path.exists("/usr/lib/wine/wine"):  # Debian's wine32 loader
        return ("Wine cannot run 32-bit programs: on amd64 install wine32:i386 "
                "(dpkg --add-architecture i386 && apt update && apt install wine32:i386)")
    return None


def wine_env(prefix, display, new):
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               DISPLAY=display)
    env.pop("WINEARCH", None)
    if new:
        env["WINEARCH"] = "win32"  # a prefix of the report's own: 32-bit, as the programs are
    return env


def server_sockets(prefix):
    """Where a wineserver serving the prefix keeps its socket: under
    /tmp/.wine-UID upstream, under TMPDIR/wine-XXXXXX in Debian's Wine 8
    (the user's TMPDIR, and /tmp)."""
    st = os.stat(prefix)
    name = f"server-{st.st_dev:x}-{st.st_ino:x}"
    found = [f"/tmp/.wine-{os.getuid()}/{name}/socket"]
    for tmp in dict.fromkeys([lifetime.user_tmpdir(), "/tmp"]):
        found += glob.glob(os.path.join(glob.escape(tmp), "wine-*", name, "socket"))
    return found


def server_running(prefix):
    """Whether a wineserver already serves the prefix (its socket answers)."""
    try:
        sockets = server_sockets(prefix)
    except OSError:
        return False
    for sock in sockets:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            s.connect(sock)
            return True
        except OSError:
            continue
        finally:
            s.close()
    return False


class Xvfb:
    """An X server of the report's own, on a free display."""

    def __init__(self, width=640, height=480):
        r, w = os.pipe()
        # Ends with the thread that started it, whatever ends the report.
        self.proc = subprocess.Popen(["setpriv", "--pdeathsig", "KILL", "--", "Xvfb", "-displayfd", str(w), "-screen", "0", f"{width}x{height}x24",
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(w,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    raise WineMissing("Xvfb did not start")
                number += c
        self.name = ":" + number.decode().strip()

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def windows_path(prefix, env, path):
    """The path as Wine's programs name it: on Z:, where a prefix maps /."""
    if os.path.realpath(os.path.join(prefix, "dosdevices", "z:")) == "/":
        return "Z:" + path.replace("/", "\\")
    return subprocess.run(["winepath", "-w", path], env=env, capture_output=True, text=True,
                          timeout=60).stdout.strip()


def parse_lines(text):
    """SizeprobeLines.exe's output: the screen, the face, and per program
    its texts, metrics and drawn ems."""
    screen, face, texts, metrics, ems = None, None, {}, {}, {}
    for line in text.replace("\r\n", "\n").splitlines():
        f = line.split("\t")
        if f[0] == "screen":
            screen = [int(v) for v in f[1:]]
        elif f[0] == "face":
            face = {"name": f[1], "weight": int(f[2])}
        elif f[0] == "face_file" and len(f) == 3 and face:
            # The font file behind it: its size and 'head' checksum adjustment.
            face.update({"bytes": int(f[1]), "checksum_adjustment": f[2]})
        elif f[0] == "metrics" and len(f) == 15:
            m = dict(zip(["lf_height", "lf_width", "tm_height", "tm_ascent", "tm_descent", "tm_internal_leading",
                          "tm_ave_width", "advance_logical"], map(int, f[3:11])))
            m["sx"], m["sy"] = float(f[11]), float(f[12])
            m["origin"] = [int(f[13]), int(f[14])]
            metrics.setdefault(int(f[1]), []).append(m)
        elif f[0] == "em" and len(f) in (5, 6):
            # On the page's bitmap: the em drawn, and the pen's travel
            # across the text read from its ink (device pixels; -1: none).
            drawn = int(f[5]) if len(f) == 6 and int(f[5]) >= 0 else None
            ems.setdefault(int(f[1]), []).append((float(f[3]), float(f[4]), drawn))
        elif len(f) == 4 and f[0].isdigit():
            texts.setdefault(int(f[0]), []).append({"x": int(f[1]), "y": int(f[2]), "text": f[3]})
    return screen, face, texts, metrics, ems


class WineSession:
    """A prefix, an X server and a wineserver kept for every run. What the
    runs change in the prefix is put back by the watchdog from a copy
    taken here (prefix_guard.save)."""

    def __init__(self, prefix, own, fonts_script, timeout=300):
        self.prefix, self.timeout = prefix, timeout
        if server_running(prefix):
            raise WineMissing(f"a Wine session is running in {prefix}; the report needs the prefix to itself")
        made = os.path.isdir(os.path.join(prefix, "drive_c", "windows"))
        if made:
            prefix_guard.save(prefix, tempfile.gettempdir())
        self.display = Xvfb()
        lifetime.tell(prefix=prefix)
        try:
            if not made and own:
                self._make(prefix + ".new", fonts_script)
            elif not made:
                self._make(prefix, fonts_script)
            self.env = wine_env(prefix, self.display.name, False)
            self._fonts(fonts_script)
            if not made:
                subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)
                prefix_guard.save(prefix, tempfile.gettempdir())
            # One server for the whole run, kept while the runs come and go.
            subprocess.run(["wineserver", "-p"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)
        except BaseException:
            self.display.stop()
            raise

    def _make(self, where, fonts_script):
        """A new prefix, 32-bit, made at `where` and, for the report's own,
        moved into place once whole (a killed report leaves no half-made
        prefix)."""
        if where != self.prefix:
            shutil.rmtree(where, ignore_errors=True)
            os.mkdir(where, 0o700)
            lifetime.tell(prefix=where, remove=where)
        self.env = wine_env(where, self.display.name, True)
        subprocess.run(["wineboot", "-i"], env=self.env, capture_output=True, timeout=self.timeout)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)
        self._fonts(fonts_script)
        if where != self.prefix:
            subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)
            os.rmdir(self.prefix)
            os.rename(where, self.prefix)
            lifetime.tell(kept=where)

    def _fonts(self, fonts_script):
        if os.path.exists(os.path.join(self.env["WINEPREFIX"], "drive_c", "windows", "Fonts", "timesbd.ttf")):
            return
        if not fonts_script:
            raise WineMissing(f"{self.prefix} has no Times New Roman and wine-fonts.sh is not here to make it")
        out = subprocess.run(["bash", fonts_script], env=self.env, capture_output=True, text=True,
                             timeout=self.timeout)
        if out.returncode != 0:
            raise WineMissing(f"wine-fonts.sh failed: {out.stderr.strip()[-300:]}")

    def set_logpixels(self, values):
        """Sets (or, for None, removes) LogPixels under each key, through the server."""
        for key in LOGPIXELS_KEYS:
            v = values.get(key)
            cmd = (["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(v), "/f"]
                   if v is not None else ["wine", "reg", "delete", key, "/v", "LogPixels", "/f"])
            subprocess.run(cmd, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=60)

    def run(self, exe, face, jobs, work):
        """Every job (dpi, width, height) as a run of `exe`, started in
        their order; yields (dpi, result or WineMissing) as each run ends."""
        started = []
        for dpi, width, height in jobs:
            folder = os.path.join(work, f"wine-{dpi}")
            os.makedirs(folder, exist_ok=True)
            log = os.path.join(work, f"wine-{dpi}.txt")
            self.set_logpixels(dict.fromkeys(LOGPIXELS_KEYS, dpi))
            # Into files, not pipes: the server would hold a pipe open.
            with open(log, "wb") as stdout, open(log + ".err", "wb") as stderr:
                proc = subprocess.Popen(["wine", "explorer", f"/desktop=sizeprobe-{dpi},{width}x{height}",
                                         windows_path(self.prefix, self.env, exe), "--face", face,
                                         windows_path(self.prefix, self.env, folder)],
                                        env=self.env, stdout=stdout, stderr=stderr)
            # The next resolution is set once this process has read its own.
            deadline = time.monotonic() + self.timeout
            while proc.poll() is None and time.monotonic() < deadline:
                with open(log, "rb") as f:
                    if b"\n" in f.read(200):
                        break
                time.sleep(0.01)
            started.append((dpi, proc, log, folder, deadline))
        # Each run as it ends.
        while started:
            for run in list(started):
                dpi, proc, log, folder, deadline = run
                code = proc.poll()
                if code is None and time.monotonic() < deadline:
                    continue
                started.remove(run)
                if code is None:
                    proc.kill()
                    proc.wait()
                    yield dpi, WineMissing(f"SizeprobeLines.exe at {dpi} dpi did not end")
                else:
                    yield dpi, self._result(dpi, code, log, folder)
            time.sleep(0.01)

    def _result(self, dpi, code, log, folder):
        with open(log, "rb") as f:
            output = f.read().decode("latin-1")
        with open(log + ".err", "rb") as f:
            errors = f.read().decode("latin-1")
        screen, face, texts, metrics, ems = parse_lines(output)
        if code != 0 or screen is None:
            return WineMissing(f"SizeprobeLines.exe at {dpi} dpi ended with {code}: {errors.strip()[-300:]}")
        if screen[4] != dpi or screen[5] != dpi:
            return WineMissing(f"Wine's screen is at {screen[4]}x{screen[5]} dpi, not {dpi}: "
                               "its LogPixels was not taken")
        pages = {}
        for program in texts.keys() | metrics.keys():
            bmp = os.path.join(folder, f"page{program}.bmp")
            pages[program] = {"bmp": bmp if os.path.exists(bmp) else None, "texts": texts.get(program, []),
                              "metrics": metrics.get(program, []), "ems": ems.get(program, [])}
        return {"screen": screen, "face": face, "pages": pages}

    def close(self):
        try:
            subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=60)
            subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=60)
        finally:
            self.display.stop()
