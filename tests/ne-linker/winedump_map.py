"""winedump's report of an NE file (`winedump dump -x`), turned into the
lines of the map ne-linker writes beside a module (tools/ne-linker/
modulemap.cpp), so that the two can be compared line by line."""
import re
import subprocess

HEADER = [
    ("Flags:", "flags"), ("Auto data segment:", "autodata"), ("Heap size:", "heap"), ("Stack size:", "stack"),
    ("Stack pointer:", "stackpointer"), ("Entry point:", "entrypoint"), ("Number of segments:", "segments"),
    ("Number of modrefs:", "modrefs"), ("Exe type:", "exetype"), ("Expected version:", "version"),
]


def read(path):
    result = subprocess.run(["winedump", "dump", "-x", path], capture_output=True, text=True, errors="replace",
                            check=True)
    return lines(result.stdout)


def lines(report):
    out = []
    part = None
    segment = None
    data = None
    for raw in report.splitlines():
        line = raw.rstrip()
        for label, key in HEADER:
            if line.startswith(label):
                out.append(f"{key} {line[len(label):].split()[0]}")
        if line in ("Resident name table:", "Non-resident name table:", "Resources:", "Exported entry points:"):
            part = line
            continue
        m = re.match(r"^Segment (\d+):$", line)
        if m:
            part, segment = "segment", m.group(1)
            fields = {}
            continue
        if part == "Resident name table:" and (m := re.match(r"^\s+(\d+): (.*)$", line)):
            out.append(f"resident {m.group(1)} {m.group(2)}")
        elif part == "Non-resident name table:" and (m := re.match(r"^\s+(\d+): (.*)$", line)):
            out.append(f"nonresident {m.group(1)} {m.group(2)}")
        elif part == "Resources:":
            if m := re.match(r"^  (\S+) (\S+) flags ([0-9a-f]{4}) length ([0-9a-f]{4})$", line):
                if data is not None:
                    out.append("resourcedata " + data)
                out.append(f"resource {m.group(1)} {m.group(2)} flags {m.group(3)} length {m.group(4)}")
                data = ""
            # The raw line: the text column of trailing spaces is part of it.
            elif m := re.match(r"^    [0-9a-f]{8}: ((?:[0-9a-f]{2}[ -]){0,16})", raw + " "):
                data += m.group(1).replace(" ", "").replace("-", "")
        elif part == "Exported entry points:" and (m := re.match(r"^\s+(\d+) (\w+)\s+(\d+:[0-9a-f]{4}) (.*)$", line)):
            if data is not None:
                out.append("resourcedata " + data)
                data = None
            out.append(f"export {m.group(1)} {m.group(2)} {m.group(3)} {m.group(4)}")
        elif part == "segment":
            if m := re.match(r"^\s+(Length|Flags|Alloc size):\s+([0-9a-f]{8})", line):
                fields[m.group(1)] = m.group(2)
                if m.group(1) == "Alloc size":
                    out.append(f"segment {segment} length {fields['Length']} flags {fields['Flags']} "
                               f"alloc {fields['Alloc size']}")
            elif m := re.match(r"^\s+\d+: (.*)$", line):
                out.append(f"relocation {segment} {m.group(1)}")
    if data is not None:
        out.append("resourcedata " + data)
    return out


def compare(module, map_path):
    """The differences, as lines: what winedump read and the linker did not
    write (-), and what the linker wrote and winedump did not read (+)."""
    have = read(module)
    want = open(map_path, encoding="utf-8").read().splitlines()
    if have == want:
        return []
    import difflib
    return [d for d in difflib.unified_diff(have, want, "winedump", "map", lineterm="", n=0)
            if d[:1] in "+-" and d[:3] not in ("+++", "---")]
