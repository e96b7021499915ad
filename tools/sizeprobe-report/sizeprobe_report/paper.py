"""Paper: every program printed through each build's own print path on the
report's own print server (paper_cups), a queue a printer resolution; each
job read back (paper_job), set beside the build's trace of the same print
where it gives one, and the exact column worked out for the printer's
context. What this gives is report.json's "paper" part."""
import concurrent.futures
import json
import queue
import os
import shutil
import subprocess
import tempfile

from . import paper_cups, paper_job, pictures

# A page picture's resolution: enough to read the lines, small enough to load.
PICTURE_DPI = 100


def parse_paper(text):
    """'300,600,600x300' -> [(300, 300), (600, 600), (600, 300)]; 'none' -> []."""
    if text.strip().lower() == "none":
        return []
    out = []
    for item in text.split(","):
        if not item.strip():
            raise ValueError(f"an empty item in {text!r}")
        try:
            res = paper_cups.parse_resolution(item)
        except ValueError:
            raise ValueError(f"{item.strip()!r} is not a resolution from 72 to 2400 dpi (D or XxY)")
        if res not in out:
            out.append(res)
    return out


def default_reason():
    """Why the default prints nothing, or None when it prints at 300 and 600."""
    return paper_cups.available() or paper_job.available()


def key(res):
    return paper_cups.resolution_name(res)


def profile(folder, res):
    """A profile naming the queue as the default printer, as the Linux
    build's Print command reads it; the user's own profile is never read."""
    path = os.path.join(folder, f"win-{key(res)}.ini")
    with open(path, "w") as f:
        f.write(f"[windows]\ndevice={paper_cups.queue_name(res)},CUPS,{paper_cups.queue_name(res)}:\n")
    return path


def read_trace(path):
    device, texts, pages = None, [], []
    with open(path) as f:
        for t in map(json.loads, f):
            if t["op"] == "device":
                device = t
            elif t["op"] == "text":
                texts.append(t)
            elif t["op"] == "page":
                pages.append(t)
    return device, texts, pages


def job_picture(job, work, name, out):
    """The job's page as a PNG at PICTURE_DPI and its small copy; their names
    and size, or None when it cannot be drawn."""
    raw = os.path.join(work, name + "-raw.png")
    cmd = ["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pnggray", f"-r{PICTURE_DPI}",
           "-dFirstPage=1", "-dLastPage=1", "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", f"-sOutputFile={raw}", job]
    if paper_job.job_format(job) == "pdf" and shutil.which("pdftoppm"):
        cmd = ["pdftoppm", "-png", "-gray", "-r", str(PICTURE_DPI), "-f", "1", "-singlefile", job, raw[:-4]]
    if subprocess.run(cmd, capture_output=True, timeout=120).returncode != 0 or not os.path.exists(raw):
        return None
    size = pictures.page_picture(raw, os.path.join(out, name + ".png"), os.path.join(out, name + "-small.png"))
    return {"full": name + ".png", "thumb": name + "-small.png", "size": list(size)}


def job_lines(job, res, area):
    """The job's texts in printer dots from the printable area's corner."""
    left, top = area
    return [paper_job.in_dots(t, res[0], res[1], left, top) for t in paper_job.texts(job)]


def agree(trace_texts, job, res, across=True):
    """Where the job and the trace part, line by line: em (vertical and,
    with `across`, horizontal) to a hundredth of a dot, origin to a tenth of
    a dot. The trace gives a stretched font's natural em across, so a page
    of stretched fonts is compared down only."""
    parts = []
    if len(trace_texts) != len(job):
        parts.append(f"the trace has {len(trace_texts)} texts, the job {len(job)}")
    for i, (t, j) in enumerate(zip(trace_texts, job)):
        em_x = t.get("ppem_x", t["ppem"])
        if abs(j["em"] - t["ppem"]) > 0.01 or (across and abs(j["em_x"] - em_x) > 0.01):
            parts.append(f"text {i}: em {j['em']:.3f}x{j['em_x']:.3f} in the job, {t['ppem']}x{em_x} in the trace")
        if abs(j["x"] - t["origin"][0]) > 0.1 or abs(j["baseline"] - t["origin"][1]) > 0.1:
            parts.append(f"text {i}: at ({j['x']:.2f}, {j['baseline']:.2f}) in the job, {tuple(t['origin'])} in "
                         "the trace")
    return parts


def print_linux(tools, server, res, program, folder):
    """Program `program` printed by the Linux build on the queue of `res`:
    its trace and its job, or an exception."""
    base = os.path.join(folder, f"linux-{program}-{key(res)}")
    env = server.env()
    env["SIZEPROBE_WIN_INI"] = profile(folder, res)
    env.pop("SIZEPROBE_EVENT_LOG", None)
    out = subprocess.run([tools.tool("sizeprobe-print"), "--program", str(program), "--trace", base + ".jsonl"],
                         env=env, capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise RuntimeError(f"sizeprobe-print --program {program}: {out.stderr.strip() or out.returncode}")
    if not server.take_job(res, base + ".job"):
        raise RuntimeError(f"no job reached {paper_cups.queue_name(res)}")
    return base + ".jsonl", base + ".job"


def exact_for(tools, face, device, res, programs):
    """The exact column on the printer's context: its resolution (the
    vertical one where the two differ), printable area and size."""
    cmd = [tools.tool("sizeprobe-exact"), "--dpi", str(res[1]), "--width", str(device["horzres"]),
           "--height", str(device["vertres"]), "--physical-mm", f"{device['horzsize']}x{device['vertsize']}",
           "--face", face, "--programs", ",".join(map(str, programs))]
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise RuntimeError(f"sizeprobe-exact: {out.stderr.strip()}")
    return [json.loads(l) for l in out.stdout.splitlines()[1:] if '"line"' in l]


def run_queue(a, tools, server, res, folder, out, paper, stretched):
    """Every program on one queue, one after another (the queue's device is
    one file)."""
    k = key(res)
    device = None
    for program in a.program_list:
        try:
            trace, job = print_linux(tools, server, res, program, folder)
            dev, texts, pages = read_trace(trace)
            device = device or dev
            lines = job_lines(job, res, paper_cups.printable_corner())
        except (RuntimeError, OSError, ValueError, subprocess.TimeoutExpired) as e:
            paper["missing"].append({"build": "linux", "paper": k, "program": program, "why": str(e)})
            continue
        rows = []
        for i, j in enumerate(lines):
            t = texts[i] if i < len(texts) else None
            row = {"em": round(j["em"]), "em_dots": round(j["em"], 4), "em_x_dots": round(j["em_x"], 4),
                   "size_pt": round(j["size_pt"], 4), "x_dots": round(j["x"], 3), "baseline_dots": round(j["baseline"], 3)}
            if t is not None:
                row.update({"text": t["text"], "y": t["y"], "trace_em": t["ppem"], "trace_em_x": t.get("ppem_x", t["ppem"]),
                            "trace_origin": t["origin"]})
            rows.append(row)
        paper["printed"]["linux"].setdefault(k, {})[str(program)] = rows
        paper["agreement"].setdefault(k, {})[str(program)] = agree(texts, lines, res, program not in stretched)
        paper["map_modes"].setdefault(k, {})[str(program)] = [p["map_mode"] for p in pages]
        pic = job_picture(job, folder, f"paper{program}-{k}-linux", out)
        if pic:
            paper["pictures"].setdefault(f"{program}-{k}", {})["linux"] = pic
        paper["jobs"].setdefault(k, {})[str(program)] = {"linux": paper_job.job_format(job)}
    if device:
        paper["devices"][k] = {"dpi": list(res), "horzres": device["horzres"], "vertres": device["vertres"],
                               "physical": [device["physicalwidth"], device["physicalheight"]],
                               "offset": [device["offsetx"], device["offsety"]],
                               "mm": [device["horzsize"], device["vertsize"]], "paper_pt": list(paper_cups.PAPER),
                               "printable_pt": list(paper_cups.IMAGEABLE)}
        try:
            paper["exact"][k] = exact_for(tools, a.face, device, res, a.program_list)
        except (RuntimeError, subprocess.TimeoutExpired) as e:
            paper["missing"].append({"build": "exact", "paper": k, "why": str(e)})


class WineHandoff:
    """The print server passed to the Windows build's session once its
    screens are done (the session's warm wineserver prints faster than a
    second one would), and the word that its prints are done."""

    def __init__(self):
        self.server, self.done = queue.Queue(), queue.Queue()
        self.answered = False

    def offer(self, server, paper, out):
        """From the paper side: waits until the Wine side has printed into
        `paper` (report.json's paper part), its pictures into `out`."""
        self.answered = True
        self.server.put((server, paper, out))
        return self.done.get()

    def decline(self):
        if not self.answered:
            self.answered = True
            self.server.put(None)

    def take(self):
        """From the Wine side: (server, paper, out), or None when there is
        nothing to print."""
        return self.server.get()

    def finish(self, why=None):
        self.done.put(why)


def read_wine_jobs(a, res, jobs, folder, out, paper):
    """Wine's jobs at one resolution read back, with their pictures."""
    k = key(res)
    for program, job in zip(a.program_list, jobs):
        try:
            lines = job_lines(job, res, paper_cups.printable_corner())
        except (RuntimeError, subprocess.TimeoutExpired) as e:
            paper["missing"].append({"build": "wine", "paper": k, "program": program, "why": str(e)})
            continue
        paper["printed"]["wine"].setdefault(k, {})[str(program)] = [
            {"em": round(j["em"]), "em_dots": round(j["em"], 4), "em_x_dots": round(j["em_x"], 4),
             "size_pt": round(j["size_pt"], 4), "size_x_pt": round(j["em_x"] * 72 / res[0], 4),
             "x_dots": round(j["x"], 3), "baseline_dots": round(j["baseline"], 3)} for j in lines]
        paper["jobs"].setdefault(k, {}).setdefault(str(program), {})["wine"] = paper_job.job_format(job)
        paper["wine_path"][k] = "print command" if res[0] == res[1] else "DEVMODE helper"
        pic = job_picture(job, folder, f"paper{program}-{k}-wine", out)
        if pic:
            paper["pictures"].setdefault(f"{program}-{k}", {})["wine"] = pic


def print_wine(a, session_env, exe_dir, server, paper, out):
    """Every program printed by the Windows build under Wine on each queue:
    at a square resolution through the programs' own print command on the
    default printer; where the two differ through a DEVMODE asking for them,
    which the programs' path never passes. What this changes in the prefix
    (its default printer) is put back with the rest of it."""
    exe = os.path.join(exe_dir, "SizeprobePrint.exe")
    if not os.path.exists(exe):
        return f"no SizeprobePrint.exe in {exe_dir}"
    folder = tempfile.mkdtemp(prefix="sizeprobe-paper-wine-")
    env = server.env(session_env)
    env.pop("DISPLAY", None)  # a printer needs no screen
    # Each resolution's jobs are read while the next one prints.
    readers = concurrent.futures.ThreadPoolExecutor(max_workers=2)
    try:
        for res in server.resolutions:
            k, q = key(res), paper_cups.queue_name(res)
            programs = [arg for p in a.program_list for arg in ("--program", str(p))]
            run_env = env
            if res[0] == res[1]:
                # The prefix's default printer, the profile's "windows"
                # "device", follows the client's default destination as
                # Wine starts.
                run_env = dict(env, LPDEST=q)
                cmd = ["wine", exe, *programs]
            else:
                cmd = ["wine", exe, *programs, "--devmode", q, f"{res[0]}x{res[1]}"]
            run = subprocess.run(cmd, env=run_env, capture_output=True, text=True, timeout=300)
            jobs = [os.path.join(folder, f"wine-{p}-{k}.job") for p in a.program_list]
            try:
                got = server.take_jobs(res, jobs)
            except RuntimeError as e:  # a job or a queue that is not this run's
                paper["missing"].append({"build": "wine", "paper": k, "why": str(e)})
                continue
            if run.returncode != 0 or got < len(jobs):
                why = ("Wine's context does not have the resolutions the DEVMODE asked for" if run.returncode == 3
                       else f"SizeprobePrint.exe ended with {run.returncode}, {got} of {len(jobs)} jobs printed: "
                            f"{run.stderr.strip()[-200:]}")
                paper["missing"].append({"build": "wine", "paper": k, "why": why})
            readers.submit(read_wine_jobs, a, res, jobs[:got], folder, out, paper)
        readers.shutdown(wait=True)
    finally:
        readers.shutdown(wait=True)
        shutil.rmtree(folder, ignore_errors=True)
    return None


def collect_paper(a, tools, out, wine=None, stretched=()):
    """The paper part of report.json for the resolutions of --paper;
    `wine`, a WineHandoff, when the Windows build's session will print;
    `stretched`, the programs whose pages stretch their fonts."""
    try:
        return _collect_paper(a, tools, out, wine, stretched)
    finally:
        if wine:  # whatever ended the paper side, the Wine side waits no more
            wine.decline()


def _collect_paper(a, tools, out, wine, stretched):
    paper = {"resolutions": [key(r) for r in a.paper_list], "devices": {}, "exact": {},
             "printed": {"linux": {}, "wine": {}}, "agreement": {}, "map_modes": {}, "pictures": {}, "jobs": {},
             "missing": [], "why_none": a.paper_why_none, "wine_path": {}}
    if not a.paper_list:
        if wine:
            wine.decline()
        return paper
    why = paper_cups.available() or paper_job.available()
    if why:
        if wine:
            wine.decline()
        paper["missing"].append({"build": "paper", "why": why})
        return paper
    if "linux" in a.build_list and not tools.tool("sizeprobe-print"):
        paper["missing"].append({"build": "linux", "why": "sizeprobe-print is not beside the report nor on PATH"})
    folder = tempfile.mkdtemp(prefix="sizeprobe-paper-work-")
    try:
        with paper_cups.PaperServer(a.paper_list) as server:
            paper["server"] = server.server
            if "linux" in a.build_list and tools.tool("sizeprobe-print"):
                with concurrent.futures.ThreadPoolExecutor(max_workers=len(a.paper_list)) as threads:
                    for job in [threads.submit(run_queue, a, tools, server, res, folder, out, paper, stretched)
                                for res in a.paper_list]:
                        job.result()
            if wine:
                why = wine.offer(server, paper, out)
                wine = None
                if why:
                    paper["wine_why"] = why
    except RuntimeError as e:
        paper["missing"].append({"build": "paper", "why": str(e)})
        if wine:
            wine.decline()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return paper
