#!/usr/bin/python3
"""sizeprobe-report: one page that shows, for every line of the six test
pages at every resolution and in both builds, the size asked, the size
drawn, the exact size the rounding rules give, and where they part.

The Linux build is sizeprobe-render (its trace has each text's realised
metrics); the Windows build is SizeprobeLines.exe under Wine, one Wine
session a resolution on an Xvfb screen of its own, the resolution set by the
prefix's LogPixels; the exact column is sizeprobe-exact, which computes each
line from CreateDeciPointFont's arithmetic and the face's tables without the
platform layer. Writes DIR/index.html, DIR/report.json, the plots as PNG and
SVG and the pages' pictures beside them."""
import argparse
import concurrent.futures
import html
import json
import math
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
# The source tree, when this copy was made by the build (empty when installed).
SOURCE_DIR = "@SP_SOURCE_DIR@"
if SOURCE_DIR.startswith("@"):
    SOURCE_DIR = ""

DEFAULT_DPI = [72, 96, 101, 120, 144, 192, 300, 600]
PROGRAM_NAMES = {1: "sweep, device units", 2: "sweep, twips (logical resolution)",
                 3: "sweep, twips (physical resolution)", 4: "baseline grid", 5: "font widths",
                 6: "world transform scales"}
# The page's units in twips: pixels (1, 5, 6: world units are pixels), twips
# (2, 3), tenths of a point (4).
UNIT_NAMES = {1: "px", 2: "twips", 3: "twips", 4: "1/720 in", 5: "px", 6: "units"}

EXIT_OK, EXIT_PARTS, EXIT_USAGE, EXIT_MISSING = 0, 1, 2, 3

USAGE_EPILOG = """exit status: 0 when every build agrees with the exact column; 1 when
the Linux build parts from it anywhere (with --fail-on wine, Wine's parting
counts too); 2 on a usage error; 3 when a build could not run (the report
still has what the others gave, and says what is missing and why).
The Windows build is used when its programs are found (--windows-build, by
default build-win/bin of the source tree or of the working directory)."""


class Usage(Exception):
    pass


def make_parser():
    ap = argparse.ArgumentParser(prog="sizeprobe-report", description=__doc__.split("\n\n")[0],
                                 epilog=USAGE_EPILOG, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True, metavar="DIR", help="the folder the report is written into")
    ap.add_argument("--dpi", default=",".join(map(str, DEFAULT_DPI)), metavar="LIST",
                    help="the resolutions, comma-separated (default %(default)s)")
    ap.add_argument("--programs", default="1-6", metavar="LIST", help="programs, e.g. 1-3,5 (default 1-6)")
    ap.add_argument("--builds", default=None, metavar="LIST",
                    help="linux, wine or both (default both when the Windows build is found)")
    ap.add_argument("--windows-build", default=None, metavar="DIR",
                    help="where SizeprobeLines.exe is (default build-win/bin)")
    ap.add_argument("--wine-prefix", default=None, metavar="P",
                    help="the Wine prefix (default a prefix of the report's own, made on first use)")
    ap.add_argument("--face", default="Times New Roman Bold", metavar="NAME",
                    help="the face the pages draw in (default %(default)s)")
    ap.add_argument("--zoom", action="append", default=None, metavar="PROGRAM:LINE",
                    help="magnify a line (from 0; 'first' and 'last' work), repeatable "
                         "(default 1:first and 1:last, or the first program's, at 96 dpi or the first resolution)")
    ap.add_argument("--fail-on", default="linux", choices=["linux", "wine"],
                    help="wine: Wine's parting also makes the exit status 1")

    def error(message):
        raise Usage(message)

    ap.error = error
    return ap


def parse_args(argv):
    a = make_parser().parse_args(argv)
    try:
        a.dpi_list = sorted({int(v) for v in a.dpi.split(",") if v.strip()})
    except ValueError:
        raise Usage(f"--dpi: not a list of numbers: {a.dpi}")
    if not a.dpi_list or any(d < 30 or d > 1200 for d in a.dpi_list):
        raise Usage("--dpi: resolutions from 30 to 1200")
    a.program_list = parse_programs(a.programs)
    if a.builds is None:
        a.build_list, a.builds_given = ["linux", "wine"], False
    else:
        a.build_list = [b.strip() for b in a.builds.split(",") if b.strip()]
        a.builds_given = True
        if not a.build_list or any(b not in ("linux", "wine") for b in a.build_list):
            raise Usage(f"--builds: linux, wine or both, not {a.builds}")
    a.zoom_list = []
    first = a.program_list[0]  # page 1 unless it is left out
    for z in a.zoom or [f"{first}:first", f"{first}:last"]:
        program, _, line = z.partition(":")
        try:
            number = int(program)
            line = line if line in ("first", "last") else int(line)
        except ValueError:
            raise Usage(f"--zoom: PROGRAM:LINE, not {z}")
        if number not in a.program_list:
            raise Usage(f"--zoom {z}: program {number} is not among --programs")
        a.zoom_list.append((number, line))
    if not a.face.strip() or len(a.face) > 31:
        raise Usage("--face: a face name of 1 to 31 characters")
    return a


def parse_programs(text):
    out = set()
    for part in text.split(","):
        part = part.strip()
        if not part:
            continue
        try:
            low, _, high = part.partition("-")
            low, high = int(low), int(high or low)
        except ValueError:
            raise Usage(f"--programs: not a list of numbers and ranges: {text}")
        if low < 1 or high > 6 or low > high:
            raise Usage(f"--programs: programs 1 to 6, not {part}")
        out.update(range(low, high + 1))
    if not out:
        raise Usage("--programs: no program")
    return sorted(out)


def page_size(dpi):
    """The pages' pixels at a resolution: the same 8.33 x 6.25 inches everywhere."""
    return round(800 * dpi / 96), round(600 * dpi / 96)


def whole_mm(pixels, dpi):
    return max(1, (pixels * 254 + dpi * 5) // (dpi * 10))


def tool(name):
    path = os.path.join(HERE, name)
    return path if os.path.exists(path) else shutil.which(name)


# ---------------------------------------------------------------- PNG files

def write_png(path, width, height, rows):
    """An 8-bit RGB PNG from `rows`, each `width` * 3 bytes."""
    def chunk(kind, data):
        c = kind + data
        return len(data).to_bytes(4, "big") + c + zlib.crc32(c).to_bytes(4, "big")
    raw = b"".join(b"\x00" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", width.to_bytes(4, "big") + height.to_bytes(4, "big") + b"\x08\x02\x00\x00\x00"))
        f.write(chunk(b"IDAT", zlib.compress(raw, 1)))
        f.write(chunk(b"IEND", b""))


def bmp_to_png(bmp, png):
    """A 24-bit bottom-up BMP (SizeprobeLines.exe's pictures) as a PNG."""
    with open(bmp, "rb") as f:
        data = f.read()
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little", signed=True)
    height = int.from_bytes(data[22:26], "little", signed=True)
    bits = int.from_bytes(data[28:30], "little")
    if bits != 24 or width <= 0 or height == 0:
        raise ValueError(f"{bmp}: not a 24-bit picture")
    stride = (width * 3 + 3) & ~3
    rows = []
    order = range(abs(height) - 1, -1, -1) if height > 0 else range(abs(height))
    for y in order:
        row = bytearray(data[offset + y * stride: offset + y * stride + width * 3])
        row[0::3], row[2::3] = row[2::3], row[0::3]  # BGR to RGB
        rows.append(bytes(row))
    write_png(png, width, abs(height), rows)


def thumbnail(png, out, width=360):
    from PIL import Image
    with Image.open(png) as im:
        h = max(1, round(im.height * width / im.width))
        im.convert("RGB").resize((width, h), Image.LANCZOS).save(out)


# ------------------------------------------------------------ the exact column

def exact_column(a, dpi, work):
    w, h = page_size(dpi)
    out = subprocess.run([tool("sizeprobe-exact"), "--dpi", str(dpi), "--width", str(w), "--height", str(h),
                          "--physical-mm", f"{whole_mm(w, dpi)}x{whole_mm(h, dpi)}", "--face", a.face,
                          "--programs", ",".join(map(str, a.program_list))],
                         capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(f"sizeprobe-exact: {out.stderr.strip()}")
    lines = [json.loads(l) for l in out.stdout.splitlines()]
    return lines[0], lines[1:]


# ---------------------------------------------------------------- Linux build

def linux_page(a, dpi, program, work, mm=None):
    w, h = page_size(dpi)
    mm = mm or (whole_mm(w, dpi), whole_mm(h, dpi))
    base = os.path.join(work, f"linux-{program}-{dpi}")
    cmd = [tool("sizeprobe-render"), "--program", str(program), "--width", str(w), "--height", str(h),
           "--dpi", str(dpi), "--physical-mm", f"{mm[0]}x{mm[1]}", "--face", a.face, "--png", base + ".png",
           "--trace", base + ".jsonl"]
    out = subprocess.run(cmd, capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(f"sizeprobe-render: {out.stderr.strip()}")
    with open(base + ".jsonl") as f:
        texts = [e for e in map(json.loads, f) if e["op"] == "text"]
    return {"png": base + ".png", "texts": texts, "cmd": cmd}


# ------------------------------------------------------------- Windows build

class WineMissing(Exception):
    pass


def wine_env(prefix, new):
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("WINEARCH", None)
    if new:
        env["WINEARCH"] = "win32"  # a prefix of the report's own: 32-bit, as the programs are
    return env


def server_running(prefix):
    """Whether a wineserver already serves the prefix (its socket answers)."""
    try:
        st = os.stat(prefix)
    except OSError:
        return False
    sock = f"/tmp/.wine-{os.getuid()}/server-{st.st_dev:x}-{st.st_ino:x}/socket"
    if not os.path.exists(sock):
        return False
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect(sock)
        return True
    except OSError:
        return False
    finally:
        s.close()


def wine_fonts_script():
    for root in (SOURCE_DIR, os.path.join(HERE, "..", "..")):
        path = os.path.join(root, "scripts", "wine-fonts.sh") if root else ""
        if path and os.path.exists(path):
            return path
    return None


def prepare_prefix(a):
    """The prefix to use, made (with the face) when it is not there yet."""
    own = a.wine_prefix is None
    prefix = os.path.abspath(a.wine_prefix or os.path.join(
        os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")), "sizeprobe", "wine-prefix"))
    new = not os.path.isdir(os.path.join(prefix, "drive_c", "windows"))
    if server_running(prefix):
        raise WineMissing(f"a Wine session is running in {prefix}; the report needs the prefix to itself")
    if new:
        os.makedirs(prefix, exist_ok=True)
        display = Xvfb(640, 480)
        try:
            env = dict(wine_env(prefix, True), DISPLAY=display.name)
            subprocess.run(["wineboot", "-i"], env=env, capture_output=True, timeout=300)
            subprocess.run(["wineserver", "-w"], env=env, timeout=120)
        finally:
            display.stop()
    fonts = os.path.join(prefix, "drive_c", "windows", "Fonts", "timesbd.ttf")
    if not os.path.exists(fonts):
        script = wine_fonts_script()
        if not script:
            raise WineMissing(f"{prefix} has no Times New Roman and scripts/wine-fonts.sh is not here to make it")
        out = subprocess.run(["bash", script], env=wine_env(prefix, new), capture_output=True, text=True)
        if out.returncode != 0:
            raise WineMissing(f"wine-fonts.sh failed: {out.stderr.strip()}")
    return prefix, own or new


class Xvfb:
    """An X server of the report's own, on a free display."""

    def __init__(self, width, height):
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{width}x{height}x24",
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(w,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    raise WineMissing("Xvfb did not start")
                number += c
        self.name = ":" + number.decode().strip()

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


# Where Wine keeps the logical resolution: the desktop's setting, and the
# copy Wine's font code makes of it.
LOGPIXELS_KEYS = ("[Control Panel\\\\Desktop]", "[Software\\\\Wine\\\\Fonts]")


def read_logpixels(prefix):
    """The user's LogPixels in each of LOGPIXELS_KEYS (None where absent)."""
    found = dict.fromkeys(LOGPIXELS_KEYS)
    try:
        with open(os.path.join(prefix, "user.reg"), encoding="utf-8", errors="surrogateescape") as f:
            section = None
            for line in f:
                if line.startswith("["):
                    section = next((k for k in LOGPIXELS_KEYS if line.startswith(k + " ") or
                                    line.rstrip("\n") == k), None)
                elif section and line.startswith('"LogPixels"=dword:'):
                    found[section] = int(line.split(":", 1)[1], 16)
    except OSError:
        pass
    return found


def write_logpixels(prefix, values):
    """Sets (or, for None, removes) LogPixels in the user's registry file;
    only while no wineserver has the prefix, which writes the file itself."""
    path = os.path.join(prefix, "user.reg")
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        lines = f.readlines()
    out, section, done = [], None, set()

    def finish():
        if section and section not in done and values.get(section) is not None:
            out.append('"LogPixels"=dword:%08x\n' % values[section])
        if section:
            done.add(section)

    for line in lines:
        if line.startswith("["):
            # The new entry goes before the blank line that ends the section.
            if section and section not in done:
                blank = out.pop() if out and out[-1].strip() == "" else None
                finish()
                if blank is not None:
                    out.append(blank)
            section = next((k for k in LOGPIXELS_KEYS if line.startswith(k + " ") or line.rstrip("\n") == k), None)
        elif section and line.startswith('"LogPixels"=dword:'):
            if values.get(section) is not None:
                out.append('"LogPixels"=dword:%08x\n' % values[section])
            done.add(section)
            continue
        out.append(line)
    finish()
    for key in LOGPIXELS_KEYS:
        if key not in done and values.get(key) is not None:
            out.append(f"\n{key} {int(time.time())}\n" + '"LogPixels"=dword:%08x\n' % values[key])
    tmp = path + ".sizeprobe-report"
    with open(tmp, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.writelines(out)
    os.replace(tmp, path)


def stop_server(env):
    subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60)
    subprocess.run(["wineserver", "-w"], env=env, capture_output=True, timeout=60)


def windows_path(prefix, env, path):
    """The path as Wine's programs name it: on Z:, where a prefix maps /."""
    if os.path.realpath(os.path.join(prefix, "dosdevices", "z:")) == "/":
        return "Z:" + path.replace("/", "\\")
    return subprocess.run(["winepath", "-w", path], env=env, capture_output=True, text=True,
                          timeout=60).stdout.strip()


def parse_lines(text):
    screen, face, texts, metrics = None, None, {}, {}
    for line in text.replace("\r\n", "\n").splitlines():
        f = line.split("\t")
        if f[0] == "screen":
            screen = [int(v) for v in f[1:]]
        elif f[0] == "face":
            face = f"{f[1]}, weight {f[2]}"
        elif f[0] == "metrics" and len(f) == 15:
            m = dict(zip(["lf_height", "lf_width", "tm_height", "tm_ascent", "tm_descent", "tm_internal_leading",
                          "tm_ave_width", "advance_logical"], map(int, f[3:11])))
            m["sx"], m["sy"] = float(f[11]), float(f[12])
            m["origin"] = [int(f[13]), int(f[14])]
            metrics.setdefault(int(f[1]), []).append(m)
        elif len(f) == 4 and f[0].isdigit():
            texts.setdefault(int(f[0]), []).append({"x": int(f[1]), "y": int(f[2]), "text": f[3]})
    return screen, face, texts, metrics


def wine_resolution(a, exe, prefix, dpi, work):
    """One Wine session on a screen of the page's size at `dpi`: every page's
    texts, metrics and picture."""
    w, h = page_size(dpi)
    display = Xvfb(w, h)
    env = dict(wine_env(prefix, False), DISPLAY=display.name)
    folder = os.path.join(work, f"wine-{dpi}")
    os.makedirs(folder, exist_ok=True)
    write_logpixels(prefix, dict.fromkeys(LOGPIXELS_KEYS, dpi))
    log = os.path.join(work, f"wine-{dpi}.txt")
    try:
        # Into files, not pipes: the server Wine leaves behind would hold a
        # pipe open until it ends.
        with open(log, "wb") as stdout, open(log + ".err", "wb") as stderr:
            code = subprocess.run(["wine", exe, "--face", a.face, windows_path(prefix, env, folder)], env=env,
                                  stdout=stdout, stderr=stderr, timeout=300).returncode
    finally:
        stop_server(env)
        display.stop()
    with open(log, "rb") as f:
        output = f.read().decode("latin-1")
    with open(log + ".err", "rb") as f:
        errors = f.read().decode("latin-1")
    screen, face, texts, metrics = parse_lines(output)
    if code != 0 or screen is None:
        raise WineMissing(f"SizeprobeLines.exe at {dpi} dpi ended with {code}: {errors.strip()[-300:]}")
    if screen[4] != dpi or screen[5] != dpi:
        raise WineMissing(f"Wine's screen is at {screen[4]}x{screen[5]} dpi, not {dpi}: its LogPixels was not taken")
    pages = {}
    for program in a.program_list:
        bmp = os.path.join(folder, f"page{program}.bmp")
        png = os.path.join(work, f"wine-{program}-{dpi}.png")
        if os.path.exists(bmp):
            bmp_to_png(bmp, png)
        pages[program] = {"png": png if os.path.exists(png) else None, "texts": texts.get(program, []),
                          "metrics": metrics.get(program, [])}
    return {"screen": screen, "face": face, "pages": pages}


def run_wine(a, exe, log):
    """Every resolution under Wine; what could not run is said in `log`."""
    prefix, ours = prepare_prefix(a)
    saved = read_logpixels(prefix)
    results = {}
    try:
        for dpi in a.dpi_list:
            try:
                results[dpi] = wine_resolution(a, exe, prefix, dpi, a.work)
            except (WineMissing, subprocess.TimeoutExpired, OSError, ValueError) as e:
                log.append({"build": "wine", "dpi": dpi, "why": str(e)})
    finally:
        if not ours:  # a user's prefix gets its own setting back
            write_logpixels(prefix, saved)
    return prefix, results


# ------------------------------------------------------------- the comparison

def stated(text):
    import re
    m = re.search(r"(-?\d+) (pixels|twips|units) high", text)
    return int(m.group(1)) if m else None


def linux_values(program, texts):
    """Each text's values as the Linux build drew them."""
    rows = []
    for t in texts:
        rows.append({"text": t["text"], "y": t["y"], "em": t["ppem"], "ascent": t["ascent"],
                     "descent": t["descent"], "internal_leading": t["internal_leading"],
                     "ave_width": t["ave_width"], "advance": t["advance"], "origin": t["origin"]})
    fill_heights(program, rows)
    return rows


def wine_values(program, texts, metrics):
    rows = []
    for i, t in enumerate(texts):
        m = metrics[i] if i < len(metrics) else None
        r = {"text": t["text"], "y": t["y"]}
        if m:
            sx, sy = m["sx"], m["sy"]
            r.update({"em": round((m["tm_height"] - m["tm_internal_leading"]) * sy),
                      "ascent": round(m["tm_ascent"] * sy), "descent": round(m["tm_descent"] * sy),
                      "internal_leading": round(m["tm_internal_leading"] * sy),
                      "ave_width": round(m["tm_ave_width"] * sx), "advance": round(m["advance_logical"] * sx),
                      "origin": m["origin"], "height": m["tm_height"] - m["tm_internal_leading"],
                      "logical": m})
        rows.append(r)
    fill_heights(program, rows)
    return rows


def fill_heights(program, rows):
    """The height each line states (the sweep and transform pages print it)
    or, on the grid and width pages, the spacing that uses it."""
    for i, r in enumerate(rows):
        s = stated(r["text"])
        if s is not None:
            r["height"] = s
        elif "height" not in r:
            if program == 4 and len(rows) > 1:
                r["height"] = (rows[1]["y"] - rows[0]["y"])
            elif program == 5 and len(rows) > 1:
                j = i if i + 1 < len(rows) else i - 1
                r["height"] = rows[j + 1]["y"] - rows[j]["y"]


def twips_per_unit(program, dpi):
    return {2: 1.0, 3: 1.0, 4: 2.0}.get(program, 1440.0 / dpi)


def cell(face, ppem):
    return round(face["win_ascent"] * ppem / face["units_per_em"]) + round(
        face["win_descent"] * ppem / face["units_per_em"])


def wine_cause(exact, face, values, what):
    """Why Wine's line parts, where that is known: compared in the page's
    units, as Wine reports its metrics."""
    m = values.get("logical")
    if not m:
        return None
    causes = []
    sy = exact["ideal_em"] / exact["ideal_height"] if exact["ideal_height"] else 1.0

    def page(v):  # device pixels to the page's units, halves away from zero
        return int(math.floor(abs(v) / sy + 0.5))

    # The em Wine realised: one whose cell is its tmHeight; where two sizes
    # have that cell, the one its advance is nearer to.
    em = abs(exact["lf_height"]) * sy
    p = exact["ppem"]
    below = [q for q in range(max(1, p - 3), p) if page(cell(face, q)) == m["tm_height"]]
    adv = values.get("advance")
    nearer = below and adv is not None and exact["advance"] and abs(
        adv - exact["advance"] * max(below) / p) < abs(adv - exact["advance"])
    if below and (page(cell(face, p)) != m["tm_height"] or nearer):
        p = max(below)
        whole = abs(em - round(em)) < 1e-6
        causes.append(f"realised at the size below: the em of {em:.2f} pixels at {p} pixels, where the "
                      f"rule's nearest is {exact['ppem']}" + (" (a whole em, so Wine's own arithmetic fell short)"
                                                              if whole else ""))
    if what == "advance":
        return causes[0] if causes else None
    realised = page(cell(face, p)) == m["tm_height"]
    rule_leading = page(cell(face, p) - p)
    if realised and m["tm_internal_leading"] != rule_leading:
        causes.append(f"internal leading from the font's own leading: {m['tm_internal_leading']} where the "
                      f"cell less the em ({p} pixels) is {rule_leading} (page units)")
    return "; ".join(causes) or None


def exact_scale(exact):
    """Device pixels per logical unit of the line's font request."""
    return exact["ppem"] / abs(exact["lf_height"]) if exact["lf_height"] else 1.0


def compare(program, dpi, exact, values, build, face):
    """Where a build's line parts from the exact column."""
    if values is None:
        return []
    parts = []
    checks = [("height", "stated height", exact["height"]), ("y", "position", exact["y"]),
              ("em", "em (pixels)", exact["ppem"])]
    if program == 5:
        checks.append(("ave_width", "average width (pixels)", exact["ave_width"]))
    for key, label, want in checks:
        got = values.get(key)
        if got is None or got == want:
            continue
        d = got - want
        if key in ("em", "ave_width"):
            px, tw = d, d * 1440.0 / dpi
        else:
            tw = d * twips_per_unit(program, dpi)
            px = tw * dpi / 1440.0
        parts.append({"what": key, "label": label, "exact": want, "got": got, "delta_px": round(px, 3),
                      "delta_twips": round(tw, 2)})
    adv = values.get("advance")
    if adv is not None and abs(adv - exact["advance"]) > max(1, 0.03 * exact["advance"]):
        d = adv - exact["advance"]
        parts.append({"what": "advance", "label": "advance (pixels)", "exact": exact["advance"], "got": adv,
                      "delta_px": d, "delta_twips": round(d * 1440.0 / dpi, 2)})
    for p in parts:
        p["cause"] = wine_cause(exact, face, values, p["what"]) if build == "wine" else None
        if p["what"] == "advance" and not p["cause"] and any(q["what"] == "em" for q in parts):
            p["cause"] = "follows the em"
    return parts


def build_rows(a, exact, linux, wine, face_tables):
    rows, summary = [], []
    for dpi in a.dpi_list:
        for program in a.program_list:
            ex = [e for e in exact[dpi] if e["program"] == program]
            lv = linux_values(program, linux[dpi][program]["texts"]) if linux.get(dpi) else None
            wp = wine.get(dpi, {}).get("pages", {}).get(program) if wine.get(dpi) else None
            wv = wine_values(program, wp["texts"], wp["metrics"]) if wp else None
            count = {"linux": 0, "wine": 0}
            worst = {"px": 0.0, "twips": 0.0, "build": None}
            moved_cause = {"linux": None, "wine": None}
            for i, e in enumerate(ex):
                row = {"program": program, "line": i, "dpi": dpi,
                       "asked": {"decipoints": e["decipoints"], "width_decipoints": e["width_decipoints"],
                                 "scale": e["scale"]},
                       "exact": e, "parts": {}}
                for build, values in (("linux", lv), ("wine", wv)):
                    v = values[i] if values is not None and i < len(values) else None
                    row[build] = {k: val for k, val in v.items() if k != "logical"} if v else None
                    if v and build == "wine":
                        row[build]["tm"] = v.get("logical")
                    parts = compare(program, dpi, e, v, build, face_tables[dpi])
                    # A later line's position follows the heights above it.
                    for p in parts:
                        if p["what"] == "y" and not p.get("cause") and moved_cause[build]:
                            p["cause"] = "follows the heights of the lines above it"
                    if any(p["what"] in ("height", "em") for p in parts):
                        moved_cause[build] = True
                    if parts:
                        row["parts"][build] = parts
                        count[build] += 1
                        for p in parts:
                            own = p["what"] not in ("y", "advance") or program == 5
                            if own and abs(p["delta_px"]) > abs(worst["px"]):
                                worst = {"px": p["delta_px"], "twips": p["delta_twips"], "build": build}
                rows.append(row)
            summary.append({"program": program, "dpi": dpi, "lines": len(ex),
                            "linux_drawn": len(lv) if lv is not None else None,
                            "wine_drawn": len(wv) if wv is not None else None,
                            "parts_linux": count["linux"] if lv is not None else None,
                            "parts_wine": count["wine"] if wv is not None else None,
                            "largest_px": worst["px"], "largest_twips": worst["twips"],
                            "largest_build": worst["build"]})
    return rows, summary


# ---------------------------------------------------------------- the plots

def plots(a, rows, out):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    made = []
    colours = {"linux": "#1f5fbf", "wine": "#c0392b", "exact": "#555555"}

    def panels(n):
        cols = min(4, n)
        rws = (n + cols - 1) // cols
        fig, axes = plt.subplots(rws, cols, figsize=(3.4 * cols, 2.8 * rws), squeeze=False)
        for ax in axes.flat[n:]:
            ax.set_visible(False)
        return fig, list(axes.flat[:n])

    def label(ax, dpi, xlabel, ylabel):
        ax.set_title(f"{dpi} dpi", fontsize=9)
        ax.set_xlabel(xlabel, fontsize=8)
        ax.set_ylabel(ylabel, fontsize=8)
        ax.tick_params(labelsize=7)

    def save(fig, name, title):
        fig.suptitle(title, fontsize=11)
        fig.tight_layout()
        for ext in ("png", "svg"):
            fig.savefig(os.path.join(out, f"{name}.{ext}"), dpi=90)
        plt.close(fig)
        made.append({"name": name, "title": title})

    def of(program, dpi):
        return [r for r in rows if r["program"] == program and r["dpi"] == dpi]

    for program in (p for p in (1, 2, 3) if p in a.program_list):
        fig, axes = panels(len(a.dpi_list))
        for ax, dpi in zip(axes, a.dpi_list):
            rs = of(program, dpi)
            x = [r["asked"]["decipoints"] / 10 for r in rs]
            ax.plot(x, [r["exact"]["ideal_em"] for r in rs], "--", color=colours["exact"], lw=1, label="ideal")
            for build in ("linux", "wine"):
                ys = [r[build]["em"] if r.get(build) and "em" in r[build] else None for r in rs]
                if any(v is not None for v in ys):
                    ax.step(x, [v if v is not None else float("nan") for v in ys], where="mid",
                            color=colours[build], lw=1.4, label=build)
            label(ax, dpi, "asked (points)", "em (pixels)")
        axes[0].legend(fontsize=7)
        save(fig, f"sweep{program}", f"Sizeprobe{program} ({PROGRAM_NAMES[program]}): realised em against asked size")

    if 5 in a.program_list:
        fig, axes = panels(len(a.dpi_list))
        for ax, dpi in zip(axes, a.dpi_list):
            rs = sorted(of(5, dpi), key=lambda r: r["asked"]["width_decipoints"])
            x = [r["asked"]["width_decipoints"] / 10 or 18.0 for r in rs]
            order = sorted(range(len(rs)), key=lambda i: (x[i], rs[i]["asked"]["width_decipoints"]))
            ax.plot([x[i] for i in order], [rs[i]["exact"]["ideal_advance"] for i in order], "--",
                    color=colours["exact"], lw=1, label="ideal")
            for build, marker in (("linux", "o"), ("wine", "s")):
                ys = [rs[i][build]["advance"] if rs[i].get(build) and "advance" in rs[i][build] else None
                      for i in order]
                pts = [(x[i], y) for i, y in zip(order, ys) if y is not None]
                if pts:
                    ax.plot(*zip(*pts), marker, color=colours[build], ms=4, mfc="none", label=build)
            label(ax, dpi, "asked width (points; natural at 18)", "advance (pixels)")
        axes[0].legend(fontsize=7)
        save(fig, "width", "Sizeprobe5: drawn advance against asked width")

    if 6 in a.program_list:
        fig, axes = panels(len(a.dpi_list))
        for ax, dpi in zip(axes, a.dpi_list):
            rs = of(6, dpi)
            x = [r["asked"]["scale"] for r in rs]
            ax.plot(x, [r["exact"]["ideal_em"] for r in rs], "--", color=colours["exact"], lw=1, label="ideal")
            for build in ("linux", "wine"):
                ys = [r[build]["em"] if r.get(build) and "em" in r[build] else float("nan") for r in rs]
                ax.step(x, ys, where="mid", color=colours[build], lw=1.4, label=build)
            label(ax, dpi, "world scale", "em (pixels)")
        axes[0].legend(fontsize=7)
        save(fig, "transform", "Sizeprobe6: drawn height against world scale")

    if 4 in a.program_list:
        fig, axes = panels(len(a.dpi_list))
        for ax, dpi in zip(axes, a.dpi_list):
            rs = of(4, dpi)
            x = [r["line"] for r in rs]
            ax.axhline(0, color=colours["exact"], lw=0.8, ls="--")
            ax.plot(x, [(r["exact"]["y"] - 360 * r["line"]) * dpi / 720 for r in rs], ":", color=colours["exact"],
                    lw=1, label="exact")
            for build, marker in (("linux", "o-"), ("wine", "s-")):
                ys = [(r[build]["y"] - 360 * r["line"]) * dpi / 720 if r.get(build) else float("nan") for r in rs]
                ax.plot(x, ys, marker, color=colours[build], ms=3, lw=1, mfc="none", label=build)
            label(ax, dpi, "baseline", "above its rule (pixels)")
        axes[0].legend(fontsize=7)
        save(fig, "grid", "Sizeprobe4: each baseline's distance from its rule")
    return made


# ------------------------------------------------------------------ the zoom

def zoom_pictures(a, rows, linux, wine, out):
    dpi = 96 if 96 in a.dpi_list else a.dpi_list[0]
    made = []
    for program, line in a.zoom_list:
        rs = [r for r in rows if r["program"] == program and r["dpi"] == dpi]
        if not rs:
            continue
        index = 0 if line == "first" else len(rs) - 1 if line == "last" else line
        if not 0 <= index < len(rs):
            made.append({"program": program, "line": line, "dpi": dpi, "error": f"no line {line}"})
            continue
        entry = {"program": program, "line": index, "dpi": dpi, "text": rs[index]["exact"]["text"]}
        render = tool("sizeprobe-render")
        if linux.get(dpi):
            w, h = page_size(dpi)
            name = f"zoom-linux-{program}-{index}.png"
            cmd = [render, "--program", str(program), "--width", str(w), "--height", str(h), "--dpi", str(dpi),
                   "--physical-mm", f"{whole_mm(w, dpi)}x{whole_mm(h, dpi)}", "--face", a.face,
                   "--png", os.path.join(a.work, "zoom-page.png"), "--zoom", str(index),
                   "--zoom-png", os.path.join(out, name), "--zoom-scale", "10"]
            if subprocess.run(cmd, capture_output=True).returncode == 0:
                entry["linux"] = name
        wv = rs[index].get("wine")
        wp = wine.get(dpi, {}).get("pages", {}).get(program) if wine.get(dpi) else None
        if wv and wp and wp.get("png") and "origin" in wv:
            name = f"zoom-wine-{program}-{index}.png"
            cellspec = ",".join(str(v) for v in (wv["origin"][0], wv["origin"][1], wv["ascent"], wv["descent"],
                                                  wv["internal_leading"], wv["advance"]))
            cmd = [render, "--zoom-image", wp["png"], "--zoom-cell", cellspec, "--zoom-png",
                   os.path.join(out, name), "--zoom-scale", "10"]
            if subprocess.run(cmd, capture_output=True).returncode == 0:
                entry["wine"] = name
        made.append(entry)
    return made


# ------------------------------------------------------------------ the page

CSS = """
body{font:14px/1.45 system-ui,sans-serif;margin:0 auto;max-width:1400px;padding:0 20px 40px;color:#222}
h1{font-size:22px;margin:18px 0 4px}h2{font-size:18px;margin:28px 0 8px;border-bottom:1px solid #ccc}
table{border-collapse:collapse;margin:6px 0}td,th{border:1px solid #ccc;padding:2px 6px;text-align:right}
th{background:#f0f0f0}td.l,th.l{text-align:left}tr.part td{background:#fff4e0}
.bad{color:#b00;font-weight:600}.ok{color:#070}.miss{color:#777}.unexplained{background:#ffd6d6}
.note{background:#f6f6f6;border-left:4px solid #999;padding:6px 10px;margin:8px 0}
figure{display:inline-block;margin:6px;vertical-align:top}figcaption{font-size:12px;color:#444;max-width:380px}
img.plot{max-width:100%}img.thumb{width:360px;border:1px solid #aaa}
.pair{display:flex;gap:14px;flex-wrap:wrap;align-items:flex-start}.zoom{overflow-x:auto;white-space:nowrap}.zoom img{border:1px solid #aaa}
table.summary{font-size:13px}table.summary td{white-space:nowrap;padding:2px 5px}table.summary td.l{white-space:normal}details{margin:4px 0}summary{cursor:pointer;font-weight:600}
"""


def esc(v):
    return html.escape(str(v))


def num(v, digits=0):
    if v is None:
        return '<span class="miss">–</span>'
    return f"{v:.{digits}f}" if isinstance(v, float) else esc(v)


def write_html(a, report, out):
    s = report["summary"]
    p = []
    p.append(f"<!DOCTYPE html><html><head><meta charset='utf-8'><title>Sizeprobe size report</title>"
             f"<style>{CSS}</style></head><body>")
    p.append("<h1>Sizeprobe size report</h1>")
    ef = report["exact_face"]
    p.append(f"<p>Face asked: <b>{esc(a.face)}</b> (the exact column reads {esc(ef['family'])} {esc(ef['style'])}, "
             f"<code>{esc(ef['file'])}</code>, {ef['units_per_em']} units per em, Windows ascent {ef['win_ascent']}, "
             f"descent {ef['win_descent']}, average width {ef['avg_char_width']}). Builds: "
             f"{esc(', '.join(report['builds']))}. Resolutions: {esc(', '.join(map(str, report['resolutions'])))} dpi, "
             f"each page {esc(report['page_inches'])} inches. Made {esc(report['made'])} in "
             f"{report['seconds']:.1f} s.</p>")
    faces = []
    if report.get("linux_face"):
        faces.append(f"the Linux build draws in {esc(', '.join(report['linux_face']))}")
    if report.get("wine_face"):
        faces.append(f"Wine in {esc(', '.join(sorted(set(report['wine_face'].values()))))}")
    if faces:
        p.append(f"<p>As realised: {'; '.join(faces)}.</p>")
    for m in report["missing"]:
        where = f" at {m['dpi']} dpi" if m.get("dpi") else ""
        p.append(f"<div class='note'><b>Missing: {esc(m['build'])}{esc(where)}</b>: {esc(m['why'])}</div>")
    p.append("<p>A build <i>parts</i> from the exact column on a line where a realised value differs from the "
             "value the rounding rules give: the stated height (tmHeight − tmInternalLeading in the page's units), "
             "the line's position, the em in device pixels, on the width page the average width, and the advance "
             "by more than a pixel and 3 % (glyph advances are hinted, a pixel each either way). The exact column is computed from CreateDeciPointFont's arithmetic, "
             "the page's mapping mode and the face's own tables, without the platform layer.</p>")

    # Summary: a row a program, a column a resolution.
    p.append("<h2 id='summary'>Summary</h2><p>Each cell: the lines where the Linux build (L) and where Wine (W) "
             "part from the exact column; the largest difference of a line's own height or em (on the width page also its width and "
             "advance) in pixels and twips; positions, which add up the heights above, are left out.</p>")
    p.append("<table class='summary'><tr><th class='l'>program</th>" +
             "".join(f"<th>{d} dpi</th>" for d in report["resolutions"]) + "</tr>")
    by = {(r["program"], r["dpi"]): r for r in s}

    def parts_text(v, build):
        if v is None:
            return f"<span class='miss'>{build} –</span>"
        return f"<span class='{'bad' if v else 'ok'}'>{build}&nbsp;{v}</span>"

    for program in a.program_list:
        lines = next((r["lines"] for r in s if r["program"] == program), 0)
        p.append(f"<tr><td class='l'>Sizeprobe{program} <small>({lines} lines)</small><br>"
                 f"<small>{esc(PROGRAM_NAMES[program])}</small></td>")
        for dpi in report["resolutions"]:
            r = by.get((program, dpi))
            if not r:
                p.append("<td></td>")
                continue
            largest = (f"<br><small>{r['largest_px']:+.2f}&nbsp;px {r['largest_twips']:+.0f}&nbsp;tw "
                       f"({'L' if r['largest_build'] == 'linux' else 'W'})</small>" if r["largest_build"] else "")
            p.append(f"<td data-program='{program}' data-dpi='{dpi}'>"
                     f"{parts_text(r['parts_linux'], 'L')} · {parts_text(r['parts_wine'], 'W')}{largest}</td>")
        p.append("</tr>")
    p.append("</table>")
    tl = sum(r["parts_linux"] or 0 for r in s)
    tw = sum(r["parts_wine"] or 0 for r in s)
    p.append(f"<p class='totals'>In all: <b>{sum(r['lines'] for r in s)}</b> lines a build; the Linux build parts "
             f"on <b>{tl}</b>, Wine on <b>{tw}</b>.</p>")

    # Plots.
    p.append("<h2 id='plots'>Plots</h2>")
    for f in report["plots"]:
        p.append(f"<figure><a href='{esc(f['name'])}.svg'><img class='plot' src='{esc(f['name'])}.png' "
                 f"alt='{esc(f['title'])}'></a><figcaption>{esc(f['title'])} "
                 f"(<a href='{esc(f['name'])}.svg'>SVG</a>)</figcaption></figure>")

    # Differing lines: what has no known cause first, then every line by build.
    p.append("<h2 id='differences'>Where the builds part, with causes</h2>")
    p.append("<p>Known causes in Wine: the internal leading taken from the font's own leading (an em a pixel "
             "off at some sizes); heights realised at the pixel size below; its PostScript printer driver ignores "
             "widths (on paper only, which this report does not draw). A line's position follows the heights "
             "above it.</p>")

    def changes(parts):
        return "; ".join(f"{q['label']} {q['exact']} → {q['got']}" for q in parts)

    def causes(parts):
        seen = []
        for q in parts:
            c = q.get("cause") or "unexplained"
            if c not in seen:
                seen.append(c)
        return seen

    head = ("<tr><th>program</th><th>dpi</th><th>line</th><th class='l'>text (exact)</th>"
            "<th class='l'>exact → drawn</th><th class='l'>cause</th></tr>")
    unexplained = [(build, row, [q for q in parts if not q.get("cause")]) for row in report["rows"]
                   for build, parts in sorted(row["parts"].items()) if any(not q.get("cause") for q in parts)]
    p.append(f"<h3 id='unexplained'>No known cause: {len(unexplained)} lines</h3>")
    if unexplained:
        p.append("<table class='unexplained-list'><tr><th>build</th>" + head[4:])
        for build, row, parts in unexplained:
            p.append(f"<tr class='unexplained'><td>{esc(build)}</td><td>{row['program']}</td><td>{row['dpi']}</td>"
                     f"<td>{row['line']}</td><td class='l'>{esc(row['exact']['text'])}</td>"
                     f"<td class='l'>{esc(changes(parts))}</td><td class='l'>unexplained</td></tr>")
        p.append("</table>")
    for build in ("linux", "wine"):
        groups = {}
        for row in report["rows"]:
            if build in row["parts"]:
                groups.setdefault((row["program"], row["dpi"]), []).append(row)
        total = sum(len(v) for v in groups.values())
        p.append(f"<h3>{'Linux build' if build == 'linux' else 'Windows build under Wine'}: {total} lines</h3>")
        for (program, dpi), rows_ in sorted(groups.items()):
            p.append(f"<details><summary>Sizeprobe{program} at {dpi} dpi: {len(rows_)} lines</summary>"
                     f"<table>{head}")
            for row in rows_:
                parts = row["parts"][build]
                cs = causes(parts)
                cls = " class='unexplained'" if "unexplained" in cs else ""
                p.append(f"<tr{cls}><td>{program}</td><td>{dpi}</td><td>{row['line']}</td>"
                         f"<td class='l'>{esc(row['exact']['text'])}</td><td class='l'>{esc(changes(parts))}</td>"
                         f"<td class='l'>{'<br>'.join(esc(c) for c in cs)}</td></tr>")
            p.append("</table></details>")

    # Zoom.
    p.append("<h2 id='zoom'>Zoom</h2><p>Each pixel of the line's cell (two pixels around it) as a square on the grid; "
             "the lines are the realised ascent, em top (ascent less internal leading), baseline, descent and the "
             "start and end of the advance.</p>")
    for z in report["zoom"]:
        p.append(f"<h3>Sizeprobe{z['program']} line {esc(z['line'])} at {z['dpi']} dpi: "
                 f"{esc(z.get('text', z.get('error', '')))}</h3><div class='zoom'>")
        for build in ("linux", "wine"):
            if z.get(build):
                p.append(f"<figure><a href='{esc(z[build])}'><img src='{esc(z[build])}' alt='{build} zoom'></a>"
                         f"<figcaption>{'Linux build' if build == 'linux' else 'Windows build under Wine'}"
                         f"</figcaption></figure><br>")
        p.append("</div>")

    # Pages.
    p.append("<h2 id='pages'>The pages, both builds side by side</h2><p>Small pictures; each opens full size.</p>")
    for dpi in report["resolutions"]:
        p.append(f"<details{' open' if dpi == 96 else ''}><summary>{dpi} dpi</summary>")
        for program in a.program_list:
            pics = report["pictures"].get(f"{program}-{dpi}", {})
            p.append(f"<div class='pair'><b style='width:120px'>Sizeprobe{program}</b>")
            for build in ("linux", "wine"):
                pic = pics.get(build)
                if pic:
                    p.append(f"<figure><a href='{esc(pic['full'])}'><img class='thumb' loading='eager' "
                             f"src='{esc(pic['thumb'])}' alt='{build} page'></a><figcaption>"
                             f"{'Linux build' if build == 'linux' else 'Windows build under Wine'}</figcaption></figure>")
                elif build in report["builds"]:
                    p.append("<figure><figcaption class='miss'>not drawn</figcaption></figure>")
            p.append("</div>")
        p.append("</details>")

    # Every row.
    p.append("<h2 id='rows'>Every line</h2>")
    for program in a.program_list:
        p.append(f"<details><summary>Sizeprobe{program} – {esc(PROGRAM_NAMES[program])} "
                 f"(heights in {esc(UNIT_NAMES[program])})</summary><table><tr><th>dpi</th><th>line</th>"
                 f"<th>asked</th><th>ideal em px</th><th>exact em</th><th>exact height</th><th>Linux em</th>"
                 f"<th>Linux height</th><th>Wine em</th><th>Wine height</th><th>exact adv</th><th>Linux adv</th>"
                 f"<th>Wine adv</th></tr>")
        for row in report["rows"]:
            if row["program"] != program:
                continue
            e, l, w = row["exact"], row.get("linux") or {}, row.get("wine") or {}
            asked = f"{e['decipoints'] / 10:.1f} pt"
            if program == 5:
                asked += f", width {e['width_decipoints'] / 10:.1f}"
            if program == 6:
                asked += f" × {e['scale']}"
            cls = " class='part'" if row["parts"] else ""
            p.append(f"<tr{cls}><td>{row['dpi']}</td><td>{row['line']}</td><td>{esc(asked)}</td>"
                     f"<td>{e['ideal_em']:.2f}</td><td>{e['ppem']}</td><td>{e['height']}</td><td>{num(l.get('em'))}</td>"
                     f"<td>{num(l.get('height'))}</td><td>{num(w.get('em'))}</td><td>{num(w.get('height'))}</td>"
                     f"<td>{e['advance']}</td><td>{num(l.get('advance'))}</td><td>{num(w.get('advance'))}</td></tr>")
        p.append("</table></details>")
    p.append("<p><a href='report.json'>report.json</a> has every row.</p></body></html>")
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write("\n".join(p))


# ------------------------------------------------------------------- main

def windows_build_dir(a):
    if a.windows_build:
        return a.windows_build
    for root in ([SOURCE_DIR] if SOURCE_DIR else []) + [os.getcwd()]:
        d = os.path.join(root, "build-win", "bin")
        if os.path.isdir(d):
            return d
    return os.path.join(os.getcwd(), "build-win", "bin")


def main(argv):
    started = time.monotonic()
    try:
        a = parse_args(argv)
    except Usage as e:
        print(f"sizeprobe-report: {e}", file=sys.stderr)
        make_parser().print_usage(sys.stderr)
        return EXIT_USAGE
    except SystemExit as e:  # --help
        return EXIT_OK if e.code in (0, None) else EXIT_USAGE
    for name in ("sizeprobe-render", "sizeprobe-exact"):
        if not tool(name):
            print(f"sizeprobe-report: {name} is not beside the report nor on PATH", file=sys.stderr)
            return EXIT_MISSING
    out = os.path.abspath(a.out)
    try:
        os.makedirs(out, exist_ok=True)
        probe = tempfile.NamedTemporaryFile(dir=out, prefix=".write-check-")
        probe.close()
    except OSError as e:
        print(f"sizeprobe-report: cannot write into {out}: {e.strerror}", file=sys.stderr)
        return EXIT_USAGE
    a.work = tempfile.mkdtemp(prefix="sizeprobe-report-")
    missing = []
    builds = list(a.build_list)
    exe = os.path.join(windows_build_dir(a), "SizeprobeLines.exe")
    if "wine" in builds:
        why = None
        if not os.path.exists(exe):
            why = f"no Windows build: {exe} is not there (an installed report covers the Linux build)"
        elif not shutil.which("wine") or not shutil.which("Xvfb"):
            why = "Wine or Xvfb is not installed"
        if why:
            builds.remove("wine")
            if a.builds_given:
                missing.append({"build": "wine", "why": why})
            else:
                missing.append({"build": "wine", "why": why, "not_asked": True})
    try:
        exact, faces = {}, {}
        try:
            for dpi in a.dpi_list:
                faces[dpi], exact[dpi] = exact_column(a, dpi, a.work)
        except RuntimeError as e:  # no exact column (the face is not found): nothing to compare with
            print(f"sizeprobe-report: {e}", file=sys.stderr)
            return EXIT_MISSING
        linux, wine = {}, {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(2, os.cpu_count() or 2)) as pool:
            wine_job = pool.submit(run_wine, a, exe, missing) if "wine" in builds else None
            if "linux" in builds:
                jobs = {(dpi, p): pool.submit(linux_page, a, dpi, p, a.work) for dpi in a.dpi_list
                        for p in a.program_list}
                for (dpi, p), job in jobs.items():
                    try:
                        linux.setdefault(dpi, {})[p] = job.result()
                    except RuntimeError as e:
                        missing.append({"build": "linux", "dpi": dpi, "why": str(e)})
                        linux.pop(dpi, None)
            if wine_job:
                try:
                    prefix, wine = wine_job.result()
                except (WineMissing, OSError, subprocess.TimeoutExpired) as e:
                    missing.append({"build": "wine", "why": str(e)})
                    prefix = None
        rows, summary = build_rows(a, exact, linux, wine, faces)
        # The pictures: full size beside the page, and small ones.
        pictures = {}
        def picture(build, program, dpi, src):
            name = f"page{program}-{dpi}-{build}"
            shutil.copyfile(src, os.path.join(out, name + ".png"))
            thumbnail(src, os.path.join(out, name + "-small.png"))
            pictures.setdefault(f"{program}-{dpi}", {})[build] = {"full": name + ".png",
                                                                  "thumb": name + "-small.png"}
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(2, os.cpu_count() or 2)) as pool:
            list(pool.map(lambda job: picture(*job),
                          [("linux", p, d, linux[d][p]["png"]) for d in linux for p in linux[d]] +
                          [("wine", p, d, wine[d]["pages"][p]["png"]) for d in wine for p in wine[d]["pages"]
                           if wine[d]["pages"][p]["png"]]))
        made_plots = plots(a, rows, out)
        zooms = zoom_pictures(a, rows, linux, wine, out)
    finally:
        shutil.rmtree(a.work, ignore_errors=True)

    ran = [b for b in builds if (linux if b == "linux" else wine)]
    report = {
        "face": a.face, "exact_face": faces[a.dpi_list[0]], "builds": ran, "resolutions": a.dpi_list,
        "programs": a.program_list, "page_inches": "8.33 × 6.25",
        "devices": {str(d): {"width": page_size(d)[0], "height": page_size(d)[1],
                             "mm": [whole_mm(page_size(d)[0], d), whole_mm(page_size(d)[1], d)],
                             "wine_screen": wine.get(d, {}).get("screen")} for d in a.dpi_list},
        "wine_face": {str(d): wine[d]["face"] for d in wine},
        "linux_face": sorted({t["face"] for d in linux for p in linux[d] for t in linux[d][p]["texts"]}),
        "missing": missing, "summary": summary, "rows": rows, "plots": made_plots, "zoom": zooms,
        "pictures": pictures, "made": time.strftime("%Y-%m-%d %H:%M:%S"),
        "seconds": time.monotonic() - started,
    }
    linux_parts = sum(r["parts_linux"] or 0 for r in summary)
    wine_parts = sum(r["parts_wine"] or 0 for r in summary)
    if any(not m.get("not_asked") for m in missing):
        status = EXIT_MISSING
    elif linux_parts or (a.fail_on == "wine" and wine_parts):
        status = EXIT_PARTS
    else:
        status = EXIT_OK
    report["exit"] = status
    with open(os.path.join(out, "report.json"), "w") as f:
        json.dump(report, f, indent=1)
    write_html(a, report, out)
    print(f"sizeprobe-report: {os.path.join(out, 'index.html')} ({len(rows)} lines a build; Linux parts on "
          f"{linux_parts}, Wine on {wine_parts}; {report['seconds']:.1f} s)")
    for m in missing:
        print(f"sizeprobe-report: missing {m['build']}" + (f" at {m['dpi']} dpi" if m.get("dpi") else "") +
              f": {m['why']}", file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
