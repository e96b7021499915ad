#!/usr/bin/env python3
"""One Linux program end to end on the X display: title, menu, About, resize,
printing to the test CUPS server (and to PDF files), failures, Exit and the
close request."""
import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from page_checks import PAGES, check_pdf, check_print_log, printed_pdfs, wait_for_printed_page  # noqa: E402
from xsession import (SKIP, EventLog, Failure, keys, run, screenshot, wait_for,  # noqa: E402
                      run_main, scratch_folder, wait_window, windows_titled)

FAILURE_TEXT = "Error encountered during printing"


class Program:
    def __init__(self, binary, cls, title, workdir, name):
        self.cls = cls
        self.title = title
        self.ini = os.path.join(workdir, "win.ini")
        self.log = EventLog(os.path.join(workdir, f"{name}.log"))
        env = dict(os.environ, SIZEPROBE_EVENT_LOG=self.log.path, SIZEPROBE_WIN_INI=self.ini)
        for var in ("LPDEST", "PRINTER"):
            env.pop(var, None)
        self.process = subprocess.Popen([binary], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.window = wait_window(self.title)

    def profile(self, device_entry):
        with open(self.ini, "w") as f:
            f.write("; written by the test\n[windows]\n")
            if device_entry is not None:
                f.write(f"device={device_entry}\n")

    def box(self, text_pattern):
        """Waits for the message box, checks its log line, closes it with Enter."""
        m = self.log.wait(r"^messagebox caption=(\S+) icon=(\S+) buttons=(\S+) text=(.*)$")
        caption, icon, buttons, text = m.groups()
        if (caption, icon, buttons) != (self.cls, "information", "OK"):
            raise Failure(f"message box {m.group(0)!r}")
        if not re.fullmatch(text_pattern, text):
            raise Failure(f"message box text {text!r}")
        box = wait_window(self.cls)
        return box, text

    def close_box(self, box):
        keys(box, "Return")
        self.log.wait(rf"^messagebox closed caption={self.cls} result=1$")
        wait_for("the box to go", lambda: not windows_titled(self.cls), 10)

    def print_command(self):
        self.log.set_mark()
        keys(self.window, "alt+f", "p")

    def exit_code(self, timeout=15):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("the program did not end")


def check_window_and_menu(p):
    if p.log.count(r"^menu window=%s items=&File\{&Print=1\|-\|E&xit=2\} &Help\{&About Vellum\.\.\.=3\}$"
                   % p.cls) != 1:
        raise Failure("menu: " + "\n".join(l for l in p.log.lines() if l.startswith("menu")))
    m = p.log.wait(rf"^paint window={p.cls} width=(\d+) height=(\d+)$")
    if int(m.group(1)) <= 0 or int(m.group(2)) <= 0:
        raise Failure("first paint had no area")


def check_about(p, shots):
    p.log.set_mark()
    keys(p.window, "alt+h", "a")
    box, text = p.box(r"Vellum Demonstration Program\\n[^\\]+")
    screenshot(os.path.join(shots, f"{p.cls}-about.png"))
    p.close_box(box)


def check_resize(p):
    for width, height in ((700, 500), (760, 500)):
        p.log.set_mark()
        run(["xdotool", "windowsize", p.window, str(width), str(height)])
        m = p.log.wait(rf"^size window={p.cls} width={width} height=(\d+) repaint=all$")
        p.log.wait(rf"^paint window={p.cls} width={width} height={m.group(1)}$")


def check_print_to_cups(p, number, shots):
    queue = os.environ["SIZEPROBE_TEST_QUEUE"]
    before = printed_pdfs()
    if os.path.exists(p.ini):
        os.remove(p.ini)  # no profile file: the CUPS default destination
    p.print_command()
    p.log.wait(rf"^job submitted queue={re.escape(queue)} title={p.cls}: Printing id=\d+$", 40)
    p.log.wait(rf"^cursor arrow count=0$")
    check_print_log(number, p.log.since_mark())
    if p.log.count("^messagebox ") != 0:
        raise Failure("a box after a good print job")
    wait_for_printed_page(p.cls, before, os.path.join(shots, f"{p.cls}-printed"), 60)
    page_log = os.path.join(os.environ.get("SIZEPROBE_TEST_CUPS_LOG", ""), "page_log")
    if os.access(page_log, os.R_OK):
        with open(page_log) as f:
            if f"{p.cls}: Printing" not in f.read():
                raise Failure("the job's name is not in the CUPS page log")


def check_print_failures(p):
    cases = [("the queue is stopped", f"{os.environ.get('SIZEPROBE_TEST_STOPPED_QUEUE')},CUPS,cups-pdf:/")]
    if not os.environ.get("SIZEPROBE_TEST_STOPPED_QUEUE"):
        cases = []
    cases += [
        ("a missing queue", "no-such-queue-here,CUPS,ipp://127.0.0.1/none"),
        ("an unwritable file", "File,PDF,/nonexistent/folder/page.pdf"),
        ("no driver or port", "Lonely Printer"),
    ]
    for what, entry in cases:
        p.profile(entry)
        p.print_command()
        box, _ = p.box(re.escape(FAILURE_TEXT))
        p.close_box(box)
        if p.log.count(rf"^messagebox caption={p.cls} .*text={FAILURE_TEXT}$") != 1:
            raise Failure(f"{what}: not exactly one failure box")
        if p.log.count(r"^cursor arrow count=0$") != 1:
            raise Failure(f"{what}: cursor not back to the arrow")
        if p.log.count(r"^job submitted") != 0:
            raise Failure(f"{what}: a job was submitted")


def check_print_to_file(p, number, workdir):
    out = os.path.join(workdir, "page.pdf")
    p.profile(f"File, PDF, {out}")
    p.print_command()
    p.log.wait(rf"^job written file={re.escape(out)} title={p.cls}: Printing$")
    if p.log.count("^messagebox ") != 0:
        raise Failure("a box after printing to a file")
    check_pdf(number, out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--number", required=True, type=int, choices=sorted(PAGES), help="its number in the table")
    ap.add_argument("--class-name", required=True, help="the program's class name, from the table of programs")
    ap.add_argument("--title", required=True, help="its window title, from the same table")
    ap.add_argument("--close-tool", required=True)
    ap.add_argument("--shots", default=None, help="folder for screenshots")
    args = ap.parse_args()
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: skipped")
        return SKIP
    with scratch_folder(f"sp-e2e-{args.class_name}-") as workdir:
        shots = args.shots or workdir
        os.makedirs(shots, exist_ok=True)

        p = Program(args.binary, args.class_name, args.title, workdir, "main")
        try:
            check_window_and_menu(p)
            screenshot(os.path.join(shots, f"{p.cls}-window.png"))
            check_about(p, shots)
            check_resize(p)
            if os.environ.get("SIZEPROBE_TEST_QUEUE"):
                check_print_to_cups(p, args.number, shots)
            else:
                print("no test CUPS queue: printing to CUPS not checked")
            check_print_failures(p)
            check_print_to_file(p, args.number, workdir)
            p.log.set_mark()
            keys(p.window, "alt+f", "x")
            code = p.exit_code()
            if code != 0:
                raise Failure(f"Exit ended the program with {code}")
            p.log.wait(rf"^window destroyed class={p.cls}$", 1)
        finally:
            if p.process.poll() is None:
                p.process.kill()

        # The close button's request takes the same way out.
        q = Program(args.binary, args.class_name, args.title, workdir, "close")
        try:
            run([args.close_tool, q.window])
            code = q.exit_code()
            if code != 0:
                raise Failure(f"the close request ended the program with {code}")
        finally:
            if q.process.poll() is None:
                q.process.kill()
        shots_text = shots if args.shots else "the run's folder (removed)"
    print(f"{p.cls}: all checks passed; screenshots in {shots_text}")
    return 0


if __name__ == "__main__":
    run_main(main)
