#!/usr/bin/python3
"""The size report's speed and memory on two CPUs of those the caller allows: the
default run (both builds, every resolution) without paper and with paper at
300 and 600 dpi, and the Linux build alone, each ROUNDS times, and what the
paper adds (the medians' difference); prints the median and largest seconds and the peak memory of
the report and all its processes together (their proportional set sizes
summed, sampled every 20 ms). Run by scripts/bench.sh after its own table.
  report-bench.py REPORT WINDOWS-BUILD WINE-PREFIX ROUNDS"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def pss(pid):
    """A process's proportional set size in bytes: pages it shares with
    others (its workers' preloaded modules) count once among them."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def tree_memory(root):
    """The memory, in bytes, of `root` and every process under it."""
    children = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                children.setdefault(int(f.read().rsplit(")", 1)[1].split()[1]), []).append(int(pid))
        except (OSError, IndexError, ValueError):
            pass
    total, todo = 0, [root]
    while todo:
        pid = todo.pop()
        total += pss(pid)
        todo += children.get(pid, [])
    return total


def two_cores():
    """Two of the CPUs this process may run on (the lowest two), or the one
    it has."""
    return sorted(os.sched_getaffinity(0))[:2]


CORES = ",".join(map(str, two_cores()))


def run(cmd):
    started = time.monotonic()
    proc = subprocess.Popen(["taskset", "-c", CORES, *cmd], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    peak = 0
    while proc.poll() is None:
        peak = max(peak, tree_memory(proc.pid))
        time.sleep(0.02)
    seconds = time.monotonic() - started
    if proc.returncode not in (0, 1):
        sys.exit(f"report-bench: {' '.join(cmd)} ended with {proc.returncode}: {proc.stderr.read().decode()[-500:]}")
    return seconds, peak / 2**20


def main():
    report, windows, prefix, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    out = tempfile.mkdtemp(prefix="report-bench-")
    try:
        both = ["--windows-build", windows, "--wine-prefix", prefix]
        cases = [("no paper", [*both, "--paper", "none"]), ("paper", [*both, "--paper", "300,600"]),
                 ("Linux only", ["--builds", "linux", "--paper", "none"])]
        print(f"size report on two CPUs (taskset -c {CORES})")
        print(f"{'run':<12}{'median s':>10}{'max s':>8}{'peak MB':>9}")
        # One run first, so that a new prefix is made before the timing.
        run([report, "--out", os.path.join(out, "warm"), *cases[0][1]])
        medians = {}
        for name, args in cases:
            results = [run([report, "--out", os.path.join(out, f"r{i}"), *args]) for i in range(rounds)]
            secs = [s for s, _ in results]
            medians[name] = statistics.median(secs)
            print(f"{name:<12}{medians[name]:>10.1f}{max(secs):>8.1f}{max(m for _, m in results):>9.0f}")
        print(f"--paper 300,600 adds {medians['paper'] - medians['no paper']:.1f} s to the default run (target: 6 s)")
    finally:
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
