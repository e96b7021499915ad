#!/usr/bin/python3
"""sizeprobe-report on the Linux build: usage errors and --help; a small
report whose JSON agrees, line by line, with the renderer's own traces and
whose exact column the Linux build meets at these sizes; a Windows build
asked for and not there (status 3, the page says why); and the page opened
in headless chromium with every picture loaded and the summary shown."""
import argparse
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
    target = os.path.join(work, "never")
    for args, says in [((), "--out"), (("--dpi", "96,x"), "--dpi"), (("--dpi", "5000"), "--dpi"),
                       (("--programs", "2-9"), "--programs"), (("--builds", "mac"), "--builds"),
                       (("--zoom", "4:1", "--programs", "1"), "--zoom"), (("--zoom", "1:x"), "--zoom"),
                       (("--frobnicate",), "unrecognized")]:
        full = ["--out", target] + list(args) if args else []
        out = report(exe, *full)
        if out.returncode != 2 or says not in out.stderr or "usage:" not in out.stderr:
            raise Failure(f"{full}: status {out.returncode}, not 2 with a usage naming {says}:\n{out.stderr}")
    if os.path.exists(target):
        raise Failure("a refused command wrote its folder")


def traces(render, row_device, program, dpi, work):
    d = row_device
    trace = os.path.join(work, f"t{program}-{dpi}.jsonl")
    subprocess.run([render, "--program", str(program), "--width", str(d["width"]), "--height", str(d["height"]),
                    "--dpi", str(dpi), "--physical-mm", "%dx%d" % tuple(d["mm"]), "--png",
                    os.path.join(work, "t.png"), "--trace", trace], check=True)
    with open(trace) as f:
        return [e for e in map(json.loads, f) if e["op"] == "text"]


def check_small_report(exe, render, work):
    out_dir = os.path.join(work, "small")
    out = report(exe, "--out", out_dir, "--builds", "linux", "--dpi", "96,120", "--programs", "1-6",
                 "--zoom", "5:last", "--zoom", "1:0")
    with open(os.path.join(out_dir, "report.json")) as f:
        r = json.load(f)
    # Every line of the Linux build is the trace's, field for field.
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
    for name in ["index.html", "report.json", "sweep1.png", "sweep1.svg", "width.png", "width.svg", "grid.svg",
                 "transform.svg"] + [z["linux"] for z in zooms]:
        if not os.path.getsize(os.path.join(out_dir, name)):
            raise Failure(f"{name} is empty")
    print(f"small report: {checked} lines agree with the renderer's traces; status 0")
    return out_dir


def check_missing_build(exe, work):
    out_dir = os.path.join(work, "missing")
    out = report(exe, "--out", out_dir, "--builds", "linux,wine", "--windows-build", os.path.join(work, "none"),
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


# Loads the report in a frame and writes what it finds into the page, which
# chromium prints (--dump-dom) once the frame and its pictures have loaded.
PROBE = """<!DOCTYPE html><html><body><iframe id="r" src="index.html" style="width:1280px;height:900px"></iframe>
<pre id="result">pending</pre><script>
document.getElementById("r").addEventListener("load", function () {
  var d = this.contentDocument, imgs = d.images, loaded = 0, broken = [];
  for (var i = 0; i < imgs.length; i++) {
    if (imgs[i].complete && imgs[i].naturalWidth > 0) loaded++; else broken.push(imgs[i].getAttribute("src"));
  }
  var summary = d.querySelector("table.summary");
  var cells = summary ? summary.querySelectorAll("td[data-program]").length : 0;
  var shown = summary ? summary.getBoundingClientRect().height > 0 : false;
  document.getElementById("result").textContent = "RESULT images=" + imgs.length + " loaded=" + loaded +
    " summary-cells=" + cells + " shown=" + shown + " totals=" + (d.querySelector("p.totals") || {}).textContent +
    " broken=" + broken.join(",");
});
</script></body></html>"""


def check_browser(chromium, out_dir, work):
    if not chromium:
        print("no chromium: the page was not opened")
        return
    probe = os.path.join(out_dir, "probe.html")
    with open(probe, "w") as f:
        f.write(PROBE)
    profile = tempfile.mkdtemp(prefix="report-chromium-", dir=work)
    cmd = [chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}",
           "--allow-file-access-from-files", "--virtual-time-budget=15000", "--dump-dom", "file://" + probe]
    if os.geteuid() == 0:
        cmd.insert(1, "--no-sandbox")  # chromium's sandbox refuses to run as root
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    m = re.search(r"RESULT images=(\d+) loaded=(\d+) summary-cells=(\d+) shown=(\w+) totals=(.*?) broken=([^<]*)",
                  out.stdout)
    if not m:
        raise Failure(f"chromium gave no result (status {out.returncode}):\n{out.stdout[-2000:]}{out.stderr[-2000:]}")
    images, loaded, cells, shown = int(m.group(1)), int(m.group(2)), int(m.group(3)), m.group(4)
    # 12 page pictures (6 programs, 2 resolutions), 6 plots, 2 zooms.
    if images != 20 or loaded != images or cells != 12 or shown != "true" or "lines a build" not in m.group(5):
        raise Failure(f"in chromium: {m.group(0)}")
    print(f"in chromium: {loaded} of {images} pictures loaded, the summary shown ({cells} cells)")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", required=True)
    ap.add_argument("--render", required=True)
    ap.add_argument("--chromium", default="")
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="report-test-")
    try:
        check_usage(a.report, work)
        out_dir = check_small_report(a.report, a.render, work)
        check_browser(a.chromium, out_dir, work)
        check_missing_build(a.report, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    run_main(main)
