"""The report's own print server: a cupsd of its own on a loopback port,
with its own configuration, spool and logs in a folder of the report's, and
a queue a printer resolution whose PPD names that resolution and whose
device is a file. It is started and stopped by the report and is reached
only through the CUPS_SERVER it gives its children; the user's own server,
queues and /etc/cups are never read or changed.

What is read back is the document as the build sent it, which the server
keeps in its spool: a PDF from the Linux build, PostScript from Wine's
driver. The queues take PDF and PostScript as they are, with no filter."""
import os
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
    for tool in ("cupsd", "lpadmin", "lpstat"):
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


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _sbin(tool):
    return shutil.which(tool, path=os.environ.get("PATH", "") + ":/usr/sbin")


class PaperServer:
    """A started cupsd with a queue a resolution; use as a context manager.
    `env` is what a child needs to print to it (CUPS_SERVER); `job_file(res)`
    the file a queue's device writes."""

    def __init__(self, resolutions):
        self.resolutions = list(resolutions)
        self.root = tempfile.mkdtemp(prefix="sizeprobe-paper-")
        self.process = None
        self.port = None
        self.taken = set()

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    @property
    def server(self):
        return f"127.0.0.1:{self.port}"

    def env(self, base=None):
        env = dict(base if base is not None else os.environ)
        env["CUPS_SERVER"] = self.server
        return env

    def job_folder(self, res):
        return os.path.join(self.root, "jobs", resolution_name(res))

    def job_file(self, res):
        return os.path.join(self.job_folder(res), "job")

    def _write_config(self):
        r = self.root
        for d in ("etc", "etc/ppd", "etc/ssl", "spool", "tmp", "cache", "state", "log", "jobs"):
            os.makedirs(os.path.join(r, d), exist_ok=True)
        # The filters and the device's writer run as lp when the server is
        # started by root.
        for d in (r, os.path.join(r, "etc")):
            os.chmod(d, 0o755)
        for d in ("tmp", "jobs"):
            os.chmod(os.path.join(r, d), 0o1777)
        self.port = _free_port()
        with open(os.path.join(r, "etc", "cupsd.conf"), "w") as f:
            f.write(f"""Listen 127.0.0.1:{self.port}
ServerName 127.0.0.1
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
  Allow 127.0.0.1
</Location>
<Location /admin>
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
""")
        root_user = os.geteuid() == 0
        with open(os.path.join(r, "etc", "cups-files.conf"), "w") as f:
            f.write(f"""ServerRoot {r}/etc
RequestRoot {r}/spool
TempDir {r}/tmp
CacheDir {r}/cache
StateDir {r}/state
AccessLog {r}/log/access_log
ErrorLog {r}/log/error_log
PageLog {r}/log/page_log
FileDevice Yes
""" + ("User lp\nGroup lp\nSystemGroup root\n" if root_user else ""))

    def start(self, timeout=15):
        why = available()
        if why:
            raise RuntimeError(why)
        self._write_config()
        etc = os.path.join(self.root, "etc")
        log = open(os.path.join(self.root, "log", "cupsd.out"), "w")
        self.process = subprocess.Popen(
            [_sbin("cupsd"), "-f", "-c", os.path.join(etc, "cupsd.conf"), "-s", os.path.join(etc, "cups-files.conf")],
            stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        log.close()
        deadline = time.monotonic() + timeout
        while True:
            if self.process.poll() is not None:
                raise RuntimeError(f"the report's cupsd ended at once (see {self.root}/log)")
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=0.5):
                    break
            except OSError:
                if time.monotonic() > deadline:
                    self.stop()
                    raise RuntimeError(f"the report's cupsd did not answer (see {self.root}/log)")
                time.sleep(0.05)
        for res in self.resolutions:
            self._add_queue(res)

    def _add_queue(self, res):
        name = resolution_name(res)
        ppd = os.path.join(self.root, f"paper-{name}.ppd")
        with open(ppd, "w") as f:
            f.write(PPD_TEMPLATE.format(name=name, x=res[0], y=res[1], area=" ".join(map(str, IMAGEABLE))))
        os.makedirs(self.job_folder(res), exist_ok=True)
        os.chmod(self.job_folder(res), 0o1777)
        out = subprocess.run([_sbin("lpadmin"), "-h", self.server, "-p", queue_name(res), "-E",
                              "-v", "file://" + self.job_file(res), "-P", ppd],
                             capture_output=True, text=True, timeout=30)
        if out.returncode != 0:
            raise RuntimeError(f"lpadmin could not make {queue_name(res)}: {out.stderr.strip()}")

    def set_default(self, res):
        """Makes the queue the server's default destination (Wine's spooler
        makes the server's default its own default printer as it starts)."""
        subprocess.run([_sbin("lpadmin"), "-h", self.server, "-d", queue_name(res)], capture_output=True, timeout=30)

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
        """The numbers of the queue's completed jobs, in order."""
        out = subprocess.run(["lpstat", "-h", self.server, "-W", "completed", "-o", queue_name(res)],
                             capture_output=True, text=True, timeout=30)
        prefix = queue_name(res) + "-"
        return sorted(int(w[len(prefix):]) for w in (line.split()[0] for line in out.stdout.splitlines() if line)
                      if w.startswith(prefix) and w[len(prefix):].isdigit())

    def take_jobs(self, res, dests, timeout=60):
        """Waits for the queue's jobs to be printed and copies the documents
        of the ones not yet taken, as the build sent them (PDF or
        PostScript, kept in the spool), to `dests` in order; the number
        copied. The device's own file, the last job after the queue's
        filters, is removed."""
        if not self.wait_idle(res, timeout):
            return 0
        try:
            os.unlink(self.job_file(res))
        except FileNotFoundError:
            pass
        new = [j for j in self.completed_jobs(res) if j not in self.taken]
        done = 0
        for job, dest in zip(new, dests):
            self.taken.add(job)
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
