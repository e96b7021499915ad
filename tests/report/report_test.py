#!/usr/bin/python3
"""sizeprobe-report and sizeprobe-exact on the Linux build: their command
lines (usage errors naming the option, --help, --version, a failed write);
the exact column's figures for known lines; a small report whose JSON
agrees, line by line, with the renderer's own traces and whose exact column
the Linux build meets; the page drawn again from its report.json; a full
disk (status 2, no partial picture); a Windows build asked for and not there
(status 3, the page says why); and the page in headless chromium at 1280
and 390 pixels wide: its contents, lookup, captions and scrolling tables."""
import argparse
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xsession import Failure, run_main  # noqa: E402


def report(exe, *args, timeout=180):
    return subprocess.run([exe, *args], capture_output=True, text=True, timeout=timeout)


def check_usage(exe, work):
    out = report(exe, "--help")
    if out.returncode != 0 or "--out DIR" not in out.stdout or "exit status" not in out.stdout:
        raise Failure(f"--help: status {out.returncode}:\n{out.stdout}{out.stderr}")
    out = report(exe, "--version")
    if out.returncode != 0 or not re.fullmatch(r"sizeprobe-report \d+\.\d+\.\d+\n", out.stdout):
        raise Failure(f"--version: status {out.returncode}: {out.stdout!r}")
    target = os.path.join(work, "never")
    # Arguments (--out TARGET is put first where the case has none) and the
    # words the message must hold.
    for args, says in [((), "--out DIR is needed"), (("--bogus",), "unknown option --bogus"),
                       (("--out", ""), "--out: an empty folder name"), (("--dpi", "96,x"), "--dpi"),
                       (("--dpi", "96,,"), "--dpi: an empty item"), (("--dpi", "5000"), "--dpi"),
                       (("--programs", "2-9"), "--programs: no program 7"), (("--builds", "mac"), "--builds"),
                       (("--zoom", "4:1", "--programs", "1"), "--zoom"), (("--zoom", "1:x"), "--zoom"),
                       (("--frobnicate",), "unknown option --frobnicate"), (("stray",), "unexpected argument")]:
        full = list(args) if not args or args[0] in ("--bogus", "--out") else ["--out", target] + list(args)
        out = report(exe, *full)
        if out.returncode != 2 or says not in out.stderr or "usage:" not in out.stderr:
            raise Failure(f"{full}: status {out.returncode}, not 2 with a usage saying {says}:\n{out.stderr}")
    if os.path.exists(target):
        raise Failure("a refused command wrote its folder")


def exact(exe, *args):
    out = subprocess.run([exe, *args], capture_output=True, text=True)
    return out, [json.loads(l) for l in out.stdout.splitlines()] if out.returncode == 0 else []


def check_exact(exe):
    """sizeprobe-exact's command line, and its figures for lines whose truth
    is known from both builds."""
    for args, status, stream, says in [(("-h",), 0, "stdout", "usage: sizeprobe-exact"),
                                       (("--help",), 0, "stdout", "usage: sizeprobe-exact"),
                                       (("--version",), 0, "stdout", "sizeprobe-exact 1."),
                                       (("--programs", "99"), 2, "stderr", "bad value for --programs"),
                                       (("--programs", "1,1"), 2, "stderr", "bad value for --programs"),
                                       (("--bogus",), 2, "stderr", "unknown option --bogus"),
                                       # A face that nothing installed serves,
                                       # never a merely similar one.
                                       (("--face", "No Such Face"), 3, "stderr",
                                        'no installed font serves "No Such Face"')]:
        out = subprocess.run([exe, *args], capture_output=True, text=True)
        if out.returncode != status or says not in getattr(out, stream):
            raise Failure(f"sizeprobe-exact {args}: status {out.returncode} (want {status}), {stream}: "
                          f"{getattr(out, stream)[:300]}")
    # A write that fails has its own status and says so.
    with open("/dev/full", "w") as full:
        out = subprocess.run([exe, "--programs", "1"], stdout=full, stderr=subprocess.PIPE, text=True)
    if out.returncode != 4 or "cannot write the output" not in out.stderr:
        raise Failure(f"sizeprobe-exact into /dev/full: status {out.returncode}: {out.stderr}")
    out, listed = exact(exe, "--list")
    if [p["program_plan"] for p in listed] != list(range(1, 7)) or listed[4]["page"] != "WidthPage":
        raise Failure(f"sizeprobe-exact --list: {listed}")
    # 12.3 points at 144 dpi in device units: lfHeight -25, 25 pixels per
    # em, tmHeight 27, advance 387 (both builds draw these). 9 points wide
    # at 18 high, 101 dpi: 25 pixels per em, 7 wide where the natural
    # average is 14, and the hinted advances sum to 163 where the unhinted
    # ones, rounded, give less.
    _, lines = exact(exe, "--dpi", "144", "--width", "1200", "--height", "900", "--programs", "1,5")
    line = next(l for l in lines if l.get("program") == 1 and l.get("line") == 3)
    want = {"lf_height": -25, "ppem": 25, "ascent": 22, "descent": 5, "height": 25, "advance": 387}
    if any(line[k] != v for k, v in want.items()):
        raise Failure(f"Sizeprobe1 12.3 pt at 144 dpi: {line}")
    # The page's face by its substitute, and a family served as itself.
    for face, family in (("Times New Roman Bold", "Liberation Serif"), ("DejaVu Sans", "DejaVu Sans")):
        _, lines = exact(exe, "--face", face, "--programs", "1")
        if not lines or lines[0].get("family") != family:
            raise Failure(f"sizeprobe-exact --face {face}: {lines[:1]}, not {family}")
    _, lines = exact(exe, "--dpi", "101", "--width", "842", "--height", "631", "--programs", "5")
    line = next(l for l in lines if l.get("program") == 5 and l.get("line") == 2)
    if (line["ppem"], line["ave_width"], line["advance"]) != (25, 7, 163) or round(line["ideal_advance"]) >= 163:
        raise Failure(f"Sizeprobe5 Width: 9.0 at 101 dpi: {line}")
    print("sizeprobe-exact: its command line, and 25 pixels per em and hinted advances where both builds draw them")


def traces(render, row_device, program, dpi, work):
    d = row_device
    trace = os.path.join(work, f"t{program}-{dpi}.jsonl")
    subprocess.run([render, "--program", str(program), "--width", str(d["width"]), "--height", str(d["height"]),
                    "--dpi", str(dpi), "--physical-mm", "%dx%d" % tuple(d["mm"]), "--png",
                    os.path.join(work, "t.png"), "--trace", trace, "--ink-advance"], check=True)
    with open(trace) as f:
        return [e for e in map(json.loads, f) if e["op"] == "text"]


def check_small_report(exe, render, work):
    out_dir = os.path.join(work, "small")
    out = report(exe, "--out", out_dir, "--builds", "linux", "--dpi", "96,120", "--programs", "1-6", "--paper", "none",
                 "--zoom", "5:last", "--zoom", "1:0")
    with open(os.path.join(out_dir, "report.json")) as f:
        r = json.load(f)
    # Every line of the Linux build is the trace's, field for field, and its
    # drawn pen the ink's.
    checked = 0
    for dpi in (96, 120):
        for program in range(1, 7):
            rows = [x for x in r["rows"] if x["dpi"] == dpi and x["program"] == program]
            drawn = traces(render, r["devices"][str(dpi)], program, dpi, work)
            if len(rows) != len(drawn) or not rows:
                raise Failure(f"program {program} at {dpi} dpi: {len(rows)} rows, the trace has {len(drawn)} texts")
            for row, t in zip(rows, drawn):
                got = row["linux"]
                want = {"text": t["text"], "y": t["y"], "em": t["ppem"], "ascent": t["ascent"],
                        "descent": t["descent"], "internal_leading": t["internal_leading"],
                        "ave_width": t["ave_width"], "advance": t["advance"], "origin": t["origin"]}
                wrong = {k: (got.get(k), v) for k, v in want.items() if got.get(k) != v}
                # The pen the layer drew is where its ink shows it.
                if t.get("ink_advance") != t["advance"] or "ink_advance" in got:
                    wrong["ink_advance"] = (t.get("ink_advance"), t["advance"])
                if wrong:
                    raise Failure(f"program {program} at {dpi} dpi line {row['line']}: report, trace {wrong}")
                checked += 1
    # At these sizes the layer meets the rules: no line parts, status 0.
    parted = [(x["program"], x["dpi"], x["line"], x["parts"]) for x in r["rows"] if x["parts"]]
    if parted or out.returncode != 0 or r["exit"] != 0:
        raise Failure(f"status {out.returncode}; lines that part: {parted[:5]}\n{out.stderr}")
    for s in r["summary"]:
        if s["parts_linux"] != 0 or s["parts_wine"] is not None or s["lines"] != s["linux_drawn"]:
            raise Failure(f"summary row {s}")
    # The exact column's own figures for known lines at 96 dpi on 800 x 600
    # pixels, 212 x 159 mm: 12 points is 16 pixels; in twips the window is
    # 9014 units high (159 mm), so 160 tenths of a pixel are 2404 tenths of
    # a twip, lfHeight -240, an em of 15.98 pixels realised at 16 and stated
    # as 255 - 15 twips; the grid's 36 points are 48 pixels; 9 points wide
    # at 18 high is half the natural average of 14 pixels: 7.
    known = [((1, 0), {"ideal_em": 16.0, "lf_height": -16, "ppem": 16, "height": 16, "y": 0}),
             ((2, 0), {"lf_height": -240, "ppem": 16, "ascent": 14, "descent": 3, "height": 240}),
             ((4, 9), {"lf_height": -360, "ppem": 48, "height": 360, "y": 3240}),
             ((5, 2), {"lf_height": -24, "lf_width": 7, "ave_width": 7, "height": 24, "y": 48}),
             ((6, 5), {"lf_height": -16, "ppem": 96, "height": 16, "y": 40})]
    for (program, line), want in known:
        e = next(x for x in r["rows"] if (x["dpi"], x["program"], x["line"]) == (96, program, line))["exact"]
        wrong = {k: (e[k], v) for k, v in want.items() if e[k] != v}
        if wrong:
            raise Failure(f"the exact column of program {program} line {line} at 96 dpi: {wrong}")
    zooms = [z for z in r["zoom"] if z.get("linux")]
    if [(z["program"], z["line"]) for z in zooms] != [(5, 3), (1, 0)]:
        raise Failure(f"zooms: {r['zoom']}")
    for name in ["index.html", "report.json", "em-1.png", "height-2.png", "advance-5.png", "grid-4.png",
                 "em-6.png"] + [z["linux"] for z in zooms]:
        if not os.path.getsize(os.path.join(out_dir, name)):
            raise Failure(f"{name} is empty")
    # Thumbnails are never larger than their pictures.
    for pics in r["pictures"].values():
        for pic in pics.values():
            if os.path.getsize(os.path.join(out_dir, pic["thumb"])) > os.path.getsize(os.path.join(out_dir, pic["full"])):
                raise Failure(f"{pic['thumb']} is larger than {pic['full']}")
    print(f"small report: {checked} lines agree with the renderer's traces; status 0")
    return out_dir


def check_width_page(exe, work):
    """The exact column's advance is the Linux build's on every line of the
    width page at every resolution (the glyphs' hinted advances at the
    stretched size), and the unhinted sum, rounded, would not be."""
    out_dir = os.path.join(work, "width")
    out = report(exe, "--out", out_dir, "--builds", "linux", "--programs", "5", "--zoom", "5:0")
    with open(os.path.join(out_dir, "report.json")) as f:
        r = json.load(f)
    rows = [x for x in r["rows"] if x["program"] == 5]
    wrong = [(x["dpi"], x["line"], x["exact"]["advance"], x["linux"]["advance"]) for x in rows
             if x["exact"]["advance"] != x["linux"]["advance"]]
    hinted = [x for x in rows if abs(x["exact"]["advance"] - x["exact"]["ideal_advance"]) >= 3]
    if out.returncode != 0 or len(rows) != 32 or wrong or not hinted:
        raise Failure(f"the width page: status {out.returncode}, {len(rows)} lines, advances that differ {wrong}")
    print(f"the width page: the column's advance is the Linux build's on all {len(rows)} lines")


def check_from_json(exe, out_dir, work):
    again = os.path.join(work, "again")
    out = report(exe, "--from-json", os.path.join(out_dir, "report.json"), "--out", again,
                 "--fail-on", "linux")
    if out.returncode != 0:
        raise Failure(f"--from-json: status {out.returncode}: {out.stderr}")
    with open(os.path.join(out_dir, "report.json")) as f:
        first = json.load(f)
    with open(os.path.join(again, "report.json")) as f:
        second = json.load(f)
    if first["rows"] != second["rows"] or first["summary"] != second["summary"]:
        raise Failure("the report drawn again from its JSON has other rows")
    for pics in second["pictures"].values():
        for pic in pics.values():
            if not os.path.exists(os.path.join(again, pic["thumb"])):
                raise Failure(f"--from-json into another folder lacks {pic['thumb']}")
    print("--from-json: the same rows and pictures, drawn again without a build")


def check_full_disk(exe, work):
    """A report into a folder on a full file system: status 2, the reason,
    and no picture half written."""
    full = os.path.join(work, "full")
    os.makedirs(full)
    script = ('mount -t tmpfs -o size=400k tmpfs "$1" && shift && "$@"; s=$?; '
              'ls -la "$0" > "$0.list" 2>&1 || true; exit $s')
    # Root mounts in a namespace of its own directly (a chroot refuses the
    # user namespace that -r asks for); anyone else through a user namespace.
    unshare = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-rm"]
    probe = subprocess.run([*unshare, "true"], capture_output=True)
    if probe.returncode != 0:
        print("no user namespace to mount a small file system in: the full disk was not tried")
        return
    out = subprocess.run([*unshare, "sh", "-c", script.replace('"$0"', '"$FULL"'), full, full, exe,
                          "--out", full, "--builds", "linux", "--dpi", "300", "--programs", "1,2"],
                         capture_output=True, text=True, timeout=120, env=dict(os.environ, FULL=full))
    listing = open(full + ".list").read() if os.path.exists(full + ".list") else ""
    if out.returncode != 2 or "cannot write" not in out.stderr or "Traceback" in out.stderr:
        raise Failure(f"a full disk: status {out.returncode}:\n{out.stderr[-1500:]}")
    if ".part" in listing:
        raise Failure(f"a full disk left a partial file:\n{listing}")
    print(f"a full disk: status 2, {out.stderr.strip().splitlines()[-1]}")


def check_unknown_face(exe, work):
    out_dir = os.path.join(work, "noface")
    out = report(exe, "--out", out_dir, "--builds", "linux", "--face", "No Such Face", "--dpi", "96",
                 "--programs", "1", "--paper", "none")
    if out.returncode != 3 or 'no installed font serves "No Such Face"' not in out.stderr:
        raise Failure(f"--face No Such Face: status {out.returncode}, not 3 with the reason: {out.stderr}")
    print("an unknown --face: status 3, named")


def check_missing_build(exe, work):
    out_dir = os.path.join(work, "missing")
    # "both", as the help words it, asks for the two builds.
    out = report(exe, "--out", out_dir, "--builds", "both", "--windows-build", os.path.join(work, "none"),
                 "--dpi", "96", "--programs", "4")
    with open(os.path.join(out_dir, "report.json")) as f:
        r = json.load(f)
    with open(os.path.join(out_dir, "index.html")) as f:
        page = f.read()
    if out.returncode != 3 or r["builds"] != ["linux"] or "Missing: wine" not in page or "no Windows build" not in page:
        raise Failure(f"a Windows build asked for and absent: status {out.returncode}, builds {r['builds']}")
    if not all(x["linux"] for x in r["rows"]) or any(x["wine"] for x in r["rows"]):
        raise Failure("the report without Wine lacks the Linux build's lines or has Wine's")
    print("a missing Windows build: status 3, said on the page, the Linux build reported")


# Loads the report in a frame of the given width, asks the lookup for
# Sizeprobe1 at 12.3 points at 120 dpi, and writes what it finds into the
# page, which chromium prints (--dump-dom) once the frame has loaded.
PROBE = """<!DOCTYPE html><html><body><iframe id="r" src="index.html" style="width:WIDTHpx;height:900px"></iframe>
<pre id="result">pending</pre><script>
document.getElementById("r").addEventListener("load", function () {
  var w = this.contentWindow, d = this.contentDocument, imgs = d.images, lazy = 0, noalt = 0;
  for (var i = 0; i < imgs.length; i++) {
    if (imgs[i].getAttribute("loading") === "lazy") lazy++;
    if (!(imgs[i].getAttribute("alt") || "").trim()) noalt++;
  }
  var f = d.getElementById("lookup-form");
  f.program.value = "1"; f.program.dispatchEvent(new Event("change"));
  f.line.value = "3"; f.line.dispatchEvent(new Event("change"));
  f.dpi.value = "120"; f.dpi.dispatchEvent(new Event("change"));
  var tables = d.querySelectorAll("table"), captions = d.querySelectorAll("table > caption").length;
  var scoped = d.querySelectorAll("th[scope]").length, ths = d.querySelectorAll("th").length;
  var summary = d.querySelector("table.summary");
  // The widest table: whether it needs scrolling sideways, and where its
  // row labels stand once its box is scrolled to the far right.
  var boxes = d.querySelectorAll("div.scroll"), widest = null;
  function wide(box) { var t = box.querySelector("table"); return t ? t.scrollWidth : 0; }
  for (var b = 0; b < boxes.length; b++) if (!widest || wide(boxes[b]) > wide(widest)) widest = boxes[b];
  var beyond = widest.scrollWidth - widest.clientWidth;
  widest.scrollLeft = widest.scrollWidth;
  var label = widest.querySelector("tbody th[scope=row]");
  var stuck = label ? Math.round(label.getBoundingClientRect().left - widest.getBoundingClientRect().left) : -1;
  document.getElementById("result").textContent = "RESULT images=" + imgs.length + " lazy=" + lazy +
    " noalt=" + noalt + " lang=" + d.documentElement.lang + " charsets=" + d.querySelectorAll("meta[charset]").length +
    " viewport=" + (d.querySelector("meta[name=viewport]") ? 1 : 0) + " tables=" + tables.length +
    " captions=" + captions + " unscoped=" + (ths - scoped) + " toc=" + d.querySelectorAll("nav.toc a").length +
    " anchors=" + d.querySelectorAll("[id^=p1-]").length + " overflow=" + (d.documentElement.scrollWidth - w.innerWidth) +
    " cells=" + (summary ? summary.querySelectorAll("td[data-program]").length : 0) +
    " beyond=" + beyond + " stuck=" + stuck + " widest=" + widest.querySelector("caption").textContent.replace(/\s+/g, "_") +
    " answer=" + d.getElementById("answer").textContent.replace(/\\s+/g, " ") + " END";
});
</script></body></html>"""


def check_browser(chromium, out_dir, work):
    if not chromium:
        print("no chromium: the page was not opened")
        return
    for width in (1280, 390):
        probe = os.path.join(out_dir, "probe.html")
        with open(probe, "w") as f:
            f.write(PROBE.replace("WIDTH", str(width)))
        profile = tempfile.mkdtemp(prefix="report-chromium-", dir=work)
        cmd = [chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}",
               "--allow-file-access-from-files", "--virtual-time-budget=15000", "--dump-dom", "file://" + probe]
        if os.geteuid() == 0:
            cmd.insert(1, "--no-sandbox")  # chromium's sandbox refuses to run as root
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
        m = re.search(r"RESULT (.*?) answer=(.*?) END", out.stdout, re.S)
        if not m:
            raise Failure(f"chromium gave no result (status {out.returncode}):\n{out.stdout[-2000:]}{out.stderr[-2000:]}")
        got = dict(kv.split("=", 1) for kv in m.group(1).split())
        answer = html.unescape(m.group(2))
        # 12 page pictures, 9 plots, 2 zooms; every picture lazy and with alt text.
        want = {"images": "23", "lazy": "23", "noalt": "0", "lang": "en", "charsets": "1", "viewport": "1",
                "unscoped": "0", "cells": "12"}
        wrong = {k: (got.get(k), v) for k, v in want.items() if got.get(k) != v}
        # The page is never wider than its window: wide tables scroll in their own box.
        if wrong or got["tables"] != got["captions"] or int(got["toc"]) < 10 or got["anchors"] != "2" or \
                int(got["overflow"]) > 0:
            raise Failure(f"in chromium at {width} px: {wrong} {got}")
        # At 1280 the widest table needs no scrolling sideways; at any width
        # its row labels stay in view when its box is scrolled.
        if (width >= 1280 and int(got["beyond"]) > 0) or abs(int(got["stuck"])) > 1:
            raise Failure(f"in chromium at {width} px the widest table ({got['widest']}) reaches {got['beyond']} px "
                          f"past its box; its row labels stand {got['stuck']} px from its left edge")
        # 12.3 points at 120 dpi: an ideal em of 20.50, drawn at 21 (the rule's nearest).
        if "Sizeprobe1, 12.3 pt at 120 dpi" not in answer or "20.5" not in answer or "21" not in answer:
            raise Failure(f"the lookup at {width} px answered: {answer[:400]}")
        print(f"in chromium at {width} px: {got['images']} lazy pictures with alt text, {got['tables']} captioned "
              f"tables, nothing wider than the screen, the widest table ({got['widest']}) {got['beyond']} px past "
              f"its box with its row labels in view, the lookup answers")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", required=True)
    ap.add_argument("--render", required=True)
    ap.add_argument("--chromium", default="")
    ap.add_argument("--exact", required=True)
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="report-test-")
    try:
        check_usage(a.report, work)
        check_exact(a.exact)
        out_dir = check_small_report(a.report, a.render, work)
        check_from_json(a.report, out_dir, work)
        check_width_page(a.report, work)
        check_browser(a.chromium, out_dir, work)
        check_full_disk(a.report, work)
        check_missing_build(a.report, work)
        check_unknown_face(a.report, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    run_main(main)
