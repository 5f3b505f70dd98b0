#!/usr/bin/env python3
"""Draws the library graph: the game's own libraries and the executable, with their links.

Reads `cmake --graphviz` from a configured build folder (build/release by default; configured
when it is not), keeps the project's libraries and the game executable (no tests, benchmarks,
fuzzers, tools, imported third-party targets or interface libraries), and writes
docs/library-graph.dot and, through Graphviz (`tred`, then `dot`), docs/library-graph.svg.

--check compares the .dot only (the SVG carries the Graphviz version) and fails when the
committed one is out of date.
"""
import argparse
import difflib
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOT_FILE = os.path.join(ROOT, "docs", "library-graph.dot")
SVG_FILE = os.path.join(ROOT, "docs", "library-graph.svg")

# Not part of the game's layering: test, benchmark, fuzz and tool targets.
IGNORED = [r"test_support", r".*_tests", r"tumbleroo_bench", r"fuzz_.*", r"sfxgen.*"]

OPTIONS = f"""# Written by tools/library_graph.py.
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_INTERFACE_LIBS FALSE)
set(GRAPHVIZ_CUSTOM_TARGETS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS {' '.join('"^' + p + '$"' for p in IGNORED)})
"""


def cmake_graph(build_dir):
    if not os.path.isfile(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(build_dir, "CMakeGraphVizOptions.cmake"), "w") as out:
        out.write(OPTIONS)
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "graph.dot")
        subprocess.run(["cmake", f"--graphviz={raw}", build_dir], check=True, stdout=subprocess.DEVNULL)
        with open(raw) as f:
            return f.read()


def parse(text):
    """Nodes {id: (label, shape)} and edges {(from_label, to_label)}, the legend left out."""
    text = re.sub(r"subgraph clusterLegend \{.*?\n\}", "", text, flags=re.S)
    nodes = {m[0]: (m[1], m[2]) for m in re.findall(r'"(node\d+)" \[ label = "([^"]+)", shape = (\w+) \]', text)}
    edges = set()
    for a, b in re.findall(r'"(node\d+)" -> "(node\d+)"', text):
        if a in nodes and b in nodes:
            edges.add((nodes[a][0], nodes[b][0]))
    return nodes, edges


def render(nodes, edges):
    """One node and one edge a line, sorted, so the file only changes when the links do."""
    executables = sorted(label for label, shape in nodes.values() if shape == "egg")
    libraries = sorted(label for label, shape in nodes.values() if shape != "egg")
    lines = [
        "// The game's libraries and what each links; written by tools/library_graph.py.",
        "digraph libraries {",
        "  rankdir = TB;",
        '  node [ shape = box, style = "rounded,filled", fillcolor = "#eef3fb", fontname = "Helvetica", fontsize = 11 ];',
        '  edge [ color = "#7a869a", arrowsize = 0.6 ];',
    ]
    lines += [f'  "{name}" [ shape = ellipse, fillcolor = "#fbeee0" ];' for name in executables]
    lines += [f'  "{name}";' for name in libraries]
    lines += [f'  "{a}" -> "{b}";' for a, b in sorted(edges)]
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"), help="configured build folder")
    parser.add_argument("--check", action="store_true", help="fail when docs/library-graph.dot is out of date")
    args = parser.parse_args()

    nodes, edges = parse(cmake_graph(os.path.abspath(args.build)))
    if not nodes:
        sys.exit("library_graph: cmake --graphviz gave no targets")
    dot = render(nodes, edges)

    if args.check:
        old = open(DOT_FILE).read() if os.path.isfile(DOT_FILE) else ""
        if old != dot:
            sys.stdout.writelines(difflib.unified_diff(old.splitlines(True), dot.splitlines(True),
                                                       "docs/library-graph.dot", "from the build"))
            sys.exit("library_graph: docs/library-graph.dot is out of date; run tools/library_graph.py")
        print("library_graph: docs/library-graph.dot is up to date")
        return

    os.makedirs(os.path.dirname(DOT_FILE), exist_ok=True)
    with open(DOT_FILE, "w") as out:
        out.write(dot)
    # The picture leaves out each link already implied through another library, so the layers
    # show; the .dot keeps every link.
    reduced = subprocess.run(["tred", DOT_FILE], check=True, capture_output=True, text=True).stdout
    subprocess.run(["dot", "-Tsvg", "-o", SVG_FILE], input=reduced, check=True, text=True)
    print(f"library_graph: wrote {os.path.relpath(DOT_FILE, ROOT)} and {os.path.relpath(SVG_FILE, ROOT)}")


if __name__ == "__main__":
    main()
