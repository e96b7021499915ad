#!/usr/bin/python3
"""The 16-bit ZVEXT.DLL as winedump reads it: a Windows 3.10 library with
one automatic data segment (shared by every caller) and a 1024-byte local
heap, named ZVEXT with its description, exporting exactly the nine entry
points by their ordinals, and importing only from the four system modules.

  win16_module.py ZVEXT.DLL
"""
import re
import subprocess
import sys

EXPORTS = {1: "WEP", 2: "ZVLIBLOAD", 3: "ZVLIBRESET", 4: "ZVLIBFUNC", 5: "ZVGETERRSTR", 6: "ZVGETVERSION",
           7: "ZVGETHELP", 8: "ZVLIBSFUNC", 9: "LIBMAIN"}
# NE header flags: single (shared) data, protected mode only, a library.
SINGLEDATA, PROTMODE, LIBRARY = 0x0001, 0x0008, 0x8000


def main():
    dump = subprocess.run(["winedump", "dump", "-x", sys.argv[1]], capture_output=True, text=True,
                          errors="replace", check=True).stdout
    failures = []

    def field(name):
        m = re.search(r"^" + re.escape(name) + r":\s+(.*)$", dump, re.M)
        return m.group(1).strip() if m else None

    flags = int(field("Flags") or "0", 16)
    for bit, what in ((SINGLEDATA, "single shared data"), (PROTMODE, "protected mode"), (LIBRARY, "library")):
        if not flags & bit:
            failures.append(f"header flags {flags:#06x}: not {what}")
    if field("Expected version") != "3.10":
        failures.append(f"expected version {field('Expected version')!r}, not 3.10")
    if field("Heap size") != "1024 bytes":
        failures.append(f"heap {field('Heap size')!r}, not 1024 bytes")

    segments = re.findall(r"^Segment (\d+):\n(?:  .*\n)*?  Flags:\s+\S+ \(([^)]*)\)", dump, re.M)
    data = [number for number, words in segments if "DATA" in words.split()]
    if data != [field("Auto data segment")]:
        failures.append(f"data segments {data}, automatic data segment {field('Auto data segment')!r}: "
                        "expected exactly one, the automatic one")

    names = re.findall(r"^\s+(\d+): (\S+)$", dump.split("\nResident name table:\n")[1].split("\n\n")[0], re.M)
    if not names or names[0] != ("0", "ZVEXT"):
        failures.append(f"module name {names[:1]}, not ZVEXT")
    entries = {int(o): n for o, n in re.findall(r"^\s+(\d+) \w+\s+\d+:[0-9a-f]+ (\S+)$",
                                                dump.split("Exported entry points:")[1], re.M)}
    if entries != EXPORTS:
        failures.append(f"entry table {entries}, expected {EXPORTS}")
    description = dump.split("Non-resident name table:")[1].split("\n\n")[0]
    if "0: Function library for Zorvan" not in description:
        failures.append(f"description {description.strip()!r}")
    modules = set(re.findall(r"= ([A-Z]+)\.\d+$", dump, re.M))
    if not modules <= {"KERNEL", "USER", "KEYBOARD", "COMMDLG"}:
        failures.append(f"imports from {sorted(modules)}")

    for f in failures:
        print("FAILED:", f)
    print(f"ZVEXT.DLL: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
