#!/usr/bin/python3
"""The size report's paper: a small report (two programs, the Linux build at
300 and at 600 x 300 dpi) printed on the report's own print server while
CUPS_SERVER and the profile point somewhere the report must never use; the
job read back agrees with the layer's trace and with the printed lines'
known figures; --paper's refusals; the job reader on a PostScript job whose
font carries no Unicode text; and the page in headless chromium with every
picture loaded."""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "sizeprobe-report"))
from xsession import SKIP, Failure, run_main  # noqa: E402
from sizeprobe_report import paper_job  # noqa: E402


def check_usage(exe, work):
    for bad, says in [("300,", "an empty item"), ("300x", "not a resolution"), ("50", "not a resolution"),
                      ("600x300x2", "not a resolution")]:
        out = subprocess.run([exe, "--out", work, "--paper", bad], capture_output=True, text=True, timeout=60)
        if out.returncode != 2 or "--paper" not in out.stderr or says not in out.stderr:
            raise Failure(f"--paper {bad}: status {out.returncode}: {out.stderr}")
    print("--paper: bad lists refused with status 2")


def check_reader(work):
    """A PostScript job drawn in a font whose glyphs have no Unicode names:
    two texts, matched by place and size alone."""
    ps = os.path.join(work, "nounicode.ps")
    with open(ps, "w") as f:
        f.write("""%!PS-Adobe-3.0
/F 10 dict def F begin /FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def /FontBBox [0 0 1000 1000] def
/Encoding 256 array def 0 1 255 {Encoding exch /g1 put} for /CharProcs 1 dict def CharProcs /g1 {} put
/BuildChar {pop 600 0 0 0 500 700 setcachedevice 0 0 moveto 500 0 rlineto 0 700 rlineto closepath fill} def end
/Q F definefont pop
<< /PageSize [612 792] >> setpagedevice
/Q findfont 12 scalefont setfont 18 700 moveto (\\001\\002\\003) show
/Q findfont 24 scalefont setfont 90 600 moveto (\\004\\005) show
showpage
""")
    texts = paper_job.texts(ps)
    if len(texts) != 2:
        raise Failure(f"the PostScript job read as {texts}")
    a, b = (paper_job.in_dots(t, 600, 600, 18, 36) for t in texts)
    want = [(a["em"], 100.0), (a["x"], 0.0), (a["baseline"], 56 * 600 / 72), (b["em"], 200.0), (b["x"], 600.0),
            (b["baseline"], 156 * 600 / 72)]
    if any(abs(got - w) > 0.01 for got, w in want):
        raise Failure(f"the PostScript job's texts in dots: {a}, {b}")
    print("job reader: a PostScript job without Unicode text read by place and size")


def check_small_paper(exe, work):
    out_dir = os.path.join(work, "paper")
    # A server and a profile the report must not use: printing through
    # either would fail or print elsewhere.
    home = os.path.join(work, "home")
    os.makedirs(os.path.join(home, ".config"))
    with open(os.path.join(home, ".config", "win.ini"), "w") as f:
        f.write("[windows]\ndevice=not-the-report-s,CUPS,nowhere:\n")
    env = dict(os.environ, CUPS_SERVER="127.0.0.1:9", HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    env.pop("SIZEPROBE_WIN_INI", None)
    out = subprocess.run([exe, "--out", out_dir, "--builds", "linux", "--dpi", "96", "--programs", "1,2",
                          "--paper", "300,600x300"], capture_output=True, text=True, timeout=240, env=env)
    with open(os.path.join(out_dir, "report.json")) as f:
        r = json.load(f)
    paper = r["paper"]
    if out.returncode != 0 or paper["missing"] or paper["resolutions"] != ["300", "600x300"]:
        raise Failure(f"status {out.returncode}, paper missing {paper['missing']}\n{out.stderr}")
    # The job agrees with the trace, every line.
    for k in ("300", "600x300"):
        for program in ("1", "2"):
            if paper["agreement"][k][program] != []:
                raise Failure(f"program {program} at {k}: the job and the trace part: {paper['agreement'][k][program]}")
    rows = {(x["paper"], x["program"], x["line"]): x for x in r["paper_rows"]}
    if len(rows) != 2 * 2 * 21:
        raise Failure(f"{len(rows)} paper rows")
    for (k, program, line), row in rows.items():
        v, e = row["linux"], row["exact"]
        if v is None or v["text"] != e["text"] or row["parts"]:
            raise Failure(f"{k} program {program} line {line}: {v} against {e['text']}, parts {row['parts']}")
        # The size the job states is the em the trace realised, at the
        # printer's resolution; across it is twice that at 600 x 300 (on the
        # twips page, whose units are the paper's whole millimetres, nearly).
        if abs(v["size_pt"] * 300 / 72 - v["trace_em"]) > 0.01:
            raise Failure(f"{k} program {program} line {line}: {v['size_pt']} pt is not {v['trace_em']} dots")
        across = 2 if k == "600x300" else 1
        if abs(v["em_x_dots"] - across * v["em_dots"]) > (0.01 if program == 1 else 0.005 * v["em_x_dots"]):
            raise Failure(f"{k} program {program} line {line}: em across {v['em_x_dots']}, down {v['em_dots']}")
    # Known lines: 12.0 points at 300 dpi is 50 dots, 12.3 is 51.25 rounded
    # to 51; on the device-unit sweep each baseline stands its ascent below
    # the line's place, the stated heights of the lines above it.
    for key, em in [(("300", 1, 0), 50), (("300", 1, 3), 51), (("600x300", 1, 3), 51), (("300", 2, 3), 51)]:
        if rows[key]["linux"]["em"] != em or rows[key]["exact"]["ppem"] != em:
            raise Failure(f"{key}: printed {rows[key]['linux']['em']}, exact {rows[key]['exact']['ppem']}, not {em}")
    for k in ("300", "600x300"):
        for i in range(21):
            row = rows[(k, 1, i)]
            want = row["exact"]["y"] + row["exact"]["ascent"]
            if abs(row["linux"]["baseline_dots"] - want) > 0.05:
                raise Failure(f"{k} line {i}: the job's baseline at {row['linux']['baseline_dots']} dots, not {want}")
    dev = paper["devices"]["600x300"]
    if dev["dpi"] != [600, 300] or dev["horzres"] != 4800 or dev["vertres"] != 3000:
        raise Failure(f"the 600 x 300 printer: {dev}")
    if [s["parts_linux"] for s in r["paper_summary"]] != [0, 0, 0, 0]:
        raise Failure(f"paper summary {r['paper_summary']}")
    for name in ["paper-em-1.png", "paper-em-2.png"] + [p[k] for pics in paper["pictures"].values()
                                                        for p in pics.values() for k in ("full", "thumb")]:
        if not os.path.getsize(os.path.join(out_dir, name)):
            raise Failure(f"{name} is empty")
    if len(paper["pictures"]) != 4:
        raise Failure(f"printed pictures: {sorted(paper['pictures'])}")
    print(f"small paper report: {len(rows)} printed lines agree with the traces and the exact column; "
          "the user's server and profile untouched")
    return out_dir


PROBE = """<!DOCTYPE html><html><body><iframe id="r" src="index.html" style="width:1280px;height:900px"></iframe>
<pre id="result">pending</pre><script>
var frame = document.getElementById("r");
frame.addEventListener("load", function () {
  var d = frame.contentDocument, imgs = d.images, i;
  for (i = 0; i < imgs.length; i++) imgs[i].loading = "eager";
  setTimeout(function () {
    var broken = 0;
    for (i = 0; i < imgs.length; i++) if (!imgs[i].complete || !imgs[i].naturalWidth) broken++;
    var f = d.getElementById("lookup-form");
    f.program.value = "1"; f.program.dispatchEvent(new Event("change"));
    f.line.value = "3"; f.line.dispatchEvent(new Event("change"));
    document.getElementById("result").textContent = "RESULT images=" + imgs.length + " broken=" + broken +
      " paper=" + d.querySelectorAll("td[data-paper]").length + " answer=" +
      d.getElementById("answer").textContent.replace(/\\s+/g, " ") + " END";
  }, 3000);
});
</script></body></html>"""


def check_browser(chromium, out_dir, work):
    if not chromium:
        print("no chromium: the page was not opened")
        return
    probe = os.path.join(out_dir, "probe.html")
    with open(probe, "w") as f:
        f.write(PROBE)
    cmd = [chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", f"--user-data-dir={tempfile.mkdtemp(dir=work)}",
           "--allow-file-access-from-files", "--virtual-time-budget=20000", "--dump-dom", "file://" + probe]
    if os.geteuid() == 0:
        cmd.insert(1, "--no-sandbox")
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    m = re.search(r"RESULT images=(\d+) broken=(\d+) paper=(\d+) answer=(.*?) END", out.stdout, re.S)
    if not m:
        raise Failure(f"chromium gave no result (status {out.returncode}):\n{out.stdout[-1500:]}{out.stderr[-1500:]}")
    images, broken, cells, answer = int(m.group(1)), int(m.group(2)), int(m.group(3)), m.group(4)
    # 2 screen pages, 4 screen plots, 2 paper plots, 2 zooms, 4 printed pages.
    if images != 14 or broken or cells != 4:
        raise Failure(f"in chromium: {images} pictures, {broken} not loaded, {cells} paper cells")
    if "On paper" not in answer or "600x300 dpi" not in answer or "51.25" not in answer:
        raise Failure(f"the lookup's paper answer: {answer[:600]}")
    print(f"in chromium: {images} pictures all loaded, paper in the summary and the lookup")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", required=True)
    ap.add_argument("--chromium", default="")
    a = ap.parse_args()
    for tool in ("cupsd", "gs"):
        if not shutil.which(tool, path=os.environ.get("PATH", "") + ":/usr/sbin"):
            print(f"no {tool}: skipped")
            return SKIP
    work = tempfile.mkdtemp(prefix="paper-test-")
    try:
        check_usage(a.report, work)
        check_reader(work)
        out_dir = check_small_paper(a.report, work)
        check_browser(a.chromium, out_dir, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    run_main(main)
