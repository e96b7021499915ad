#!/usr/bin/python3
"""What ne-linker refuses, each with a message that names the cause, and
what it accepts: small modules assembled with nasm and linked by ld as
add_win16_module links them, each one fault away from a good module.

  refusals.py NE-LINKER NASM LD RUNTIME-DIR WINDRES SCRATCH-DIR
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import winedump_map  # noqa: E402

GOOD_CODE = """bits 16
extern __win16_selector_data, KERNEL.GETVERSION
section .text
global start, Win16Export_ONE
start:
    mov ax, __win16_selector_data
    retf
Win16Export_ONE:
    retf 2
section .data
cell: dd KERNEL.GETVERSION
"""
GOOD_EXPORTS = "1\tONE\tw\tw\tOne\n"
LIBRARY_RC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "zvext", "frame", "zvext.rc")

# name, the code, the export table, the resource script (or None), extra
# linker arguments, and the words the refusal must hold (None: accepted).
CASES = [
    ("good", GOOD_CODE, GOOD_EXPORTS, None, [], None),
    ("code over 64 KB", GOOD_CODE + "section .text\n times 65536 db 0x90\n", GOOD_EXPORTS, None, [],
     "the code segment is 65543 bytes, over 64 KB"),
    ("data over 64 KB", GOOD_CODE + "section .bss\n resb 65000\n", GOOD_EXPORTS, None, [],
     "over 64 KB"),
    ("heap past 64 KB", GOOD_CODE + "section .bss\n resb 60000\n", GOOD_EXPORTS, None, ["--heap", "8192"],
     "heap 8192"),
    ("unknown import", GOOD_CODE + "extern KERNEL.NOSUCHFUNCTION\nsection .data\n dd KERNEL.NOSUCHFUNCTION\n", GOOD_EXPORTS, None, [],
     "import KERNEL.NOSUCHFUNCTION: its ordinal is not in the table"),
    ("unresolved symbol", GOOD_CODE + "extern Missing\nsection .text\n call dword Missing\n", GOOD_EXPORTS, None,
     [], "unresolved symbol: Missing"),
    ("export missing from the table", GOOD_CODE + "global Win16Export_TWO\nsection .text\nWin16Export_TWO: retf\n",
     GOOD_EXPORTS, None, [], "export TWO is missing from the export table"),
    ("export with no code", GOOD_CODE, GOOD_EXPORTS + "2\tTWO\t-\tw\tTwo\n", None, [],
     "export TWO (ordinal 2) has no entry Win16Export_TWO"),
    ("ordinal twice", GOOD_CODE, GOOD_EXPORTS + "1\tTWO\t-\tw\tTwo\n", None, [], "ordinal 1 is exported twice"),
    ("relative call into data", GOOD_CODE + "section .data\nthere: db 0\nsection .text\n call dword there\n",
     GOOD_EXPORTS, None, [], "a relative reference to .data in the other segment"),
    ("import as a 16-bit field", GOOD_CODE + "section .text\n mov ax, KERNEL.GETVERSION\n", GOOD_EXPORTS, None,
     [], "used other than as a 32-bit far pointer cell in data"),
    ("dialog with extended styles", GOOD_CODE, GOOD_EXPORTS,
     "X DIALOGEX 0, 0, 10, 10\nBEGIN\nEND\n", [], "DIALOGEX template has no 16-bit form"),
    ("dialog accepted", GOOD_CODE, GOOD_EXPORTS,
     'X DIALOG 0, 0, 10, 10\nSTYLE 0x80C80080L\nCAPTION "C"\nBEGIN\n CONTROL "T", 7, 0x82, 0x50000000L, 1, 2, 3, 4\nEND\n'
     'STRINGTABLE\nBEGIN\n 5, "five"\nEND\n', [], None),
    # The library's own script: its strings, About dialog and icon.
    ("the library's resources", GOOD_CODE, GOOD_EXPORTS, LIBRARY_RC, [], None),
]


def build(tools, work, case):
    linker, nasm, ld, runtime, windres = tools
    name, code, exports, rc, extra, _ = case
    os.makedirs(work)
    asm, obj, elf = (os.path.join(work, f) for f in ("m.asm", "m.o", "m.elf"))
    open(asm, "w").write(code)
    open(os.path.join(work, "exports.tsv"), "w").write(exports)
    subprocess.run([nasm, "-f", "elf32", "-o", obj, asm], check=True, capture_output=True)
    subprocess.run([ld, "-m", "elf_i386", "-T", os.path.join(runtime, "win16.ld"), "--no-check-sections",
                    "--emit-relocs", "--unresolved-symbols=ignore-all", "-z", "noexecstack", "-e", "start", "-o", elf,
                    obj], check=True, capture_output=True)
    command = [linker, "link", "--kind", "dll", "--name", "CASE", "--description", name, "--exports",
               os.path.join(work, "exports.tsv"), "--ordinals", os.path.join(runtime, "system-ordinals.tsv"),
               "--map", os.path.join(work, "CASE.map"), "-o", os.path.join(work, "CASE.DLL")] + extra + [elf]
    if rc:
        if rc != LIBRARY_RC:
            open(os.path.join(work, "r.rc"), "w").write(rc)
            rc = os.path.join(work, "r.rc")
        res = os.path.join(work, "r.res")
        subprocess.run([windres, "-O", "res", "-I", os.path.dirname(rc), "-i", rc, "-o", res], check=True)
        command[-1:-1] = ["--resources", res]
    return subprocess.run(command, capture_output=True, text=True)


def main():
    tools, scratch = sys.argv[1:6], sys.argv[6]
    shutil.rmtree(scratch, ignore_errors=True)
    failures = []
    for i, case in enumerate(CASES):
        name, want = case[0], case[5]
        work = os.path.join(scratch, str(i))
        result = build(tools, work, case)
        if want is None:
            if result.returncode != 0:
                failures.append(f"{name}: refused: {result.stderr.strip()}")
            else:
                failures += [f"{name}: {d}" for d in winedump_map.compare(os.path.join(work, "CASE.DLL"),
                                                                           os.path.join(work, "CASE.map"))]
        elif result.returncode != 1 or want not in result.stderr or os.path.exists(os.path.join(work, "CASE.DLL")):
            failures.append(f"{name}: exit {result.returncode}, said {result.stderr.strip()!r}, expected {want!r}")
    for f in failures:
        print("FAILED:", f)
    print(f"refusals: {len(CASES)} cases, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
