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
try:
    import errno
    import json
    import os
    import shutil
    import sys
    import threading
    import time
except MemoryError:
    print("sizeprobe-report: memory ran out", file=__import__("sys").stderr)
    raise SystemExit(2)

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
# No bytecode beside the modules (an installed folder is not ours to write),
# in this process or its workers.
sys.dont_write_bytecode = True
os.environ["PYTHONDONTWRITEBYTECODE"] = "1"

try:
    from sizeprobe_report import collect, compare, lifetime, locks, options, out_folder, page, plot  # noqa: E402
    from sizeprobe_report import prefix_guard, wine  # noqa: E402
    from sizeprobe_report.options import EXIT_MISSING, EXIT_OK, EXIT_PARTS, EXIT_USAGE, Usage  # noqa: E402
except (MemoryError, OSError) as e:
    if isinstance(e, OSError) and e.errno != errno.ENOMEM:
        raise
    print("sizeprobe-report: memory ran out", file=sys.stderr)
    sys.exit(2)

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
    names += [p[k] for pics in (report.get("paper") or {}).get("pictures", {}).values() for p in pics.values()
              for k in ("full", "thumb")]
    names += [z[b] for z in report.get("zoom", []) for b in ("linux", "wine") if z.get(b)]
    for name in names:
        if os.path.exists(os.path.join(src, name)):
            shutil.copyfile(os.path.join(src, name), os.path.join(out, name + ".part"))
            os.replace(os.path.join(out, name + ".part"), os.path.join(out, name))


def status_of(report, fail_on):
    linux_parts = sum(s["parts_linux"] or 0 for s in report["summary"])
    wine_parts = sum(s["parts_wine"] or 0 for s in report["summary"])
    if any(m.get("asked") for m in report["missing"]):
        return EXIT_MISSING, linux_parts, wine_parts
    if linux_parts or (fail_on == "wine" and wine_parts):
        return EXIT_PARTS, linux_parts, wine_parts
    return EXIT_OK, linux_parts, wine_parts


def plots_in(workers, report, out):
    """The plots, a program a worker, started now; wait() gives them."""
    head = {"resolutions": report["resolutions"], "programs": report["programs"]}
    jobs = [workers.submit(plot.make_plots, head, [r for r in report["rows"] if r["program"] == p["program_plan"]],
                           out, [p["program_plan"]]) for p in report["programs"]]
    if report.get("paper_rows"):
        paper_head = dict(head, paper=report["paper"]["resolutions"])
        jobs.append(workers.submit(plot.make_paper_plots, paper_head, report["paper_rows"], out))
    return lambda: [f for job in jobs for f in job.result()]


def write_out(report, out, fail_on, started):
    report["exit"], linux_parts, wine_parts = status_of(report, fail_on)
    report["page_inches"] = "8.33 × 6.25"
    report["seconds"] = round(time.monotonic() - started, 2)
    page.write_page(report, out)
    write_json(os.path.join(out, "report.json"), report)
    return linux_parts, wine_parts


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
    lifetime.start()
    try:
        return run(a, tools, table_cache, os.path.abspath(a.out), started)
    finally:
        lifetime.finish()


def take_prefix(a, tools):
    """The Wine prefix checked and locked, where the Windows build is to run:
    (path, whether it is the report's own), or (None, None); Refused or
    Busy otherwise."""
    if a.from_json or "wine" not in a.build_list:
        return None, None
    if wine.missing_reason(os.path.join(tools.windows_build(a.windows_build), "SizeprobeLines.exe")):
        return None, None
    if a.wine_prefix:
        prefix = prefix_guard.given_prefix(os.path.abspath(a.wine_prefix))
        lock = locks.take(prefix, "the Wine prefix", a.lock_wait)
        own = False
    else:
        prefix = prefix_guard.own_prefix(os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"))
        lock = locks.take(os.path.dirname(prefix), "the report's Wine prefix folder", a.lock_wait)
        own = True
    lifetime.tell(fds=[lock], held=prefix)
    return prefix, own


def run(a, tools, table_cache, out, started):
    try:
        target = out_folder.OutFolder(out, a.lock_wait)
    except (locks.Busy, out_folder.NotReport) as e:
        print(f"sizeprobe-report: {e}", file=sys.stderr)
        return EXIT_USAGE
    except OSError as e:
        print(f"sizeprobe-report: cannot write into {out}: {e.strerror}", file=sys.stderr)
        return EXIT_USAGE
    try:
        a.prefix, a.prefix_own = take_prefix(a, tools)
    except (prefix_guard.Refused, locks.Busy) as e:
        print(f"sizeprobe-report: {e}", file=sys.stderr)
        target.discard()
        return EXIT_MISSING
    except OSError as e:
        print(f"sizeprobe-report: the Wine prefix: {e.filename}: {e.strerror}", file=sys.stderr)
        target.discard()
        return EXIT_MISSING
    work = target.work
    try:
        with collect.worker_pool(collect.cpus()) as workers:
            if a.from_json:
                try:
                    with open(a.from_json) as f:
                        report = json.load(f)
                    for key in ("exact", "drawn", "programs", "resolutions", "missing", "pictures", "zoom"):
                        report[key]
                except (OSError, ValueError, KeyError) as e:
                    print(f"sizeprobe-report: {a.from_json} is no report.json: {e}", file=sys.stderr)
                    target.discard()
                    return EXIT_USAGE
                copy_pictures(report, os.path.dirname(os.path.abspath(a.from_json)), work)
                report["rows"], report["summary"] = compare.build_rows(report)
                report["paper_rows"], report["paper_summary"] = compare.build_paper_rows(report)
                report["plots"] = plots_in(workers, report, work)()
            else:
                try:
                    report, pending = collect.collect(a, tools, work, table_cache["t"], workers)
                except collect.Failed as e:  # no exact column (the face is not found): nothing to compare with
                    print(f"sizeprobe-report: {e}", file=sys.stderr)
                    target.discard()
                    return EXIT_MISSING
                # The plots start while the last pictures are still being made.
                report["rows"], report["summary"] = compare.build_rows(report)
                report["paper_rows"], report["paper_summary"] = compare.build_paper_rows(report)
                wait_plots = plots_in(workers, report, work)
                collect.finish_pictures(a, tools, report, pending, work)
                report["plots"] = wait_plots()
            linux_parts, wine_parts = write_out(report, work, a.fail_on, started)
            status = report["exit"]
        target.commit()
    except OSError as e:
        target.discard()
        print(f"sizeprobe-report: cannot write the report into {out}: {e.strerror or e}", file=sys.stderr)
        return EXIT_USAGE
    except BaseException:
        target.discard()
        raise
    print(f"sizeprobe-report: {os.path.join(out, 'index.html')} ({len(report['rows'])} lines a build; Linux parts "
          f"on {linux_parts}, Wine on {wine_parts}; {time.monotonic() - started:.1f} s)")
    for m in report["missing"]:
        print(f"sizeprobe-report: missing {m['build']}" + (f" at {m['dpi']} dpi" if m.get("dpi") else "") +
              f": {m['why']}", file=sys.stderr)
    return status


def out_of_memory(e):
    """Whether `e` says that memory ran out: an allocation, a thread or a
    process that could not start, a worker that died."""
    from concurrent.futures.process import BrokenProcessPool
    return isinstance(e, (MemoryError, BrokenProcessPool)) or (
        isinstance(e, OSError) and e.errno in (errno.ENOMEM, errno.EAGAIN)) or (
        type(e) is RuntimeError and not e.__cause__ and "thread" in str(e))


def thread_failed(args):
    """A thread of the report's own or of the pool's that ran out of memory
    ends the report at once (the watchdog cleans up); the pool's would
    otherwise leave it waiting for ever."""
    if out_of_memory(args.exc_value):
        print("sizeprobe-report: memory ran out", file=sys.stderr)
        sys.stderr.flush()
        os._exit(EXIT_USAGE)
    threading.__excepthook__(args)


if __name__ == "__main__":
    threading.excepthook = thread_failed
    try:
        sys.exit(main(sys.argv[1:]))
    except KeyboardInterrupt:
        print("sizeprobe-report: interrupted", file=sys.stderr)
        sys.exit(130)
    except BaseException as e:
        if not out_of_memory(e):
            raise
        print("sizeprobe-report: memory ran out", file=sys.stderr)
        sys.exit(EXIT_USAGE)
