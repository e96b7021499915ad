"""What each program's page shows, as a test reads it back: from the print
log's text and line records and from a printed PDF (pdftotext)."""
import glob
import html
import os
import re
import time

from xsession import Failure, ink, run, wait_for

_SWEEP_PIXELS = r"This 1[234]\.\d point font is \d+ pixels high"
_SWEEP_TWIPS = r"This 1[234]\.\d point font is \d+ twips high"

# Program number -> (a line of its page, how many lines it has, their texts
# in the order drawn, or None where they depend on the reported heights).
PAGES = {
    1: (_SWEEP_PIXELS, 21, None),
    2: (_SWEEP_TWIPS, 21, None),
    3: (_SWEEP_TWIPS, 21, None),
    4: (r"Line \d", 10, [f"Line {i}" for i in range(10)]),
    5: (r"Font Height: 18\.0, Width: \d+\.\d", 4,
        [f"Font Height: 18.0, Width: {w}" for w in ("0.0", "18.0", "9.0", "36.0")]),
    6: (r"12 pts x \d, \d+ units high", 6, None),
}

_PRINT_TEXT = re.compile(r"^print text x=(-?\d+) y=(-?\d+) device=(-?\d+),(-?\d+) ppem=(\d+) "
                         r"advance=(\d+) face=(.*?) text=(.*)$")
_PRINT_LINE = re.compile(r"^print line from=(-?\d+),(-?\d+) to=(-?\d+),(-?\d+)$")
_PRINT_PAGE = re.compile(r"^print page title=.* width=(\d+) height=(\d+) dpi=(\d+),(\d+)$")


def page_texts(number, texts):
    """Checks the page's texts (in drawing order) against its table entry."""
    pattern, count, expected = PAGES[number]
    ours = [t for t in texts if re.fullmatch(pattern, t)]
    if len(ours) != count:
        raise Failure(f"{len(ours)} lines of page {number}, not {count}: {ours}")
    if expected is not None and ours != expected:
        raise Failure(f"page {number} reads {ours}")
    if number == 6:
        scales = [int(re.match(r"12 pts x (\d)", t).group(1)) for t in ours]
        if scales != [1, 2, 3, 4, 5, 6]:
            raise Failure(f"the scales read {scales}")
    return ours


def check_print_log(number, lines):
    """The printed page as the print log saw it, on the printer's device."""
    page = [_PRINT_PAGE.match(l) for l in lines]
    page = [m for m in page if m]
    if len(page) != 1:
        raise Failure(f"{len(page)} printed pages in the log")
    height = int(page[0].group(2))
    texts = [m for m in (_PRINT_TEXT.match(l) for l in lines) if m]
    rules = [m for m in (_PRINT_LINE.match(l) for l in lines) if m]
    page_texts(number, [m.group(8) for m in texts])
    if number == 4:
        # On the bottom edge of the printable area, rising; the rules 36
        # points apart at the printer's resolution.
        dpi_y = int(page[0].group(4))
        ys = [int(m.group(4)) for m in texts]
        if ys[0] != height or ys != sorted(ys, reverse=True):
            raise Failure(f"the grid's baselines on paper: {ys} (page height {height})")
        rule_ys = [int(m.group(2)) for m in rules]
        want = [round(height - i * dpi_y / 2) for i in range(10)]
        if len(rule_ys) != 10 or any(abs(a - b) > 1 for a, b in zip(rule_ys, want)):
            raise Failure(f"the rules on paper: {rule_ys}, not {want}")
    elif number == 5:
        adv = [int(m.group(6)) for m in texts]
        if not (0.42 < adv[2] / adv[1] < 0.54 and 1.9 < adv[3] / adv[1] < 2.1):
            raise Failure(f"the widths on paper are not half and twice: advances {adv}")
    elif number == 6:
        ppem = [int(m.group(5)) for m in texts]
        if ppem != [ppem[0] * k for k in range(1, 7)]:
            raise Failure(f"the scaled fonts on paper: ppem {ppem}")
    return texts


def _words(pdf):
    """(word, xMin, yMin, xMax, yMax) of every word of the PDF's first page."""
    out = run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"])
    words = []
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>',
                         out):
        words.append((html.unescape(m.group(5)), *(float(m.group(i)) for i in range(1, 5))))
    return words


def check_pdf(number, pdf, widths=True):
    """Reads a printed page back from its PDF: its lines and their geometry
    (widths=False: not the width page's stretched glyphs)."""
    text = run(["pdftotext", "-layout", pdf, "-"])
    pattern, count, expected = PAGES[number]
    if number == 6:
        pattern = r"12 pts x \d"  # the larger lines run past the paper's right edge
    found = [m.group(0) for m in re.finditer(pattern, text)]
    if len(found) != count:
        raise Failure(f"the PDF shows {len(found)} lines of page {number}, not {count}:\n{text}")
    words = _words(pdf)
    if count == 21:
        if not any(f.startswith("This 12.0 ") for f in found) or not any(f.startswith("This 14.0 ") for f in found):
            raise Failure("the PDF does not show the sweep:\n" + text)
    elif number == 4:
        # Read top to bottom: Line 9 first, Line 0 lowest.
        if found != [f"Line {i}" for i in range(9, -1, -1)]:
            raise Failure(f"the PDF's grid reads {found}")
    elif number == 5:
        if found != expected:
            raise Failure(f"the PDF's width lines read {found}")
        if not widths:
            return found
        fonts = [w for w in words if w[0] == "Font"]
        widths = [w[3] - w[1] for w in fonts]
        if len(widths) != 4 or not (0.4 < widths[2] / widths[1] < 0.6 and 1.8 < widths[3] / widths[1] < 2.2):
            raise Failure(f"the PDF's \"Font\" words are not half and twice as wide: {widths}")
    elif number == 6:
        pts = [w for w in words if w[0] == "pts"]
        heights = [w[4] - w[2] for w in pts]
        if len(heights) != 6 or any(abs(h / heights[0] - k) > 0.15 * k for k, h in zip(range(1, 7), heights)):
            raise Failure(f"the PDF's lines are not 1 to 6 times as tall: {heights}")
    return found


def printed_pdfs():
    """The PDFs the test queue's cups-pdf has written so far."""
    return set(glob.glob(os.path.join(os.environ["SIZEPROBE_TEST_PDF_DIR"], "*.pdf")))


def wait_for_printed_page(cls, before, png_base, timeout):
    """Waits for the PDF of cls's print job (one not in before; cups-pdf
    names it after the job's title), checks that it is one page with ink
    on it, keeps a picture of it as png_base.png and returns its path."""
    prefix = os.path.join(os.environ["SIZEPROBE_TEST_PDF_DIR"], f"{cls}__Printing")

    def arrived():
        files = [f for f in printed_pdfs() - before if f.startswith(prefix)]
        return files if files and os.path.getsize(files[0]) > 0 else None
    pdf = wait_for(f"the PDF of {cls}'s print job", arrived, timeout)[0]
    time.sleep(0.5)
    info = run(["pdfinfo", pdf])
    if not re.search(r"^Pages:\s+1$", info, re.M):
        raise Failure("the job is not one page:\n" + info)
    run(["pdftoppm", "-r", "40", "-singlefile", "-png", pdf, png_base])
    if ink(png_base + ".png") < 0.005:
        raise Failure("the printed page is blank")
    return pdf
