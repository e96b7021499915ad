#!/usr/bin/python3
"""The 16-bit runtime under Wine: RTHOST.EXE loads RTDLL.DLL and reports,
through a profile file, what each export answered; this checks the report,
and that RTCRASH.EXE's fault fails its run with the registers shown.

  run_runtime.py MODULE-DIR WORK-DIR
"""
import configparser
import datetime
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import win16run  # noqa: E402

# What the program must report: [section] key = value.
EXPECTED = {
    "rthost": {
        "loaded": "1",            # LoadLibrary found the library beside the program
        "started": "1",           # LibMain: the loader's data segment and heap size, constructors run
        "libc": "0",              # the runtime's memory and string functions: no wrong answer
        "modules": "1",           # imports from KEYBOARD and COMMDLG answered
        "byordinal": "1",         # GetProcAddress by name and by ordinal agree
        "reverse": "6",           # the library read the program's text through a far pointer
        "reversed": "fedcba",     # ... and wrote it back
        "nullreverse": "6",       # a null far pointer neither read nor written, and no fault
        "badreverse": "6",        # nor a selector that is no segment
        "nest": "4",              # 3 nested entries through the program's callback, each lower on the stack
        "profile": "16",          # GetPrivateProfileString from the library's C++ code
        "profiletext": "from the profile",
        "string1": "28",          # LoadString from the library's own RT_STRING
        "string1text": "Text one of the test library",
        "string17": "17",         # a text of the second block, with a Windows-1252 letter
        "string17text": "Caf\u00e9 in block two",
        "second": str(0xFEFC),    # a second task calling in while a call was open was refused
        "held": "0",              # ... and no call of it got through
        "ping": "1",              # the same call once nothing is open goes through
        "done": "1",
        "dialog": "27",           # the converted dialog template made a dialog (1); USER called its
                                  # procedure (2); its icon control (8) and LoadIcon (16) found the icon
        "dialoglabel": "Label",   # ... with the control's text
        "dialogcaption": "Test box",
        "doscarry": "0",          # INT 21h from the library's C++ code
        "dosdrive": "25",         # the current drive of a program started from Z:
    },
    "rtdll": {
        "wep": "1",               # WEP ran on FreeLibrary
    },
}


def main():
    modules, work = sys.argv[1], sys.argv[2]
    run = os.path.join(work, "run")
    shutil.rmtree(run, ignore_errors=True)
    os.makedirs(run)
    for name in ("RTDLL.DLL", "RTHOST.EXE", "RTCRASH.EXE"):
        shutil.copy(os.path.join(modules, name), run)
    report = os.path.join(run, "REPORT.INI")
    with open(report, "w", encoding="cp1252", newline="\r\n") as f:
        f.write("[rtdll]\nvalue=from the profile\n")
    ok, message = win16run.run(os.path.join(work, "prefix"), run, "RTHOST.EXE", ["Z:" + report.replace("/", "\\")])
    failures = [] if ok else [message]
    got = configparser.ConfigParser(interpolation=None)
    got.read(report, encoding="cp1252")
    for section, keys in EXPECTED.items():
        for key, want in keys.items():
            have = got.get(section, key, fallback=None)
            if have != want:
                failures.append(f"[{section}] {key}: {have!r}, expected {want!r}")
    # A program that faults: the run fails at once, showing the registers.
    ok, message = win16run.run(os.path.join(work, "prefix"), run, "RTCRASH.EXE", [])
    if ok or "eax=" not in message or "Unhandled" not in message:
        failures.append(f"RTCRASH.EXE's fault was not reported with its registers: {ok}, {message!r}")
    # Nested entries of at least 512 bytes each until the entry that would
    # leave under 1 KB of the 8 KB private stack is refused: from 10 levels
    # (700 bytes a level with the glue's and the C code's frames) to 14.
    deep = got.get("rthost", "deep", fallback="")
    if not (deep.isdigit() and 10 <= int(deep) <= 14):
        failures.append(f"nested entries until the stack ran short: {deep!r} levels, expected 10 to 14")
    # The date DOS gave: today's, or yesterday's when the run crossed midnight.
    dos = tuple(got.get("rthost", k, fallback="") for k in ("dosyear", "dosmonth", "dosday"))
    days = [datetime.date.today() - datetime.timedelta(days=d) for d in (0, 1)]
    if dos not in [(str(d.year), str(d.month), str(d.day)) for d in days]:
        failures.append(f"DOS date {dos} is not today's {days[0]}")
    for f in failures:
        print("FAILED:", f)
    print(f"win16 runtime: {sum(len(k) for k in EXPECTED.values())} answers checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
