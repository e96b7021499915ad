#!/usr/bin/python3
"""The 16-bit runtime under Wine: RTHOST.EXE loads RTDLL.DLL and reports,
through a profile file, what each export answered; this checks the report.

  run_runtime.py MODULE-DIR WORK-DIR
"""
import configparser
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import win16run  # noqa: E402

# What the program must report: [section] key = value.
EXPECTED = {
    "rthost": {
        "loaded": "1",            # LoadLibrary found the library beside the program
        "byordinal": "1",         # GetProcAddress by name and by ordinal agree
        "reverse": "6",           # the library read the program's text through a far pointer
        "reversed": "fedcba",     # ... and wrote it back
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
    for name in ("RTDLL.DLL", "RTHOST.EXE"):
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
    for f in failures:
        print("FAILED:", f)
    print(f"win16 runtime: {sum(len(k) for k in EXPECTED.values())} answers checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
