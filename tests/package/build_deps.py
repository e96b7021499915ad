#!/usr/bin/python3
"""Every find_package, pkg_check_modules and find_program of the CMake build
is served by a package that one of the two lists names: Build-Depends (and
-Indep) of packaging/debian/control, or scripts/setup.sh's own list.

What each call found is read from the configured build (its CMakeCache.txt,
and pkg-config for the modules), and `dpkg -S` names the package that owns
it. A package counts as listed when a list names it or when it comes from
the same source as a listed package that depends on it (python3 brings
python3-minimal, which owns /usr/bin/python3); the packages that
build-essential brings count too, as the policy assumes them.

  build_deps.py SOURCE-DIR BUILD-DIR
"""
import glob
import os
import re
import subprocess
import sys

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


def cmake_calls(source):
    """(command, arguments) of every find call in the tree's CMake files."""
    calls = []
    for root, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build", "obj-"))]
        for name in files:
            if name != "CMakeLists.txt" and not name.endswith(".cmake"):
                continue
            path = os.path.join(root, name)
            text = re.sub(r"#[^\n]*", "", open(path, encoding="utf-8").read())
            for m in re.finditer(r"\b(find_package|pkg_check_modules|find_program)\s*\(([^)]*)\)", text):
                calls.append((m.group(1), m.group(2).split(), os.path.relpath(path, source)))
    return calls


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
    source, build = sys.argv[1], sys.argv[2]
    cache = read_cache(build)
    setup = subprocess.run(["bash", os.path.join(source, "scripts/setup.sh"), "--list"],
                           capture_output=True, text=True, check=True)
    setup_names = {p.split(":")[0] for p in setup.stdout.split()}
    control_names = control_packages(os.path.join(source, "packaging/debian/control"))
    names = setup_names | control_names | depends("build-essential") | {"build-essential"}
    failures = []
    both = sorted(setup_names & control_names)
    if both:
        failures.append(f"named in both lists (setup.sh and packaging/debian/control): {' '.join(both)}")
    checked = 0
    for command, args, where in cmake_calls(source):
        if command == "find_package" and args[0] not in FIND_PACKAGE_FILES:
            failures.append(f"{where}: find_package({args[0]}): this test does not know where it is found")
            continue
        for what, path in found_files(command, args, cache):
            checked += 1
            if path is None:
                failures.append(f"{where}: {command} {what}: not found in this build")
                continue
            package = owner(path)
            if package is None:
                failures.append(f"{where}: {command} {what}: {path} belongs to no Debian package")
            elif not listed(package, names):
                failures.append(f"{where}: {command} {what}: {path} is from {package}, which neither list names")
            else:
                print(f"{where}: {command} {what}: {path} ({package})")
    for failure in failures:
        print("FAILED:", failure)
    print(f"build_deps: {checked} finds, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
