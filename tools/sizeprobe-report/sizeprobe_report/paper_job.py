"""Reading a printed job back: every text run of its page as the job places
it, in the order the job draws them, with its baseline origin and its font
size in points, and from these its em in printer dots.

Ghostscript's txtwrite device reads PDF and PostScript alike; its span
listing (TextFormat 4) gives each run's text matrix and origin exactly, in
points from the page's top-left corner. Fonts that a driver downloads may
carry no Unicode text, so runs are told apart by position and size, never
by their characters: consecutive runs on one baseline at one size that
continue each other are one text."""
import re
import shutil
import subprocess

SPAN = re.compile(r'<span ctm="([^"]*)"[^>]*trm="([^"]*)"[^>]*len="(\d+)"')
CHAR = re.compile(r'<char x="([-0-9.]+)" y="([-0-9.]+)"[^>]*adv="([-0-9.]+)"')


def available():
    return None if shutil.which("gs") else "Ghostscript (gs) is not installed"


def job_format(path):
    with open(path, "rb") as f:
        head = f.read(8)
    if head.startswith(b"%PDF"):
        return "pdf"
    if head.startswith(b"%!"):
        return "ps"
    return None


def spans(path, timeout=60):
    """[(x, y, size_x, size_y, end_x)] in points, in the job's order: origin
    and the end of the run's last advance (y down from the page's top)."""
    out = subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-dTextFormat=4",
                          "-sOutputFile=-", path], capture_output=True, text=True, timeout=timeout,
                         errors="replace")
    if out.returncode != 0:
        raise RuntimeError(f"Ghostscript could not read {path}: {out.stderr.strip()[:200]}")
    result = []
    text = out.stdout
    found = list(SPAN.finditer(text))
    for i, m in enumerate(found):
        ctm = [float(v) for v in m.group(1).split()]
        trm = [float(v) for v in m.group(2).split()]
        body = text[m.end():found[i + 1].start() if i + 1 < len(found) else len(text)]
        chars = [tuple(float(v) for v in c.groups()) for c in CHAR.finditer(body)]
        # The text matrix scales the glyph space; the CTM maps it onto the
        # page, whose y runs down in this listing.
        sx = abs(trm[0] * ctm[0] + trm[1] * ctm[2])
        sy = abs(trm[2] * ctm[1] + trm[3] * ctm[3])
        x, y = ctm[4], ctm[5]
        end = x
        if chars:
            cx, _, adv = chars[-1]
            end = x + (cx + adv * abs(trm[0])) * abs(ctm[0])
        result.append((x, y, sx, sy, end))
    return result


def texts(path, gap=0.6):
    """The job's texts in its order: runs joined while they stay on one
    baseline at one size and each begins within `gap` em of the last one's
    end (a space's width and a little more)."""
    out = []
    for x, y, sx, sy, end in spans(path):
        last = out[-1] if out else None
        if (last and abs(last["y"] - y) < 0.01 and abs(last["size"] - sy) < 0.001
                and abs(last["size_x"] - sx) < 0.001 and last["end"] - 0.05 * sy <= x <= last["end"] + gap * sy):
            last["end"] = max(last["end"], end)
            continue
        out.append({"x": x, "y": y, "size": sy, "size_x": sx, "end": end})
    return out


def in_dots(text, dpi_x, dpi_y, left, top):
    """A text's place and em in printer dots, from the printable area's
    top-left corner (`left`, `top` in points)."""
    return {
        "x": (text["x"] - left) * dpi_x / 72.0,
        "baseline": (text["y"] - top) * dpi_y / 72.0,
        "size_pt": text["size"],
        "em": text["size"] * dpi_y / 72.0,
        "em_x": text["size_x"] * dpi_x / 72.0,
    }
