#!/usr/bin/python3
"""A module ne-linker wrote, as winedump reads it back: every line of the
linker's map is what winedump reads from the file, and the file holds what
a Windows 3.1 module of its kind must: one automatic data segment, Windows
3.10, the entry table holding exactly the export table's ordinals and
names.

  check_module.py MODULE MAP EXPORTS-TSV
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import winedump_map  # noqa: E402


def entry_flags(module):
    """{ordinal: flags byte} of the entry table, read from the file: winedump
    does not print whether an entry is exported and uses the shared data."""
    data = open(module, "rb").read()
    (ne,) = struct.unpack_from("<I", data, 0x3C)
    (table,) = struct.unpack_from("<H", data, ne + 4)
    at, ordinal, flags = ne + table, 1, {}
    while data[at] != 0:
        count, segment = data[at], data[at + 1]
        at += 2
        size = 0 if segment == 0 else 6 if segment == 0xFF else 3
        for _ in range(count):
            if size:
                flags[ordinal] = data[at]
            at += size
            ordinal += 1
    return flags


def main():
    module, map_path, exports = sys.argv[1:4]
    failures = [f"winedump and the map differ: {d}" for d in winedump_map.compare(module, map_path)]
    lines = winedump_map.read(module)
    table = []
    for row in open(exports, encoding="utf-8"):
        if row.strip() and not row.startswith("#"):
            ordinal, name = row.split("\t")[:2]
            if ordinal != "-":  # a callback has no place in the entry table
                table.append((ordinal, name))
    entries = [(l.split()[1], l.split()[4]) for l in lines if l.startswith("export ")]
    if sorted(entries) != sorted(table):
        failures.append(f"entry table {entries} is not the export table {table}")
    resident = {l.split()[1]: l.split(None, 2)[2] for l in lines if l.startswith("resident ")}
    for ordinal, name in table:
        if resident.get(ordinal) != name:
            failures.append(f"{name} (ordinal {ordinal}) is not in the resident names")
    for ordinal, flags in sorted(entry_flags(module).items()):
        if flags != 0x03:
            failures.append(f"entry {ordinal} has flags {flags:#04x}, not exported with shared data (0x03)")
    data = [l for l in lines if l.startswith("segment ") and int(l.split()[5], 16) & 1]
    autodata = [l.split()[1] for l in lines if l.startswith("autodata ")]
    if len(data) != 1 or autodata != [data[0].split()[1]]:
        failures.append(f"not one automatic data segment: {data}, autodata {autodata}")
    if "version 3.10" not in lines:
        failures.append("the expected Windows version is not 3.10")
    for f in failures:
        print("FAILED:", f)
    print(f"{os.path.basename(module)}: {len(lines)} lines of winedump's report checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
