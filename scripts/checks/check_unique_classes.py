#!/usr/bin/env python3
"""Fails when two places define a class of the same name.

Static libraries linked into one program share one namespace of class names:
two classes called `Row` in two areas compile, link, and then one's inline
members, vtable or type information silently stand in for the other's. So:

- a class or struct defined at namespace scope (in a header or a .cpp) is
  unique by its qualified name across src/, tools/ and tests/support/;
- a class in an anonymous namespace has internal linkage and may repeat, unless
  it has Q_OBJECT or Q_GADGET: its name then shows at run time (className(),
  meta-type names, style sheet selectors) and must be unique like any other;
- two anonymous-namespace classes of one name in one library clash when the
  unity build puts their files in one batch, so they are unique per library.

Usage: check_unique_classes.py <source root>
"""

import os
import sys
from collections import defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cpp_scan  # noqa: E402

SCANNED = ("src", "tools", os.path.join("tests", "support"))


def library_folder(root, path):
    """The folder of the nearest CMakeLists.txt above path: one library."""
    folder = os.path.dirname(path)
    while folder and not os.path.exists(os.path.join(root, folder, "CMakeLists.txt")):
        folder = os.path.dirname(folder)
    return folder


def source_files(root):
    for top in SCANNED:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(folder, name), root)


def duplicates(root):
    shared = defaultdict(list)  # qualified name -> [(file, line)]
    local = defaultdict(list)  # (library folder, qualified name) -> [(file, line)]
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for definition in cpp_scan.namespace_classes(text):
            place = (path, definition.line)
            if definition.anonymous and not definition.meta:
                local[(library_folder(root, path), definition.qualified)].append(place)
            else:
                shared[definition.qualified].append(place)
    problems = []
    for name, places in sorted(shared.items()):
        if len({p[0] for p in places}) > 1:
            problems.append((name, places, "defined in more than one place"))
    for (folder, name), places in sorted(local.items()):
        if len({p[0] for p in places}) > 1:
            problems.append((name, places, f"file-local in more than one file of {folder}/ (one unity batch)"))
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    problems = duplicates(root)
    for name, places, why in problems:
        where = ", ".join(f"{p}:{line}" for p, line in places)
        print(f"class `{name}` {why}: {where}")
    if problems:
        print(f"{len(problems)} duplicate class name(s); rename a file-local helper or move one "
              "into its area's namespace")
        return 1
    print("class names: unique")
    return 0


if __name__ == "__main__":
    sys.exit(main())
