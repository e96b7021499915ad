"""The command line: options, their checks and the exit statuses."""
import argparse
import os

from . import paper

EXIT_OK, EXIT_PARTS, EXIT_USAGE, EXIT_MISSING = 0, 1, 2, 3
VERSION = "1.0.0"
DEFAULT_DPI = [72, 96, 101, 120, 144, 192, 300, 600]

EPILOG = """exit status: 0 when every build agrees with the exact column; 1 when
the Linux build parts from it anywhere (with --fail-on wine, Wine's parting
counts too); 2 on a usage error or when the report cannot be written; 3 when
--builds names a build that cannot run, or the face is not found (the report
still has what the others gave, and says what is missing and how to get it).
By default both builds are drawn where they can run: the Windows build is
SizeprobeLines.exe under Wine, found in --windows-build, else build-win/bin
of the source tree or the working folder, else the sizeprobe-windows
package's folder; on amd64 it needs wine32:i386."""


class Usage(Exception):
    pass


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        raise Usage(message)


def make_parser(description):
    ap = _Parser(prog="sizeprobe-report", description=description, epilog=EPILOG,
                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", metavar="DIR", help="the folder the report is written into")
    ap.add_argument("--from-json", metavar="FILE",
                    help="draw the page again from a report.json, running no build (--out defaults to its folder)")
    ap.add_argument("--dpi", default=",".join(map(str, DEFAULT_DPI)), metavar="LIST",
                    help="the resolutions, comma-separated (default %(default)s)")
    ap.add_argument("--paper", default=None, metavar="LIST",
                    help="printer resolutions to print every program at, comma-separated, D or XxY, or none "
                         "(default 300,600 where cupsd and Ghostscript are installed, else none)")
    ap.add_argument("--programs", default=None, metavar="LIST",
                    help="programs of the table, e.g. 1-3,5 (default every program)")
    ap.add_argument("--builds", default=None, metavar="LIST",
                    help="linux, wine or both, or a list such as linux,wine (default: both, where they can run)")
    ap.add_argument("--windows-build", default=None, metavar="DIR", help="where SizeprobeLines.exe is")
    ap.add_argument("--wine-prefix", default=None, metavar="P",
                    help="the Wine prefix (default $XDG_CACHE_HOME/sizeprobe/wine-prefix, made on first use)")
    ap.add_argument("--face", default="Times New Roman Bold", metavar="NAME",
                    help="the face the pages draw in (default %(default)s)")
    ap.add_argument("--zoom", action="append", default=None, metavar="PROGRAM:LINE",
                    help="magnify a line (from 0; 'first' and 'last' work), repeatable "
                         "(default the first program's first and last line, at 96 dpi or the first resolution)")
    ap.add_argument("--fail-on", default="linux", choices=["linux", "wine"],
                    help="wine: Wine's parting also makes the exit status 1")
    ap.add_argument("--lock-wait", default=30.0, type=float, metavar="SECONDS",
                    help="how long to wait for another report using the same --out or Wine prefix "
                         "(default %(default)g)")
    ap.add_argument("--version", action="store_true", help="print the version and exit")
    return ap


def parse_list(option, text, parse):
    items = text.split(",")
    if any(not i.strip() for i in items):
        raise Usage(f"{option}: an empty item in {text!r}")
    try:
        return [parse(i.strip()) for i in items]
    except ValueError:
        raise Usage(f"{option}: not a list of numbers: {text!r}")


def parse_programs(text, table):
    """'1-3,5' over the table's numbers."""
    out = set()
    for part in parse_list("--programs", text, str):
        try:
            low, _, high = part.partition("-")
            low, high = int(low), int(high or low)
        except ValueError:
            raise Usage(f"--programs: not a list of numbers and ranges: {text!r}")
        if low > high:
            raise Usage(f"--programs: {part} is an empty range")
        wanted = set(range(low, high + 1))
        unknown = sorted(wanted - set(table))
        if unknown:
            raise Usage(f"--programs: no program {unknown[0]} in the table (it has {', '.join(map(str, table))})")
        out |= wanted
    return sorted(out)


def parse_args(argv, description, table_of):
    """The checked options; `table_of()` gives the table's program numbers
    (asked only when they are needed)."""
    ap = make_parser(description)
    a, extra = ap.parse_known_args(argv)
    if extra:
        first = extra[0]
        raise Usage(f"unknown option {first}" if first.startswith("-") else f"unexpected argument {first!r}")
    if a.version:
        return a
    if not 0 <= a.lock_wait <= 3600:
        raise Usage("--lock-wait: from 0 to 3600 seconds")
    if a.out is not None and not a.out.strip():
        raise Usage("--out: an empty folder name")
    if a.from_json is not None:
        if not a.from_json.strip():
            raise Usage("--from-json: an empty file name")
        if a.out is None:
            a.out = os.path.dirname(os.path.abspath(a.from_json))
        return a
    if a.out is None:
        raise Usage("--out DIR is needed")
    a.dpi_list = sorted(set(parse_list("--dpi", a.dpi, int)))
    if any(d < 30 or d > 1200 for d in a.dpi_list):
        raise Usage("--dpi: resolutions from 30 to 1200")
    a.paper_why_none = None
    if a.paper is None:
        why = paper.default_reason()
        a.paper_list = [] if why else [(300, 300), (600, 600)]
        a.paper_why_none = why and f"nothing was printed: {why}"
    else:
        try:
            a.paper_list = paper.parse_paper(a.paper)
        except ValueError as e:
            raise Usage(f"--paper: {e}")
        if not a.paper_list:
            a.paper_why_none = "nothing was printed: --paper none"
    table = table_of()
    a.program_list = parse_programs(a.programs, table) if a.programs is not None else sorted(table)
    if a.builds is None:
        a.build_list, a.builds_given = ["linux", "wine"], False
    else:
        a.build_list = [b.strip() for b in a.builds.split(",")]
        a.builds_given = True
        # "both" is the pair, as the help words it; a list may name each.
        a.build_list = [n for b in a.build_list for n in (("linux", "wine") if b == "both" else (b,))]
        if any(b not in ("linux", "wine") for b in a.build_list):
            raise Usage(f"--builds: linux, wine or both, not {a.builds!r}")
        a.build_list = sorted(set(a.build_list))
    a.zoom_list = []
    first = a.program_list[0]
    for z in a.zoom or [f"{first}:first", f"{first}:last"]:
        program, _, line = z.partition(":")
        try:
            number = int(program)
            line = line if line in ("first", "last") else int(line)
        except ValueError:
            raise Usage(f"--zoom: PROGRAM:LINE, not {z!r}")
        if number not in a.program_list:
            raise Usage(f"--zoom {z}: program {number} is not among --programs")
        a.zoom_list.append((number, line))
    if not a.face.strip() or len(a.face) > 31:
        raise Usage("--face: a face name of 1 to 31 characters")
    return a
