"""The report's own print server: a cupsd of its own on a Unix socket,
with its own configuration, spool and logs in a 0700 folder of the
report's, and a queue a printer resolution (written into its printers.conf
before it starts) whose PPD names that resolution and whose device is a
file. It is started and stopped by the report and is reached
only through the CUPS_SERVER it gives its children; the user's own server,
queues and /etc/cups are never read or changed.

What is read back is the document as the build sent it, which the server
keeps in its spool: a PDF from the Linux build, PostScript from Wine's
driver. The queues take PDF and PostScript as they are, with no filter."""
import grp
import os
import pwd
import secrets
import shutil
import socket
import subprocess
import tempfile
import time

# The queues' paper: US Letter, and its printable area as the PPD states it
# (left, bottom, right, top in points from the lower left corner).
PAPER = (612, 792)
IMAGEABLE = (18, 36, 594, 756)


def printable_corner():
    """The printable area's top-left corner, in points from the paper's."""
    return IMAGEABLE[0], PAPER[1] - IMAGEABLE[3]


PPD_TEMPLATE = """*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "SPPAPER.PPD"
*Manufacturer: "Sizeprobe"
*Product: "(Sizeprobe paper)"
*ModelName: "Sizeprobe paper {name}"
*ShortNickName: "Sizeprobe paper {name}"
*NickName: "Sizeprobe paper {name}"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/pdf 0 -"
*cupsFilter2: "application/postscript application/postscript 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "{area}"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 20 AnySetup *Resolution
*DefaultResolution: {name}dpi
*Resolution {name}dpi/{name} DPI: "<</HWResolution[{x} {y}]>>setpagedevice"
*CloseUI: *Resolution
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
*Font Times-Roman: Standard "(001.007S)" Standard ROM
"""


def parse_resolution(text):
    """'600' -> (600, 600); '600x300' -> (600, 300); ValueError otherwise."""
    x, sep, y = text.strip().lower().partition("x")
    x = int(x)
    y = int(y) if sep else x
    if not (72 <= x <= 2400 and 72 <= y <= 2400):
        raise ValueError(text)
    return x, y


def resolution_name(res):
    x, y = res
    return str(x) if x == y else f"{x}x{y}"


def queue_name(res):
    return "sizeprobe-paper-" + resolution_name(res)


def available():
    """Why no server can be started, or None when one can."""
    for tool in ("cupsd", "lpstat"):
        if not shutil.which(tool, path=os.environ.get("PATH", "") + ":/usr/sbin"):
            return f"{tool} is not installed (Debian's cups package)"
    if _mapped_root():
        return "the report runs as root of a user namespace, where a print server cannot run its filters as lp"
    return None


def _mapped_root():
    """True for root in a user namespace (unshare -r): root by name only,
    so the server could not run its filters as lp."""
    if os.geteuid() != 0:
        return False
    try:
        with open("/proc/self/uid_map") as f:
            inside, outside, count = f.readline().split()
        return not (inside == "0" and outside == "0" and count == "4294967295")
    except (OSError, ValueError):
        return False


def _sbin(tool):
    return shutil.which(tool, path=os.environ.get("PATH", "") + ":/usr/sbin")


def _user_name():
    try:
        return pwd.getpwuid(os.geteuid()).pw_name
    except KeyError:
        return str(os.geteuid())


# What a client may ask of the server: print to its queues, read their
# state and its own jobs. Everything else, queue administration included,
# is refused to every client: the queues are in printers.conf before it
# starts, and nothing needs to change them.
CLIENT_OPERATIONS = ("Create-Job Print-Job Send-Document Validate-Job Get-Jobs Get-Job-Attributes "
                     "Get-Printer-Attributes Get-Printer-Supported-Values CUPS-Get-Printers CUPS-Get-Default "
                     "CUPS-Get-PPD CUPS-Get-Document Get-Notifications Close-Job")


class PaperServer:
    """A started cupsd with a queue a resolution; use as a context manager.
    It listens only on a Unix socket in `folder`, a 0700 folder of the
    user's (no TCP port: over TCP the server could not tell one local user
    from another). `env` is what a child needs to print to it
    (CUPS_SERVER, the socket's path); `job_file(res)` the file a queue's
    device writes."""

    def __init__(self, resolutions, folder=None):
        self.resolutions = list(resolutions)
        self.root = tempfile.mkdtemp(prefix="cups-", dir=folder)
        if os.geteuid() == 0:
            # Run by root, the server runs its filters as lp, which must
            # reach the spool: the folders on the way are root's and lp's
            # to pass through (cupsd's own mode for its spool), and no one
            # else's; the socket is in a folder of root's alone.
            lp = grp.getgrnam("lp").gr_gid
            for d in (os.path.dirname(self.root), self.root):
                os.chown(d, 0, lp)
                os.chmod(d, 0o710)
        os.mkdir(os.path.join(self.root, "socket"), 0o700)
        self.process = None
        self.taken = set()
        self.submitted = {}
        self.user = _user_name()
        # A group no one is in: what only its members may ask, no one asks.
        self.nobody = "sizeprobe-nobody-" + secrets.token_hex(6)

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    @property
    def server(self):
        return os.path.join(self.root, "socket", "cups.sock")

    def env(self, base=None):
        env = dict(base if base is not None else os.environ)
        env["CUPS_SERVER"] = self.server
        env.pop("LPDEST", None)
        env.pop("PRINTER", None)
        return env

    def job_folder(self, res):
        return os.path.join(self.root, "jobs", resolution_name(res))

    def job_file(self, res):
        return os.path.join(self.job_folder(res), "job")

    def device(self, res):
        return "file://" + self.job_file(res)

    def _write(self, path, text):
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        with os.fdopen(fd, "w") as f:
            f.write(text)

    def _write_config(self):
        r = self.root
        # Every folder the user's alone (cupsd, run as root, gives its spool
        # its own modes inside this one).
        for d in ("etc", "etc/ppd", "etc/ssl", "spool", "tmp", "cache", "state", "log", "jobs"):
            os.makedirs(os.path.join(r, d), mode=0o700, exist_ok=True)
        for res in self.resolutions:
            os.makedirs(self.job_folder(res), mode=0o700, exist_ok=True)
        self._write(os.path.join(r, "etc", "cupsd.conf"), f"""Listen {self.server}
ServerName localhost
LogLevel warn
MaxLogSize 0
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
DefaultShared No
JobRetryLimit 0
ErrorPolicy abort-job
PreserveJobHistory Yes
PreserveJobFiles Yes
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Location /admin>
  AuthType Default
  Require user @{self.nobody}
  Order allow,deny
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  <Limit {CLIENT_OPERATIONS}>
    Order deny,allow
  </Limit>
  <Limit All>
    AuthType Default
    Require user @{self.nobody}
    Order allow,deny
  </Limit>
</Policy>
""")
        root_user = os.geteuid() == 0
        self._write(os.path.join(r, "etc", "cups-files.conf"), f"""ServerRoot {r}/etc
RequestRoot {r}/spool
TempDir {r}/tmp
CacheDir {r}/cache
StateDir {r}/state
AccessLog {r}/log/access_log
ErrorLog {r}/log/error_log
PageLog {r}/log/page_log
FileDevice Yes
""" + ("User lp\nGroup lp\nSystemGroup root\n" if root_user else ""))
        printers = []
        for i, res in enumerate(self.resolutions):
            name = resolution_name(res)
            self._write(os.path.join(r, "etc", "ppd", queue_name(res) + ".ppd"),
                        PPD_TEMPLATE.format(name=name, x=res[0], y=res[1], area=" ".join(map(str, IMAGEABLE))))
            tag = "DefaultPrinter" if i == 0 else "Printer"
            printers.append(f"""<{tag} {queue_name(res)}>
Info Sizeprobe paper {name}
DeviceURI {self.device(res)}
State Idle
Accepting Yes
Shared No
JobSheets none none
QuotaPeriod 0
PageLimit 0
KLimit 0
OpPolicy default
ErrorPolicy abort-job
</{tag}>
""")
        self._write(os.path.join(r, "etc", "printers.conf"), "".join(printers))
        if root_user:
            # What the filters, run as lp, read and write: cupsd's own
            # modes for its PPDs and its temporary folder.
            lp = grp.getgrnam("lp").gr_gid
            for res in self.resolutions:
                ppd = os.path.join(r, "etc", "ppd", queue_name(res) + ".ppd")
                os.chown(ppd, 0, lp)
                os.chmod(ppd, 0o640)
            os.chown(os.path.join(r, "tmp"), 0, lp)
            os.chmod(os.path.join(r, "tmp"), 0o1770)

    def start(self, timeout=15):
        why = available()
        if why:
            raise RuntimeError(why)
        self._write_config()
        etc = os.path.join(self.root, "etc")
        log = open(os.path.join(self.root, "log", "cupsd.out"), "w")
        # Ends with the thread that started it, whatever ends the report.
        self.process = subprocess.Popen(
            ["setpriv", "--pdeathsig", "KILL", "--", _sbin("cupsd"), "-f", "-c", os.path.join(etc, "cupsd.conf"),
             "-s", os.path.join(etc, "cups-files.conf")],
            stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        log.close()
        deadline = time.monotonic() + timeout
        while True:
            if self.process.poll() is not None:
                raise RuntimeError(f"the report's cupsd ended at once: {self._log_tail()}")
            try:
                with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
                    s.settimeout(0.5)
                    s.connect(self.server)
                if self._queues_ready():
                    break
            except OSError:
                pass
            if time.monotonic() > deadline:
                self.stop()
                raise RuntimeError("the report's cupsd did not answer")
            time.sleep(0.05)

    def _log_tail(self):
        try:
            with open(os.path.join(self.root, "log", "cupsd.out"), errors="replace") as f:
                return f.read().strip()[-300:] or "no message"
        except OSError:
            return "no message"

    def _queues_ready(self):
        out = subprocess.run(["lpstat", "-h", self.server, "-v"], capture_output=True, text=True, timeout=30)
        return out.returncode == 0 and all(queue_name(r) in out.stdout for r in self.resolutions)

    def check_queue(self, res):
        """Raises RuntimeError unless the queue is the one this run made:
        its device the file it named."""
        out = subprocess.run(["lpstat", "-h", self.server, "-v", queue_name(res)], capture_output=True, text=True,
                             timeout=30)
        got = out.stdout.strip().partition(": ")[2] if out.returncode == 0 else None
        # lpstat shows a file device without its scheme.
        if got not in (self.device(res), self.device(res)[len("file:"):]):
            raise RuntimeError(f"{queue_name(res)} is no longer the report's queue: its device is {got or 'gone'}, "
                               f"not {self.device(res)}")

    def wait_idle(self, res, timeout=60):
        """Waits until no job of the queue is pending or printing; False on
        a timeout."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            out = subprocess.run(["lpstat", "-h", self.server, "-o", queue_name(res)], capture_output=True,
                                 text=True, timeout=30)
            if out.returncode == 0 and not out.stdout.strip():
                return True
            time.sleep(0.05)
        return False

    def completed_jobs(self, res):
        """The queue's completed jobs in order: (number, user)."""
        out = subprocess.run(["lpstat", "-h", self.server, "-W", "completed", "-o", queue_name(res)],
                             capture_output=True, text=True, timeout=30)
        prefix = queue_name(res) + "-"
        jobs = []
        for line in out.stdout.splitlines():
            words = line.split()
            if len(words) >= 2 and words[0].startswith(prefix) and words[0][len(prefix):].isdigit():
                jobs.append((int(words[0][len(prefix):]), words[1]))
        return sorted(jobs)

    def take_jobs(self, res, dests, timeout=60):
        """Waits for the queue's jobs to be printed and copies the documents
        of the ones not yet taken, as the build sent them (PDF or
        PostScript, kept in the spool), to `dests` in order; the number
        copied. Only jobs of this run's user on this run's queue are
        taken: RuntimeError otherwise. The device's own file, the last
        job after the queue's filters, is removed."""
        if not self.wait_idle(res, timeout):
            return 0
        self.check_queue(res)
        try:
            os.unlink(self.job_file(res))
        except FileNotFoundError:
            pass
        new = [(j, u) for j, u in self.completed_jobs(res) if j not in self.taken]
        done = 0
        for (job, user), dest in zip(new, dests):
            self.taken.add(job)
            if user != self.user:
                raise RuntimeError(f"job {job} on {queue_name(res)} was sent by {user}, not by the report's user "
                                   f"{self.user}: not read")
            sent = os.path.join(self.root, "spool", f"d{job:05d}-001")
            if not os.path.exists(sent):
                break
            shutil.copyfile(sent, dest)
            done += 1
        return done

    def take_job(self, res, dest, timeout=60):
        return self.take_jobs(res, [dest], timeout) == 1

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None
        shutil.rmtree(self.root, ignore_errors=True)
