#!/usr/bin/env python3
"""Holds every #include in src/ to the links the build declares.

Each folder with a CMakeLists.txt that defines a library owns the sources under it (down to
the next such folder). An include from library A of a header in library B is allowed only
when A links B directly, as `cmake --graphviz` reports it; so the folder tree, the build graph
and the code cannot drift apart, and no layer can reach up.

    tools/check_layers.py [BUILD_DIR]      (default build/release, configured already)
"""
import os
import re
import subprocess
import sys
import tempfile
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")
LIBRARY_CALL = re.compile(r"^\s*(?:tumbleroo_library|add_library)\(\s*(\w+)", re.M)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def library_folders():
    """Folder (relative to src/) -> library name, for every folder that defines one."""
    folders = {}
    for folder, _, files in os.walk(SRC):
        if "CMakeLists.txt" not in files:
            continue
        with open(os.path.join(folder, "CMakeLists.txt")) as f:
            names = LIBRARY_CALL.findall(f.read())
        if len(names) > 1:
            sys.exit(f"check_layers: {os.path.relpath(folder, ROOT)} defines {len(names)} libraries; one folder, one library")
        if names:
            folders[os.path.relpath(folder, SRC)] = names[0]
    return folders


def owner(path, folders):
    """The library owning a path relative to src/: the deepest library folder above it."""
    parts = path.split("/")[:-1]
    while parts:
        lib = folders.get("/".join(parts))
        if lib:
            return lib
        parts.pop()
    return None


def declared_links(build_dir):
    """Library -> the set of targets it links directly, read from the CMake graph."""
    with tempfile.TemporaryDirectory() as tmp:
        dot = os.path.join(tmp, "graph.dot")
        # Only the target graph is wanted; the configure it needs is quick and changes nothing.
        subprocess.run(["cmake", f"--graphviz={dot}", build_dir], check=True,
                       stdout=subprocess.DEVNULL)
        with open(dot) as f:
            text = f.read()
    labels = dict(re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', text))
    links = defaultdict(set)
    for source, target in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        links[labels[source]].add(labels[target])
    return links


def main():
    build_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release")
    if not os.path.isfile(os.path.join(build_dir, "CMakeCache.txt")):
        sys.exit(f"check_layers: {build_dir} is not a configured build folder")
    folders = library_folders()
    links = declared_links(build_dir)

    used = defaultdict(set)
    violations = []
    unowned = []
    for folder, _, files in os.walk(SRC):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(folder, name), SRC)
            source_lib = owner(path, folders)
            if source_lib is None:
                unowned.append(path)
                continue
            with open(os.path.join(SRC, path)) as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match or not os.path.isfile(os.path.join(SRC, match.group(1))):
                        continue
                    target_lib = owner(match.group(1), folders)
                    if target_lib in (None, source_lib):
                        continue
                    used[source_lib].add(target_lib)
                    if target_lib not in links[source_lib]:
                        violations.append(f"src/{path}:{number}: {source_lib} includes "
                                          f"{match.group(1)} of {target_lib}, which it does not link")

    for path in unowned:
        print(f"check_layers: src/{path} belongs to no library")
    for line in violations:
        print(line)
    if unowned or violations:
        print(f"check_layers: {len(violations)} undeclared include edge(s), {len(unowned)} file(s) outside any library")
        return 1

    # The libraries in layer order (each after everything it includes), for the reader.
    order, placed = [], set()
    libraries = sorted(set(folders.values()))
    while len(order) < len(libraries):
        ready = [lib for lib in libraries if lib not in placed and used[lib] <= placed]
        if not ready:
            print("check_layers: the include graph has a cycle among", sorted(set(libraries) - placed))
            return 1
        for lib in ready:
            order.append(lib)
            placed.add(lib)
    edges = sum(len(v) for v in used.values())
    print(f"check_layers: {len(libraries)} libraries, {edges} include edges between them, all declared")
    for lib in order:
        below = ", ".join(sorted(used[lib])) or "-"
        print(f"  {lib:15} includes {below}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
