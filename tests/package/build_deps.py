#!/usr/bin/python3
"""Every find_package, pkg_check_modules and find_program of the CMake build
is served by a package that one of the two lists names: Build-Depends (and
-Indep) of packaging/debian/control, or scripts/setup.sh's own list; and
every one that the package build itself runs (the Linux tree without the
tests, the Windows tree) by a package of the control file, so that
dpkg-buildpackage finds it in a clean root.

The tree is configured three times in scratch folders with a trace of the
calls (--trace-format=json-v1): the Linux build with the tests, without
them, and the Windows build. What each call found is read from that
configure's CMakeCache.txt, and pkg-config for the modules; `dpkg -S` names
the package that owns it. A package counts as listed when a list names it or
when it comes from the same source as a listed package that depends on it
(python3 brings python3-minimal, which owns /usr/bin/python3); the packages
that build-essential brings count too, as the policy assumes them.

  build_deps.py SOURCE-DIR SCRATCH-DIR
"""
import json
import os
import re
import shutil
import subprocess
import sys

FIND_COMMANDS = ("find_package", "pkg_check_modules", "find_program")

# What a find_package leaves in the cache that shows where it was found:
# a file, or a folder and a file in it. A package the build looks for that
# is missing here fails the test, so a new one gets its line.
FIND_PACKAGE_FILES = {
    "X11": [("X11_X11_LIB", "")],
    "PNG": [("PNG_LIBRARY_RELEASE", ""), ("PNG_PNG_INCLUDE_DIR", "png.h")],
    "Cups": [("CUPS_LIBRARIES", ""), ("CUPS_INCLUDE_DIR", "cups/cups.h")],
    "GTest": [("GTest_DIR", "GTestConfig.cmake")],
    "PkgConfig": [("PKG_CONFIG_EXECUTABLE", "")],
    "Python3": [("Python3_EXECUTABLE", "")],
    # The C library's threads: libc6-dev, which build-essential brings.
    "Threads": [],
}


def traced_configure(source, build, options):
    """(command, arguments, file) of every find call a configure runs, and
    its cache."""
    shutil.rmtree(build, ignore_errors=True)
    trace = build + ".trace.json"
    result = subprocess.run(["cmake", "-S", source, "-B", build, "--trace-format=json-v1",
                             "--trace-redirect=" + trace] + options, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"build_deps: cmake {' '.join(options)} failed:\n{result.stderr[-2000:]}")
    calls = []
    source = os.path.realpath(source)
    for line in open(trace, encoding="utf-8"):
        record = json.loads(line)
        where = os.path.realpath(record.get("file", ""))
        if record.get("cmd", "").lower() in FIND_COMMANDS and where.startswith(source + os.sep):
            calls.append((record["cmd"].lower(), record["args"], os.path.relpath(where, source)))
    cache = read_cache(build)
    shutil.rmtree(build, ignore_errors=True)
    os.remove(trace)
    return calls, cache


def read_cache(build):
    cache = {}
    for line in open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8"):
        m = re.match(r"^([A-Za-z0-9_.+-]+):[A-Z]+=(.*)$", line.rstrip("\n"))
        if m:
            cache[m.group(1)] = m.group(2)
    # FindPython3 keeps the interpreter it chose in an internal entry.
    cache.setdefault("Python3_EXECUTABLE", cache.get("_Python3_EXECUTABLE", ""))
    return cache


def control_packages(control):
    """The names in the source paragraph's Build-Depends fields."""
    text = open(control, encoding="utf-8").read().split("\n\n")[0]
    fields = re.findall(r"^(Build-Depends(?:-Indep|-Arch)?):((?:.*\n?)(?:[ \t].*\n?)*)", text, re.M)
    names = set()
    for _, value in fields:
        for item in value.replace("\n", " ").split(","):
            for alternative in item.split("|"):
                name = re.split(r"[\s(\[<:]", alternative.strip(), 1)[0]
                if name:
                    names.add(name)
    return names


def dpkg_query(fmt, package):
    result = subprocess.run(["dpkg-query", "-W", "-f", fmt, package], capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else ""


def owner(path):
    """The package owning PATH, trying it as given, then where it leads."""
    candidates = [path, os.path.realpath(path)]
    # Merged /usr: dpkg may know a file by its /bin or /lib name.
    candidates += [re.sub(r"^/usr/", "/", p) for p in list(candidates) if p.startswith("/usr/")]
    for candidate in candidates:
        result = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
        if result.returncode == 0:
            for line in result.stdout.splitlines():
                name, _, owned = line.partition(": ")
                if owned == candidate and "," not in name and not name.startswith("diversion by"):
                    return name.split(":")[0]
    return None


def depends(package):
    """The names PACKAGE depends on directly."""
    text = dpkg_query("${Depends},${Pre-Depends}", package)
    return {re.split(r"[\s(:]", d.strip(), 1)[0] for d in re.split(r"[,|]", text) if d.strip()}


def listed(package, names):
    if package in names:
        return True
    source = dpkg_query("${source:Package}", package)
    for name in names:
        if dpkg_query("${source:Package}", name) == source and package in depends(name):
            return True
    return False


def found_files(command, args, cache):
    """(what was looked for, the file that answered it or None)."""
    if command == "find_program":
        value = cache.get(args[0], "")
        return [(args[0], value if value and not value.endswith("-NOTFOUND") else None)]
    if command == "pkg_check_modules":
        modules = [a for a in args[1:] if a not in ("REQUIRED", "QUIET", "IMPORTED_TARGET", "GLOBAL", "NO_CMAKE_PATH", "NO_CMAKE_ENVIRONMENT_PATH")]
        out = []
        for module in modules:
            module = re.split(r"[<>=]", module, 1)[0]
            result = subprocess.run(["pkg-config", "--path", module], capture_output=True, text=True)
            out.append((module, result.stdout.strip() if result.returncode == 0 else None))
        return out
    entries = FIND_PACKAGE_FILES[args[0]]
    out = []
    for variable, inside in entries:
        value = cache.get(variable, "")
        if not value or value.endswith("-NOTFOUND"):
            out.append((variable, None))
        else:
            out.append((variable, os.path.join(value, inside) if inside else value))
    return out


def main():
    source, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    setup = subprocess.run(["bash", os.path.join(source, "scripts/setup.sh"), "--list"],
                           capture_output=True, text=True, check=True)
    setup_names = {p.split(":")[0] for p in setup.stdout.split()}
    control_names = control_packages(os.path.join(source, "packaging/debian/control"))
    assumed = depends("build-essential") | {"build-essential"}
    failures = []
    both = sorted(setup_names & control_names)
    if both:
        failures.append(f"named in both lists (setup.sh and packaging/debian/control): {' '.join(both)}")
    toolchain = os.path.join(source, "cmake/mingw-i686.cmake")
    configures = [
        ("the build and its tests", ["-DBUILD_TESTS=ON"], setup_names | control_names | assumed),
        ("the package build", ["-DBUILD_TESTS=OFF"], control_names | assumed),
        ("the Windows build", ["-DCMAKE_TOOLCHAIN_FILE=" + toolchain], control_names | assumed),
    ]
    checked = 0
    for label, options, names in configures:
        calls, cache = traced_configure(source, os.path.join(scratch, "configure"), options)
        lists = "neither list names" if label == configures[0][0] else "packaging/debian/control does not name"
        for command, args, where in calls:
            if command == "find_package" and args[0] not in FIND_PACKAGE_FILES:
                failures.append(f"{where}: find_package({args[0]}): this test does not know where it is found")
                continue
            for what, path in found_files(command, args, cache):
                checked += 1
                if path is None:
                    failures.append(f"{label}: {where}: {command} {what}: not found")
                    continue
                package = owner(path)
                if package is None:
                    failures.append(f"{label}: {where}: {command} {what}: {path} belongs to no Debian package")
                elif not listed(package, names):
                    failures.append(f"{label}: {where}: {command} {what}: {path} is from {package}, which {lists}")
                else:
                    print(f"{label}: {where}: {command} {what}: {path} ({package})")
    for failure in sorted(set(failures)):
        print("FAILED:", failure)
    print(f"build_deps: {checked} finds checked, {len(set(failures))} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
