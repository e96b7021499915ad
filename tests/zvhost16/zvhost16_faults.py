#!/usr/bin/env python3
"""ZVHOST16.EXE against FAULTY16.DLL under Wine: each break of the host
protocol is reported as a library fault (answers status 3), the good path
answers as zvhost does, and a fault of the processor in 16-bit code ends
the run with its registers from Wine's trace instead of hanging it."""
import argparse
import os
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
sys.path.insert(0, os.path.join(here, "..", "wine", "programs"))
import win16_host  # noqa: E402
from wine_e2e import SKIP, run_main, wine_env  # noqa: E402

# (script lines, status, answers, a message the run must give)
CASES = [
    (['ECHO("hello", 7)'], 0, "str hello\n", ""),
    (['t = "abc"', "x = ECHO(t, 0)", "print x", "print t"], 0, "str abc\nstr abc\nstr abc\n", ""),
    (["ECHO(NULLTEXT, 0)"], 0, "str \n", ""),                   # a null text reads as no text
    (["ECHO(42, 3)"], 0, "str 42\n", ""),                       # a number asked for as a text
    (["print READPAST(1)"], 3, "int 1\n", "line 1: library fault: argument requested past the call's arguments: 2"),
    (["print TWICE()"], 3, "int 2\n", "library fault: result set twice"),
    (['t = "abc"', "GROW(t)"], 3, "str \n", "line 2: library fault: a text argument changed its length: argument 1"),
    (["BADSLOT(1)"], 3, "int 1\n", "library fault: argument request for an address that is no argument slot"),
    (["OWNBYTE()"], 3, "int 1\n", "library fault: the library wrote the call block's bytes of the host's own"),
    (["NOSUCH(1)"], 2, "", "line 1: unknown function"),
    (['x = "unterminated'], 2, "", "line 1: unterminated text"),
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--bin", required=True, help="the folder of ZVHOST16.EXE and FAULTY16.DLL")
    args = ap.parse_args()
    prefix = os.path.abspath(args.prefix)
    if not os.path.isdir(os.path.join(prefix, "drive_c")):
        print(f"FAILED: no Wine prefix in {prefix}")
        return 1
    env = wine_env(prefix)
    exe = os.path.join(os.path.abspath(args.bin), "ZVHOST16.EXE")
    library = ["--library", os.path.join(os.path.abspath(args.bin), "FAULTY16.DLL")]
    failures = []
    cwd = tempfile.mkdtemp(prefix="zvf", dir=os.path.join(prefix, "drive_c"))
    for lines, status, out, message in CASES:
        got = win16_host.run(exe, library, cwd, env, lines)
        if got[0] != status or got[1] != out or message not in got[2]:
            failures.append(f"{lines}: got {got!r}, expected status {status}, {out!r} and {message!r}")
    got = win16_host.run(exe, library + ["--errstr", "1", "--size", "8"], cwd, env)
    if got[0] != 3 or "ZVGETERRSTR wrote outside its buffer" not in got[2]:
        failures.append(f"a write past ZVGETERRSTR's buffer: {got!r}")
    got = win16_host.run(exe, library + ["--refuse", "NOSUCH=3"], cwd, env, [])
    if got[0] != 2 or "NOSUCH: the library registers no such name" not in got[2]:
        failures.append(f"a refusal of no name: {got!r}")
    got = win16_host.run(exe, ["--bogus"], cwd, env)
    if got[:2] != (2, "") or "unknown option" not in got[2]:
        failures.append(f"an unknown option: {got!r}")
    # A fault of the processor: no answers' end, the registers in 16-bit
    # code (a code selector, not Wine's flat 0x23) from Wine's trace, no hang.
    status, out, err = win16_host.run(exe, library, cwd, env, ["CRASH()"])
    if status is not None or "Unhandled illegal instruction" not in err or " cs=0023" in err or " cs=" not in err:
        failures.append(f"a crash in 16-bit code: {status!r} {out!r} {err!r}")
    os.rmdir(cwd)
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print("ZVHOST16 reports each fault of FAULTY16.DLL")
    return 1 if failures else 0


if __name__ == "__main__":
    if not os.path.exists("/usr/bin/wine"):
        print("no wine: skipped")
        sys.exit(SKIP)
    run_main(main)
