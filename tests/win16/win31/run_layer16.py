#!/usr/bin/python3
"""The Windows 3.1 side of the library's layer under Wine: LAYER16.EXE calls
each operation and reports, through a profile file, what it got; this
checks the report against what Wine's own setting and the clock say.

  run_layer16.py MODULE-DIR WORK-DIR RUNTIME-TEST-DIR
"""
import configparser
import datetime
import os
import shutil
import sys


def main():
    modules, work, runtime_tests = sys.argv[1], sys.argv[2], sys.argv[3]
    sys.path.insert(0, runtime_tests)
    import win16run  # noqa: E402

    run = os.path.join(work, "run")
    shutil.rmtree(run, ignore_errors=True)
    os.makedirs(run)
    shutil.copy(os.path.join(modules, "LAYER16.EXE"), run)
    report = os.path.join(run, "REPORT.INI")
    dos_report = "Z:" + report.replace("/", "\\")
    before = datetime.datetime.now()
    ok, message = win16run.run(os.path.join(work, "prefix"), run, "LAYER16.EXE", [dos_report])
    after = datetime.datetime.now()
    failures = [] if ok else [message]
    got = configparser.ConfigParser(interpolation=None)
    got.optionxform = str
    got.read(report, encoding="cp1252")

    def have(key, section="layer"):
        return got.get(section, key, fallback=None)

    # Wine starts a program in its folder, on Z: (the root folder).
    expected = {
        "drive": "26",
        "cwd_ok": "1",
        "cwd_small": "0",           # «Z:\...» and its NUL do not fit in 4 bytes
        "no_drive": "0",            # Q: is no drive of the prefix
        "lstrlen": "5",
        "lstrlen_null": "0",
        "lstrcpyn": "abc",          # size 4: three characters and the NUL
        "ansiupper": "ABC\u00c9Z",  # USER's upper case of Windows-1252
        "lstrcmpi": "0",
        "lstrcmpi_less": "1",
        "loadstring": "36",
        "loadstring_text": "Requires Zorvan version 1.3 or later",
        "loadstring_cut": "8",
        "loadstring_cut_text": "Requires",
        "loadstring_missing": "0",
        "far_byte": "Y",
        "far_text": "xYz",
        "profile_value": "2",
        "profile_default": "none",
        "profile_keys": "Alpha|Beta",
        "desktop": "1",
        "window0": "0",
        "vkkeyscan_a": "65",
        "toplevel_walk": "1",
        "task_is_dos": "0",
        "module_name": "1",
        "done": "1",
    }
    for key, want in expected.items():
        if have(key) != want:
            failures.append(f"[layer] {key}: {have(key)!r}, expected {want!r}")
    # DOS names the run folder in 8.3 names where a long name does not fit
    # (wt-33-lib as WT-3~1RP), so only its place is checked: on Z:, as deep,
    # ending in the folder "run".
    cwd = have("cwd") or ""
    parts = cwd.split("\\")
    if not cwd.startswith("Z:\\") or len(parts) != run.count("/") + 1 or parts[-1].upper() != "RUN":
        failures.append(f"[layer] cwd: {cwd!r}, expected the run folder {run!r} on Z:")
    if (have("own_module") or "").upper() != (cwd + "\\LAYER16.EXE").upper():
        failures.append(f"[layer] own_module: {have('own_module')!r}, expected LAYER16.EXE in {cwd!r}")
    # The clock: the date and the minute of the run.
    try:
        stamp = datetime.datetime(int(have("year")), int(have("month")), int(have("day")), int(have("hour")),
                                  int(have("minute")))
        if not (before.replace(second=0, microsecond=0) <= stamp <= after):
            failures.append(f"[layer] date and time {stamp} outside the run ({before} to {after})")
    except (TypeError, ValueError):
        failures.append("[layer] no date and time: " + repr([have(k) for k in ("year", "month", "day", "hour")]))
    for f in failures:
        print("FAILED:", f)
    print(f"win16 layer: {len(expected) + 3} answers checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
