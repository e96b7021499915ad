#!/usr/bin/python3
"""sizeprobe-report: one page that shows, for every line of the test pages
at every resolution and in both builds, the size asked, the size drawn, the
exact size the rounding rules give, and where and why they part.

The Linux build is sizeprobe-render (its trace has each text's realised
metrics); the Windows build is SizeprobeLines.exe in one Wine session, a
virtual desktop of the page's size a resolution; the exact column is
sizeprobe-exact, which computes each line from the page's plan,
CreateDeciPointFont's arithmetic and the face's tables without the platform
layer. Writes DIR/report.json (what was collected; --from-json draws the
page again from it), DIR/index.html, the plots as PNG and SVG and the pages'
pictures beside them."""
import glob
import json
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# The source tree and the modules' folder when this copy was made by the
# build; the installed copy finds its modules in ../share/sizeprobe.
SOURCE_DIR = "@SP_SOURCE_DIR@"
MODULES = "@SP_REPORT_MODULES@"
if SOURCE_DIR.startswith("@"):
    SOURCE_DIR = ""
if MODULES.startswith("@") or not MODULES:
    MODULES = os.path.join(HERE, "..", "share", "sizeprobe", "report")
    if not os.path.isdir(os.path.join(MODULES, "sizeprobe_report")):
        MODULES = HERE  # run from the source tree as it stands
sys.path.insert(0, MODULES)

from sizeprobe_report import collect, compare, options, page, plot  # noqa: E402
from sizeprobe_report.options import EXIT_MISSING, EXIT_OK, EXIT_PARTS, EXIT_USAGE, Usage  # noqa: E402

# Where an installed report finds the packaged Windows build.
INSTALLED_WINDOWS = [os.path.normpath(os.path.join(HERE, "..", "lib", "sizeprobe-windows")),
                     "/usr/lib/sizeprobe-windows"]
DESCRIPTION = __doc__.split("\n\n")[0]


class WriteFailed(Exception):
    pass


def write_json(path, data):
    with open(path + ".part", "w") as f:
        json.dump(data, f, indent=1)
    os.replace(path + ".part", path)


def copy_pictures(report, src, out):
    """A report drawn into another folder takes its pictures along."""
    if os.path.realpath(src) == os.path.realpath(out):
        return
    names = [p[k] for pics in report["pictures"].values() for p in pics.values() for k in ("full", "thumb")]
    names += [z[b] for z in report.get("zoom", []) for b in ("linux", "wine") if z.get(b)]
    for name in names:
        if os.path.exists(os.path.join(src, name)):
            shutil.copyfile(os.path.join(src, name), os.path.join(out, name + ".part"))
            os.replace(os.path.join(out, name + ".part"), os.path.join(out, name))


def finish(report, out, fail_on):
    """Compares, plots and writes the page; returns the exit status."""
    rows, summary = compare.build_rows(report)
    report["rows"], report["summary"] = rows, summary
    report["plots"] = plot.make_plots(report, rows, out)
    linux_parts = sum(s["parts_linux"] or 0 for s in summary)
    wine_parts = sum(s["parts_wine"] or 0 for s in summary)
    if any(m.get("asked") for m in report["missing"]):
        status = EXIT_MISSING
    elif linux_parts or (fail_on == "wine" and wine_parts):
        status = EXIT_PARTS
    else:
        status = EXIT_OK
    report["exit"] = status
    report["page_inches"] = "8.33 × 6.25"
    page.write_page(report, out)
    write_json(os.path.join(out, "report.json"), report)
    report["_parts"] = (linux_parts, wine_parts)
    return status


def main(argv):
    started = time.monotonic()
    tools = collect.Tools(HERE, SOURCE_DIR, INSTALLED_WINDOWS)
    table_cache = {}

    def table_numbers():
        if "t" not in table_cache:
            table_cache["t"] = collect.program_table(tools)
        return sorted(table_cache["t"])

    try:
        for name in ("sizeprobe-render", "sizeprobe-exact"):
            if not tools.tool(name):
                print(f"sizeprobe-report: {name} is not beside the report nor on PATH", file=sys.stderr)
                return EXIT_MISSING
        a = options.parse_args(argv, DESCRIPTION, table_numbers)
    except Usage as e:
        print(f"sizeprobe-report: {e}", file=sys.stderr)
        options.make_parser(DESCRIPTION).print_usage(sys.stderr)
        return EXIT_USAGE
    except collect.Failed as e:
        print(f"sizeprobe-report: {e}", file=sys.stderr)
        return EXIT_MISSING
    except SystemExit as e:  # --help
        return EXIT_OK if e.code in (0, None) else EXIT_USAGE
    if a.version:
        print(f"sizeprobe-report {options.VERSION}")
        return EXIT_OK
    a.version_text = options.VERSION
    out = os.path.abspath(a.out)
    try:
        os.makedirs(out, exist_ok=True)
        tempfile.NamedTemporaryFile(dir=out, prefix=".write-check-").close()
    except OSError as e:
        print(f"sizeprobe-report: cannot write into {out}: {e.strerror}", file=sys.stderr)
        return EXIT_USAGE
    try:
        if a.from_json:
            try:
                with open(a.from_json) as f:
                    report = json.load(f)
                for key in ("exact", "drawn", "programs", "resolutions", "missing"):
                    report[key]
            except (OSError, ValueError, KeyError) as e:
                print(f"sizeprobe-report: {a.from_json} is no report.json: {e}", file=sys.stderr)
                return EXIT_USAGE
            copy_pictures(report, os.path.dirname(os.path.abspath(a.from_json)), out)
        else:
            try:
                report = collect.collect(a, tools, out, table_numbers and table_cache["t"])
            except collect.Failed as e:  # no exact column (the face is not found): nothing to compare with
                print(f"sizeprobe-report: {e}", file=sys.stderr)
                return EXIT_MISSING
        report["seconds"] = round(time.monotonic() - started, 2) if not a.from_json else report.get("seconds", 0)
        status = finish(report, out, a.fail_on)
    except OSError as e:
        for part in glob.glob(os.path.join(out, "*.part")):
            os.unlink(part)
        where = f" {e.filename}" if e.filename else ""
        print(f"sizeprobe-report: cannot write the report{where}: {e.strerror or e}", file=sys.stderr)
        return EXIT_USAGE
    linux_parts, wine_parts = report.pop("_parts")
    print(f"sizeprobe-report: {os.path.join(out, 'index.html')} ({len(report['rows'])} lines a build; Linux parts "
          f"on {linux_parts}, Wine on {wine_parts}; {time.monotonic() - started:.1f} s)")
    for m in report["missing"]:
        print(f"sizeprobe-report: missing {m['build']}" + (f" at {m['dpi']} dpi" if m.get("dpi") else "") +
              f": {m['why']}", file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
