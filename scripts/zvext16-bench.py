#!/usr/bin/env python3
"""The 16-bit ZVEXT.DLL beside the 32-bit one, both under Wine: the time a
call of READINIDATA and of REVERSE takes through each build's host
(ZVHOST16.EXE with the NE library, zvhost.exe with the PE library), from
the time of a script of many calls less the time of an empty script, so
that Wine's start-up drops out. Rounds alternate the order of the builds;
the table gives calls a second from the median over the rounds.
  zvext16-bench.py WIN16_DIR WIN32_BIN ROUNDS [CALLS]
Run by scripts/bench.sh with its Wine prefix (WINEPREFIX) and display."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

win16_dir, win32_bin, rounds = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), int(sys.argv[3])
calls = int(sys.argv[4]) if len(sys.argv) > 4 else 20000
drive_c = os.path.join(os.environ["WINEPREFIX"], "drive_c")
work = tempfile.mkdtemp(prefix="zvb", dir=drive_c)
dos = "C:\\" + os.path.basename(work)
with open(os.path.join(work, "bench.ini"), "w", newline="") as f:
    for s in range(8):
        f.write(f"[Section{s}]\r\n" + "".join(f"Key{k}=value {s} {k}\r\n" for k in range(16)))
CALLS = {
    "READINIDATA": f'READINIDATA("Section5", "Key9", "none", "{dos}\\bench.ini")',
    "REVERSE": 'REVERSE("stressed and desserts")',
}
for name, line in CALLS.items():
    with open(os.path.join(work, f"{name[:8]}.zv"), "w", newline="\n") as f:
        f.write((line + "\n") * calls)
open(os.path.join(work, "empty.zv"), "w").close()


def seconds(build, script, check=False):
    if build == "16-bit":
        command = ["wine", os.path.join(win16_dir, "ZVHOST16.EXE"), "--answers", f"{dos}\\answers.out", script]
    else:
        command = ["wine", os.path.join(win32_bin, "zvhost.exe"), script]
    start = time.perf_counter()
    r = subprocess.run(command, cwd=work, capture_output=True, timeout=600, check=False)
    spent = time.perf_counter() - start
    if check:
        # Every call answered, the same in both builds.
        out = r.stdout.decode("latin-1") if build == "32-bit" else open(os.path.join(work, "answers.out")).read()
        answers = [a for a in out.replace("\r", "").split("\n") if a and not a.startswith("exit ")]
        if len(answers) != calls or len(set(answers)) != 1:
            sys.exit(f"zvext16-bench: {build} {script}: {len(answers)} answers of {calls}: {answers[:3]}")
    return spent


for name in CALLS:
    for build in ("16-bit", "32-bit"):
        seconds(build, f"{name[:8]}.zv", check=True)
per_call = {}  # (function, build) -> microseconds a call, one a round
for r in range(rounds):
    builds = ("16-bit", "32-bit") if r % 2 == 0 else ("32-bit", "16-bit")
    for name in CALLS:
        for build in builds:
            us = (seconds(build, f"{name[:8]}.zv") - seconds(build, "empty.zv")) * 1e6 / calls
            per_call.setdefault((name, build), []).append(us)
    print(f"zvext16-bench: round {r + 1} of {rounds} done", file=sys.stderr)

print(f"ZVEXT under Wine, {calls} calls a script through each build's host, {rounds} rounds:")
print(f"{'function':<14}{'32-bit/s':>10}{'16-bit/s':>10}{'16/32 time':>12}")
for name in CALLS:
    t32 = statistics.median(per_call[(name, "32-bit")])
    t16 = statistics.median(per_call[(name, "16-bit")])
    print(f"{name:<14}{1e6 / t32:>10.0f}{1e6 / t16:>10.0f}{t16 / t32:>11.2f}x")
subprocess.run(["rm", "-rf", work])
