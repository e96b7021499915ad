"""Collecting: the exact column (sizeprobe-exact), the Linux build
(sizeprobe-render's traces and pictures) and the Windows build (wine.py),
each line as the build drew it, and the pages' pictures, written as they
arrive. What this gives is report.json's collected part; nothing after it
runs a build."""
import concurrent.futures
import json
import multiprocessing
import os
import re
import shutil
import subprocess
import tempfile
import time

from . import font_file, lifetime, paper, pictures, wine


def page_size(dpi):
    """The pages' pixels at a resolution: the same 8.33 x 6.25 inches everywhere."""
    return round(800 * dpi / 96), round(600 * dpi / 96)


def whole_mm(pixels, dpi):
    return max(1, (pixels * 254 + dpi * 5) // (dpi * 10))


def cpus():
    """The CPUs this process may run on."""
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except (AttributeError, OSError):
        return max(1, os.cpu_count() or 1)


class Tools:
    """Where the report's programs are."""

    def __init__(self, here, source_dir, installed_windows):
        self.here, self.source_dir, self.installed_windows = here, source_dir, installed_windows

    def tool(self, name):
        path = os.path.join(self.here, name)
        return path if os.path.exists(path) else shutil.which(name)

    def windows_build(self, given):
        """The folder of SizeprobeLines.exe: the one given, else build-win/bin
        of the source tree or the working folder, else the package's."""
        if given:
            return given
        roots = ([self.source_dir] if self.source_dir else []) + [os.getcwd()]
        for d in [os.path.join(r, "build-win", "bin") for r in roots] + self.installed_windows:
            if os.path.exists(os.path.join(d, "SizeprobeLines.exe")):
                return d
        return self.installed_windows[-1] if self.installed_windows else os.path.join(os.getcwd(), "build-win", "bin")

    def wine_fonts(self):
        installed = os.path.join(self.here, "..", "share", "sizeprobe", "report")
        for d in ([os.path.join(self.source_dir, "scripts")] if self.source_dir else []) + [installed]:
            path = os.path.join(d, "wine-fonts.sh")
            if os.path.exists(path):
                return path
        return None


class Failed(Exception):
    pass


def worker_pool(n):
    """Worker processes for the pictures and the plots, started by a server
    of their own: forking this process, whose threads run the builds, could
    copy a held lock into a worker."""
    ctx = multiprocessing.get_context("forkserver")
    # Only what the pictures need: matplotlib is loaded by the workers that
    # plot, once the large pictures are done with.
    ctx.set_forkserver_preload(["sizeprobe_report.pictures", "PIL.Image", "PIL.PngImagePlugin",
                                "PIL.BmpImagePlugin"])
    return concurrent.futures.ProcessPoolExecutor(max_workers=n, mp_context=ctx,
                                                  initializer=lifetime.end_with_parent)


def program_table(tools):
    """The table's programs, as sizeprobe-exact --list gives them."""
    out = subprocess.run([tools.tool("sizeprobe-exact"), "--list"], capture_output=True, text=True)
    if out.returncode != 0:
        raise Failed(f"sizeprobe-exact --list: {out.stderr.strip()}")
    return {p["program_plan"]: p for p in map(json.loads, out.stdout.splitlines())}


def exact_column(tools, a, dpi):
    w, h = page_size(dpi)
    out = subprocess.run([tools.tool("sizeprobe-exact"), "--dpi", str(dpi), "--width", str(w), "--height", str(h),
                          "--physical-mm", f"{whole_mm(w, dpi)}x{whole_mm(h, dpi)}", "--face", a.face,
                          "--programs", ",".join(map(str, a.program_list))], capture_output=True, text=True)
    if out.returncode != 0:
        # Its message names it already.
        raise Failed(out.stderr.strip() or f"sizeprobe-exact: status {out.returncode}")
    lines = [json.loads(l) for l in out.stdout.splitlines()]
    return lines[0], [l for l in lines[1:] if "line" in l]


def stated(text):
    m = re.search(r"(-?\d+) (pixels|twips|units) high", text)
    return int(m.group(1)) if m else None


def fill_stated(rows):
    """The height a line states: printed on the sweep and transform pages;
    on the others the spacing the page gives it (the next line's y less
    its own; the last line takes the one before)."""
    for i, r in enumerate(rows):
        s = stated(r["text"])
        if s is not None:
            r["height"] = s
        elif "height" not in r and len(rows) > 1:
            j = i if i + 1 < len(rows) else i - 1
            r["height"] = abs(rows[j + 1]["y"] - rows[j]["y"])


def linux_page(tools, a, dpi, program, work):
    w, h = page_size(dpi)
    base = os.path.join(work, f"linux-{program}-{dpi}")
    cmd = [tools.tool("sizeprobe-render"), "--program", str(program), "--width", str(w), "--height", str(h),
           "--dpi", str(dpi), "--physical-mm", f"{whole_mm(w, dpi)}x{whole_mm(h, dpi)}", "--face", a.face,
           "--png", base + ".png", "--trace", base + ".jsonl", "--ink-advance"]
    out = subprocess.run(cmd, capture_output=True, text=True)
    if out.returncode != 0:
        raise Failed(f"sizeprobe-render: {out.stderr.strip()}")
    lines, faces = [], set()
    with open(base + ".jsonl") as f:
        for t in map(json.loads, f):
            if t["op"] == "text":
                faces.add(t.get("face", "") + (f" ({t['face_file']})" if t.get("face_file") else ""))
                lines.append({"text": t["text"], "y": t["y"], "em": t["ppem"], "em_x": t.get("em_across", t.get("ppem_x", t["ppem"])),
                              "lf": t.get("lf"), "ascent": t["ascent"],
                              "descent": t["descent"], "internal_leading": t["internal_leading"],
                              "ave_width": t["ave_width"], "advance": t["advance"], "origin": t["origin"]})
                # The pen as the ink shows it, which must be the pen drawn.
                if t.get("ink_advance") != t["advance"]:
                    lines[-1]["ink_advance"] = t.get("ink_advance")
    fill_stated(lines)
    return {"png": base + ".png", "lines": lines, "faces": faces}


def wine_lines(page):
    """Each text as the Windows build drew it: the em it draws (from the
    glyph outline), its metrics in device pixels, and the stated height,
    tmHeight - tmInternalLeading in the page's units."""
    lines = []
    for i, t in enumerate(page["texts"]):
        m = page["metrics"][i] if i < len(page["metrics"]) else None
        em = page["ems"][i] if i < len(page["ems"]) else None
        r = {"text": t["text"], "y": t["y"]}
        if m:
            r["lf"] = [m["lf_height"], m["lf_width"]]
            sx, sy = m["sx"], m["sy"]
            # The advance is what the build draws; the extent it reports is
            # kept beside it where the two differ.
            extent = round(m["advance_logical"] * sx)
            r.update({"ascent": round(m["tm_ascent"] * sy), "descent": round(m["tm_descent"] * sy),
                      "internal_leading": round(m["tm_internal_leading"] * sy),
                      "ave_width": round(m["tm_ave_width"] * sx), "advance": em[2] if em and em[2] is not None else extent,
                      "origin": m["origin"], "height": m["tm_height"] - m["tm_internal_leading"], "tm": m})
            if r["advance"] != extent:
                r["advance_extent"] = extent
        if em and em[0] > 0:
            r["em"] = round(em[0])
            r["em_measured"] = [round(em[0], 3), round(em[1], 3)]
            r["em_x"] = round(em[1], 3)
        lines.append(r)
    return lines


def collect(a, tools, out, table, workers):
    """Runs every build asked for that can run, each page's pictures
    started in `workers` as the page arrives; returns the collected report
    and the pictures still being made (see finish_pictures)."""
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="work-")
    missing, builds = [], list(a.build_list)
    exe_dir = tools.windows_build(a.windows_build)
    exe = os.path.join(exe_dir, "SizeprobeLines.exe")
    if "wine" in builds:
        why = wine.missing_reason(exe)
        if why:
            builds.remove("wine")
            missing.append({"build": "wine", "why": why, "asked": a.builds_given})
    report = {"version": a.version_text, "face": a.face, "resolutions": a.dpi_list,
              "programs": [table[p] for p in a.program_list], "asked_builds": a.build_list,
              "devices": {}, "exact": {}, "drawn": {"linux": {}, "wine": {}}, "pictures": {},
              "missing": missing, "wine_face": {}, "windows_build": exe_dir}
    shots = []

    def picture(build, program, dpi, src):
        name = f"page{program}-{dpi}-{build}"
        job = workers.submit(pictures.page_picture, src, os.path.join(out, name + ".png"),
                             os.path.join(out, name + "-small.png"))
        shots.append((job, build, program, dpi, name))

    try:
        for dpi in a.dpi_list:
            w, h = page_size(dpi)
            face, lines = exact_column(tools, a, dpi)
            report["exact_face"] = face
            report["exact"][str(dpi)] = lines
            report["devices"][str(dpi)] = {"width": w, "height": h, "mm": [whole_mm(w, dpi), whole_mm(h, dpi)]}
        with concurrent.futures.ThreadPoolExecutor(max_workers=cpus()) as threads:
            # Paper runs beside the screens: its own server, its own queues.
            handoff = paper.WineHandoff() if "wine" in builds and a.paper_list else None
            paper_job = threads.submit(paper.collect_paper, a, tools, out, handoff,
                                       [p for p in a.program_list if table[p]["page"] == "WidthPage"])
            wine_job = threads.submit(run_wine, a, tools, exe, work, report, picture,
                                      handoff) if "wine" in builds else None
            if "linux" in builds:
                jobs = {threads.submit(linux_page, tools, a, dpi, p, work): (dpi, p)
                        for dpi in a.dpi_list for p in a.program_list}
                for job in concurrent.futures.as_completed(jobs):
                    dpi, p = jobs[job]
                    try:
                        page = job.result()
                    except Failed as e:
                        missing.append({"build": "linux", "dpi": dpi, "why": str(e), "asked": True})
                        continue
                    report["drawn"]["linux"].setdefault(str(dpi), {})[str(p)] = page["lines"]
                    report["linux_face"] = sorted(set(report.get("linux_face", [])) | page["faces"])
                    picture("linux", p, dpi, page["png"])
            report["paper"] = paper_job.result()
            if wine_job:
                try:
                    wine_job.result()
                except (wine.WineMissing, OSError, subprocess.TimeoutExpired) as e:
                    missing.append({"build": "wine", "why": str(e), "asked": a.builds_given})
    except BaseException:
        for job, *_ in shots:
            job.cancel()
        shutil.rmtree(work, ignore_errors=True)
        raise
    report["builds"] = [b for b in builds if report["drawn"][b]]
    report["made"] = time.strftime("%Y-%m-%d %H:%M:%S")
    report["seconds_collecting"] = round(time.monotonic() - started, 2)
    return report, (shots, work)


def finish_pictures(a, tools, report, pending, out):
    """Waits for the pages' pictures (a failed write ends the run here),
    then makes the zoomed lines from them."""
    shots, work = pending
    try:
        for job, build, program, dpi, name in shots:
            size = job.result()
            report["pictures"].setdefault(f"{program}-{dpi}", {})[build] = {
                "full": name + ".png", "thumb": name + "-small.png", "size": list(size)}
        report["zoom"] = zoom_pictures(a, tools, report, work, out)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run_wine(a, tools, exe, work, report, picture, handoff=None):
    prefix = a.prefix
    try:
        session = wine.WineSession(prefix, a.prefix_own, tools.wine_fonts())
    except BaseException as e:
        if handoff:
            handoff.take() and handoff.finish(f"the Windows build could not run: {e}")
        raise
    try:
        # The largest pages first: their runs are the longest, and the
        # smaller ones are drawn meanwhile.
        jobs = [(dpi, *page_size(dpi)) for dpi in sorted(a.dpi_list, reverse=True)]
        for dpi, result in session.run(exe, a.face, jobs, work):
            if isinstance(result, Exception):
                report["missing"].append({"build": "wine", "dpi": dpi, "why": str(result), "asked": True})
                continue
            report["devices"][str(dpi)]["wine_screen"] = result["screen"]
            face = result["face"] or {}
            report["wine_face"][str(dpi)] = f"{face.get('name', '?')}, weight {face.get('weight', '?')}"
            if "bytes" in face and "wine_face_file" not in report:
                path = font_file.find(os.path.join(prefix, "drive_c", "windows", "Fonts"), face["bytes"],
                                      face["checksum_adjustment"])
                report["wine_face_file"] = {"file": path, "bytes": face["bytes"],
                                            "names": font_file.names(path) if path else {}}
            drawn = report["drawn"]["wine"].setdefault(str(dpi), {})
            for program in a.program_list:
                page = result["pages"].get(program)
                if not page:
                    continue
                drawn[str(program)] = wine_lines(page)
                if page["bmp"]:
                    picture("wine", program, dpi, page["bmp"])
        if handoff:
            given = handoff.take()
            why = "the Windows build's session ended before printing"
            try:
                if given:
                    why = paper.print_wine(a, session.env, os.path.dirname(exe), *given)
            except (OSError, subprocess.TimeoutExpired) as e:
                why = f"printing under Wine failed: {e}"
            finally:
                if given:
                    handoff.finish(why)
                handoff = None
    finally:
        if handoff and handoff.take():  # the screens failed before the prints began
            handoff.finish("the Windows build's session ended before printing")
        session.close()


def zoom_pictures(a, tools, report, work, out):
    """The zoomed lines: the Linux build's drawn again by sizeprobe-render,
    Wine's cut from its page picture."""
    dpi = 96 if 96 in a.dpi_list else a.dpi_list[0]
    made = []
    render = tools.tool("sizeprobe-render")
    for program, line in a.zoom_list:
        lines = [l for l in report["exact"][str(dpi)] if l["program"] == program]
        if not lines:
            continue
        index = 0 if line == "first" else len(lines) - 1 if line == "last" else line
        if not 0 <= index < len(lines):
            made.append({"program": program, "line": line, "dpi": dpi, "error": f"no line {line}"})
            continue
        entry = {"program": program, "line": index, "dpi": dpi, "text": lines[index]["text"]}
        w, h = page_size(dpi)
        if report["drawn"]["linux"].get(str(dpi)):
            name = f"zoom-linux-{program}-{index}.png"
            cmd = [render, "--program", str(program), "--width", str(w), "--height", str(h), "--dpi", str(dpi),
                   "--physical-mm", f"{whole_mm(w, dpi)}x{whole_mm(h, dpi)}", "--face", a.face,
                   "--png", os.path.join(work, "zoom-page.png"), "--zoom", str(index),
                   "--zoom-png", os.path.join(out, name), "--zoom-scale", "10"]
            if subprocess.run(cmd, capture_output=True).returncode == 0:
                entry["linux"] = name
        wl = report["drawn"]["wine"].get(str(dpi), {}).get(str(program), [])
        wv = wl[index] if index < len(wl) else None
        pic = report["pictures"].get(f"{program}-{dpi}", {}).get("wine")
        if wv and pic and "origin" in wv:
            name = f"zoom-wine-{program}-{index}.png"
            cell = ",".join(str(v) for v in (wv["origin"][0], wv["origin"][1], wv["ascent"], wv["descent"],
                                             wv["internal_leading"], wv["advance"]))
            cmd = [render, "--zoom-image", os.path.join(out, pic["full"]), "--zoom-cell", cell, "--zoom-png",
                   os.path.join(out, name), "--zoom-scale", "10"]
            if subprocess.run(cmd, capture_output=True).returncode == 0:
                entry["wine"] = name
        made.append(entry)
    return made
