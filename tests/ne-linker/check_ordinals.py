#!/usr/bin/python3
"""The table of system ordinals against Wine's 16-bit modules: each row's
function has that ordinal in its module's resident name table. Wine keeps a
16-bit module as a New Executable inside a builtin PE file; winedump reads
that NE image once it is cut out.

  check_ordinals.py TABLE WINE-MODULE-DIR SCRATCH-DIR
"""
import os
import re
import struct
import subprocess
import sys

# KERNEL's file is named for the 386 kernel; every other module's for itself
# (user.exe16, keyboard.drv16, commdlg.dll16, toolhelp.dll16, ...).
SPECIAL_FILES = {"KERNEL": "krnl386.exe16"}


def module_file(module_dir, module):
    if module in SPECIAL_FILES:
        return os.path.join(module_dir, SPECIAL_FILES[module])
    for ext in ("dll16", "exe16", "drv16", "mod16"):
        path = os.path.join(module_dir, f"{module.lower()}.{ext}")
        if os.path.exists(path):
            return path
    return None


def embedded_ne(data):
    """The bytes from the MZ header whose new-header offset leads to 'NE'."""
    at = data.find(b"MZ", 1)
    while at >= 0:
        if at + 0x40 <= len(data):
            (offset,) = struct.unpack_from("<I", data, at + 0x3C)
            if data[at + offset:at + offset + 2] == b"NE":
                return data[at:]
        at = data.find(b"MZ", at + 1)
    return None


def names(module_dir, scratch, module):
    path = module_file(module_dir, module)
    image = embedded_ne(open(path, "rb").read())
    if image is None:
        sys.exit(f"check_ordinals: no NE image in {path}")
    cut = os.path.join(scratch, os.path.basename(path) + ".ne")
    with open(cut, "wb") as f:
        f.write(image)
    report = subprocess.run(["winedump", "dump", "-x", cut], capture_output=True, text=True, check=True).stdout
    table = report.split("Resident name table:\n")[1].split("\n\n")[0]
    found = {}
    for m in re.finditer(r"^\s+(\d+): (\S+)$", table, re.M):
        found[m.group(2)] = int(m.group(1))
    if found.get(module) != 0:
        sys.exit(f"check_ordinals: {path} is not the module {module}")
    return found


def main():
    table, module_dir, scratch = sys.argv[1:4]
    os.makedirs(scratch, exist_ok=True)
    cache = {}
    failures = []
    rows = 0
    for number, line in enumerate(open(table, encoding="utf-8"), 1):
        if not line.strip() or line.startswith("#"):
            continue
        module, name, ordinal = line.rstrip("\n").split("\t")
        rows += 1
        if module_file(module_dir, module) is None:
            failures.append(f"line {number}: Wine has no 16-bit module {module}")
            continue
        if module not in cache:
            cache[module] = names(module_dir, scratch, module)
        have = cache[module].get(name)
        if have != int(ordinal):
            failures.append(f"line {number}: {module}.{name} is ordinal {have} in Wine's module, the table says {ordinal}")
    for f in failures:
        print("FAILED:", f)
    print(f"check_ordinals: {rows} rows checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
