#!/usr/bin/env python3
"""Holds the program's sources to the README's table of libraries.

    scripts/check_layers.py [ROOT]

Reads the table under "The libraries" in ROOT/README.md (ROOT: the project,
by default the folder above this script), then checks:

  - every #include of every program source: a header of another library
    must be one the including library may use, and so must a header of
    Qt's modules, FreeType, fontconfig or gettext. A project header is
    taken for what it is however it is written: "document/Document.h",
    <document/Document.h> or "../document/Document.h" (found as the
    compiler finds it: a quoted name beside the including file first,
    then from the project's root);
  - inside editor/, the table of the window's parts ("Which part may
    include which"): a file includes its own part and the parts its row
    names, nothing else of editor/;
  - every target_link_libraries of a library in the CMakeLists.txt files:
    it links only what its row allows; and no target_include_directories
    of the program adds a folder of the source tree but its root, from
    which every header is named by its path;
  - every source file of the program and its tests is named, by its path,
    in a CMakeLists.txt (a library's file in one of the program's, not in
    those of the tests, benchmarks or fuzz targets), so that none is left
    out of the build unnoticed.

Prints one line per finding, naming the file and line, and exits with 1
when there is any. The table is the law; this script only reads it.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))

# Folders whose files are no library's: tests, benchmarks, fuzz targets, the
# demo's generator, packaging, scripts and build trees may use anything.
FREE = ("tests/", "bench/", "fuzz/", "demo/", "package/", "cmake/", "scripts/", "docs/")
SOURCE_EXT = (".cpp", ".h")

# Qt's and the other libraries' headers, by the name the table gives them.
QT_MODULES = {"QtCore": "Qt Core", "QtGui": "Qt Gui", "QtWidgets": "Qt Widgets", "QtTest": "Qt Test"}
# Using a module means using what it stands on.
IMPLIED = {"Qt Gui": {"Qt Core"}, "Qt Widgets": {"Qt Gui", "Qt Core"}, "Qt Test": {"Qt Core"}}
LINK_NAMES = {
    "Qt6::Core": "Qt Core", "Qt6::Gui": "Qt Gui", "Qt6::Widgets": "Qt Widgets", "Qt6::Test": "Qt Test",
    "Freetype::Freetype": "FreeType", "Fontconfig::Fontconfig": "fontconfig",
}

findings = []


def finding(path, line, text):
    findings.append(f"{path}:{line}: {text}")


def read_rows(lines, start):
    """The rows of the three-column table that follows the line beginning
    with start: name -> places, the names it may use, its line."""
    rows = {}
    inside = False
    for number, line in enumerate(lines, 1):
        if line.startswith(start):
            inside = True
            continue
        if not inside:
            continue
        if not line.startswith("|"):
            if rows:
                break
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3 or cells[0] in ("library", "part") or set(cells[0]) <= set("-: "):
            continue
        name = cells[0].strip("`")
        places = re.findall(r"`([^`]+)`", cells[1])
        uses = set()
        if cells[2] not in ("—", "-", ""):
            for use in cells[2].split(","):
                use = use.strip().strip("`")
                uses.add(use[len("orvek_"):] if use.startswith("orvek_") else use)
        short = name[len("orvek_"):] if name.startswith("orvek_") else name
        rows[short] = {"places": places, "uses": uses, "line": number}
    return rows


def read_readme():
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        return f.read().splitlines()


def read_table(lines):
    readme = os.path.join(ROOT, "README.md")
    rows = read_rows(lines, "The libraries, each on top of")
    if not rows:
        print(f"{readme}: no table of libraries found", file=sys.stderr)
        sys.exit(2)
    for row in rows.values():
        for use in list(row["uses"]):
            row["uses"] |= IMPLIED.get(use, set())
    return rows


PARTS_START = "Which part may include which"


def read_parts(lines):
    """The window's parts and the parts each may include."""
    parts = read_rows(lines, PARTS_START)
    for name, row in parts.items():
        for use in row["uses"]:
            if use not in parts:
                finding("README.md", row["line"], f'the part {name} may include "{use}", which is no part')
    return parts


def owner_of(path, rows):
    """The library a file belongs to: the row whose place is the longest
    prefix of its path (a folder ends in "/", a file is named without its
    extension)."""
    best, best_len = None, -1
    stem = os.path.splitext(path)[0]
    for short, row in rows.items():
        for place in row["places"]:
            hit = path.startswith(place) if place.endswith("/") else (stem == place or path == place)
            if hit and len(place) > best_len:
                best, best_len = short, len(place)
    return best


def tracked_files():
    try:
        out = subprocess.run(["git", "-C", ROOT, "ls-files", "--cached", "--others", "--exclude-standard"],
                             capture_output=True, text=True, check=True).stdout
        # The work tree as it is: files deleted but not yet committed are gone.
        return sorted(f for f in set(out.split()) if os.path.isfile(os.path.join(ROOT, f)))
    except (OSError, subprocess.CalledProcessError):
        result = []
        for folder, dirs, files in os.walk(ROOT):
            dirs[:] = [d for d in dirs if not d.startswith(("build", "."))]
            for f in files:
                result.append(os.path.relpath(os.path.join(folder, f), ROOT))
        return sorted(result)


def qt_header_dirs():
    for query in (["qmake6", "-query", "QT_INSTALL_HEADERS"], ["qtpaths6", "--query", "QT_INSTALL_HEADERS"]):
        try:
            out = subprocess.run(query, capture_output=True, text=True).stdout.strip()
            if out and os.path.isdir(out):
                return out
        except OSError:
            pass
    for guess in ("/usr/include/x86_64-linux-gnu/qt6", "/usr/include/aarch64-linux-gnu/qt6", "/usr/include/qt6"):
        if os.path.isdir(guess):
            return guess
    return None


QT_DIR = qt_header_dirs()


def system_library(header):
    """The table's name of a system header's library, or None for the C++
    library and the operating system."""
    first = header.split("/")[0]
    if first in QT_MODULES:
        return QT_MODULES[first]
    if header.startswith("Q") and QT_DIR:
        for module, name in QT_MODULES.items():
            if os.path.exists(os.path.join(QT_DIR, module, header)):
                return name
    if header == "ft2build.h" or first in ("freetype", "freetype2"):
        return "FreeType"
    if first == "fontconfig":
        return "fontconfig"
    if header == "gettext-po.h":
        return "gettextpo"
    if first == "gtest" or first == "gmock" or first == "benchmark":
        return "test frameworks"
    return None


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def project_header(path, kind, header, rows):
    """The project's file an include names, as a path from the root, or None
    for a header of the system or of a library outside the project. Found as
    the compiler finds it: a quoted name beside the including file first,
    then (quoted or in angle brackets) from the root, the one include folder
    of the program's libraries. A header the build generates (no file in
    the tree) counts when its path lies in a library's place."""
    candidates = []
    if kind == '"':
        candidates.append(os.path.normpath(os.path.join(os.path.dirname(path), header)))
    candidates.append(os.path.normpath(header))
    for candidate in candidates:
        if candidate.startswith(".."):
            continue
        if os.path.isfile(os.path.join(ROOT, candidate)):
            return candidate
    generated = os.path.normpath(header)
    if "/" in generated and not generated.startswith("..") and owner_of(generated, rows) is not None:
        return generated
    return None


def check_includes(files, rows, parts):
    for path in files:
        if not path.endswith(SOURCE_EXT) or path.startswith(FREE) or path.startswith("build"):
            continue
        owner = owner_of(path, rows)
        if owner is None:
            finding(path, 1, "belongs to no library of the README's table")
            continue
        allowed = rows[owner]["uses"]
        part = owner_of(path, parts) if path.startswith("editor/") else None
        if path.startswith("editor/") and part is None:
            finding(path, 1, "belongs to no part of the README's table of the window's parts")
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, header = m.groups()
                shown = f'"{header}"' if kind == '"' else f"<{header}>"
                target_path = project_header(path, kind, header, rows)
                if target_path is None:
                    if kind == '"':
                        continue  # found nowhere in the tree: the build itself fails on it
                    library = system_library(header)
                    if library is not None and library not in allowed:
                        finding(path, number, f"orvek_{owner} includes {shown} of {library}, "
                                              f"which the table does not let it use")
                    continue
                target = owner_of(target_path, rows)
                if target is None:
                    finding(path, number, f"includes {shown}, which belongs to no library")
                    continue
                if target != owner and target not in allowed:
                    finding(path, number, f"orvek_{owner} includes {shown} of orvek_{target}, "
                                          f"which the table does not let it use")
                    continue
                if part is None or not target_path.startswith("editor/"):
                    continue
                target_part = owner_of(target_path, parts)
                if target_part is None or target_part == part:
                    continue
                if target_part not in parts[part]["uses"]:
                    finding(path, number, f"the part {part} includes {shown} of the part {target_part}, "
                                          f"which the table of the window's parts does not let it use")


LINK = re.compile(r"target_link_libraries\s*\(\s*([A-Za-z0-9_:]+)([^)]*)\)", re.S)


def check_links(files, rows):
    for path in files:
        if os.path.basename(path) != "CMakeLists.txt":
            continue
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            text = f.read()
        for m in LINK.finditer(text):
            target = m.group(1)
            if not target.startswith("orvek_"):
                continue
            short = target[len("orvek_"):]
            if short not in rows:
                continue
            line = text.count("\n", 0, m.start()) + 1
            for dep in m.group(2).split():
                if dep in ("PUBLIC", "PRIVATE", "INTERFACE") or dep.startswith("$"):
                    continue
                name = dep[len("orvek_"):] if dep.startswith("orvek_") else LINK_NAMES.get(dep, dep)
                if name not in rows[short]["uses"]:
                    finding(path, line, f"orvek_{short} links {dep}, which the table does not let it use")


INCLUDE_DIRS = re.compile(r"target_include_directories\s*\(\s*([A-Za-z0-9_:${}]+)([^)]*)\)", re.S)


def check_include_roots(files):
    """The program's libraries have one include folder in the source tree,
    its root, from which every header is named by its path: a second one
    (a library's own folder, say) would let a bare name reach another
    library's header past the check of includes."""
    for path in files:
        if os.path.basename(path) != "CMakeLists.txt" or path.startswith(FREE):
            continue
        folder = os.path.dirname(path)
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            text = f.read()
        for m in INCLUDE_DIRS.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            for item in m.group(2).split():
                if item in ("PUBLIC", "PRIVATE", "INTERFACE", "SYSTEM", "BEFORE", "AFTER"):
                    continue
                place = None
                for variable in ROOT_VARIABLES:
                    if item.startswith(variable.rstrip("/")):
                        place = item[len(variable.rstrip("/")):].lstrip("/")
                if item.startswith("${CMAKE_CURRENT_SOURCE_DIR}"):
                    place = os.path.join(folder, item[len("${CMAKE_CURRENT_SOURCE_DIR}"):].lstrip("/"))
                elif not item.startswith(("$", "/")):
                    place = os.path.join(folder, item)
                if place is not None and os.path.normpath(place) != ".":
                    finding(path, line, f"{m.group(1)} adds the include folder {item}: the one include folder "
                                        f"of the sources is the project's root")


SOURCE_NAME = re.compile(r"(\$\{[A-Za-z_]+\}/)?([A-Za-z0-9_./-]+\.cpp)\b")
ROOT_VARIABLES = ("${CMAKE_SOURCE_DIR}/", "${PROJECT_SOURCE_DIR}/", "${orvek_SOURCE_DIR}/")


def listed_sources(cmake_path, text):
    """The paths, from the root, of the .cpp files a CMakeLists.txt names:
    relative to its own folder, or to the root through the variables that
    name it."""
    folder = os.path.dirname(cmake_path)
    result = set()
    for m in SOURCE_NAME.finditer(text):
        variable, name = m.group(1), m.group(2)
        if variable is None or variable == "${CMAKE_CURRENT_SOURCE_DIR}/":
            base = folder
        elif variable in ROOT_VARIABLES:
            base = ""
        else:
            continue  # a file of the build tree
        result.add(os.path.normpath(os.path.join(base, name)))
    return result


def check_listed(files, rows):
    """Every source file of the program and the tests is named in a
    CMakeLists.txt: a file left out would never be built or run. The names
    are compared as paths, so a file of the same name elsewhere does not
    stand in for it; a library's file counts only where the program's
    CMakeLists.txt name it (a fuzz target that compiles it again does not
    put it into the program)."""
    program, everywhere = set(), set()
    for path in files:
        if os.path.basename(path) == "CMakeLists.txt":
            with open(os.path.join(ROOT, path), encoding="utf-8") as f:
                names = listed_sources(path, f.read())
            everywhere |= names
            if not path.startswith(FREE):
                program |= names
    for path in files:
        if not path.endswith(".cpp") or path.startswith(("build", "docs/")):
            continue
        named = program if not path.startswith(FREE) and owner_of(path, rows) is not None else everywhere
        if os.path.normpath(path) not in named:
            finding(path, 1, "is named in no CMakeLists.txt")


def main():
    lines = read_readme()
    rows = read_table(lines)
    parts = read_parts(lines)
    files = tracked_files()
    check_includes(files, rows, parts)
    check_links(files, rows)
    check_include_roots(files)
    check_listed(files, rows)
    for line in findings:
        print(line)
    if findings:
        print(f"{len(findings)} crossing(s) of the tables of libraries and parts in README.md", file=sys.stderr)
        return 1
    print(f"Layers: {len(rows)} libraries and {len(parts)} parts of the window, every include and link "
          f"within the tables")
    return 0


if __name__ == "__main__":
    sys.exit(main())
