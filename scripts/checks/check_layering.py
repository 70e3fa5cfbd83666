#!/usr/bin/env python3
"""Checks the includes against the CMake link graph.

Every library owns the sources CMake lists for it; a header no library lists
(a test fixture, a tool's header a test reuses) belongs to whoever includes
it and is checked as part of each.
A file may include a project header only when the header is its own target's
or comes from a library the target can use:

- a .cpp file: its target's direct links (public or private) and what those
  pass on publicly, transitively;
- a library's header: only what the library passes on publicly (its own
  PUBLIC links, transitively), since whoever includes the header gets no more.

A library or program that links a project library but includes none of its
headers has an unused link, which fails too: links say what a target uses.

On top of the graph, the direction by kind of area (whatever the links say):

- a file under src/data/ never includes a header of src/account_state,
  src/buses, src/workspace, src/auth, src/ui, src/shell, src/features or
  src/app: data depends only on the layers below it;
- a file under src/ui/kit/ includes only headers of vesk_kit, vesk_style and
  the layers below them that hold no product (vesk_base, vesk_config,
  vesk_platform);
- a file under src/ui/style/ includes only ui/style, vesk_base, vesk_config
  and vesk_platform;
- src/ui/ holds two levels: ui/style with ui/kit (no product), and the
  product widgets of every other folder, which sit below the shell and never
  include src/shell, src/features or src/app;
- a file under src/features/<a>/ never includes a header under
  src/features/<b>/, and a library of one feature never links a library of
  another: features meet through the layers below them, wired by src/app;
- a file under src/ui/ outside ui/kit and ui/style never calls
  `DioClient::instance()` (comments and strings aside): a product widget
  sends through the narrow function, client or service it is handed by
  whoever builds it (a feature, src/app), never through the shared client;
- nor does it name a static service's request: a static member function
  giving a QCoro::Task of a class declared in a header under src/data/
  (`OAuthConnectionService::connect`, called or passed on), except the few
  listed in STATIC_SERVICE_FREE that send nothing themselves.

Usage:
  check_layering.py <build dir> <source root>              run the check
  check_layering.py <build dir> <source root> --levels     print the levels table
  check_layering.py <build dir> <source root> --docs FILE [--write]
      compare FILE's areas and levels with the graph (--write: rewrite the levels)
"""

import json
import os
import re
import sys
from collections import defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cpp_scan  # noqa: E402

HEADER_SUFFIXES = (".h", ".hpp")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp")
LEVELS_BEGIN = "<!-- levels: written by scripts/checks/check_layering.py --docs docs/areas.md --write -->"
LEVELS_END = "<!-- levels end -->"


class Graph:
    def __init__(self, build_dir, root):
        with open(os.path.join(build_dir, "vesk_targets.json"), encoding="utf-8") as f:
            self.targets = json.load(f)
        self.root = os.path.realpath(root)
        self.owners = defaultdict(set)  # file -> targets listing it
        self.sources = {}  # target -> its C++ files
        for name, target in self.targets.items():
            files = [os.path.realpath(s) for s in target["SOURCES"] if s.endswith(SOURCE_SUFFIXES)]
            self.sources[name] = files
            if target["type"] != "EXECUTABLE":
                for path in files:
                    self.owners[path].add(name)
        self.include_dirs = []
        for target in self.targets.values():
            for folder in target["INCLUDE_DIRECTORIES"]:
                folder = os.path.realpath(folder)
                if "$<" not in folder and folder not in self.include_dirs:
                    self.include_dirs.append(folder)
        self._usage = {}
        self._text = {}

    def links(self, name, interface_only=False):
        """The project targets name links directly (only the publicly passed
        on ones with interface_only)."""
        target = self.targets[name]
        entries = target["INTERFACE_LINK_LIBRARIES"] if interface_only else target["LINK_LIBRARIES"]
        found = []
        for entry in entries:
            if entry in self.targets and entry not in found:
                found.append(entry)
        return found

    def usage(self, name):
        """name and every library it passes on publicly, transitively."""
        if name not in self._usage:
            self._usage[name] = {name}
            for dep in self.links(name, interface_only=True):
                self._usage[name] |= self.usage(dep)
        return self._usage[name]

    def usable(self, name):
        """What a .cpp file of name may include from."""
        found = {name}
        for dep in self.links(name):
            found |= self.usage(dep)
        return found

    def text(self, path):
        if path not in self._text:
            with open(path, encoding="utf-8", errors="replace") as f:
                self._text[path] = f.read()
        return self._text[path]

    def resolve(self, path, kind, spelled):
        """The project file an include names, or None for a system header."""
        folders = ([os.path.dirname(path)] if kind == "quote" else []) + self.include_dirs
        for folder in folders:
            candidate = os.path.realpath(os.path.join(folder, spelled))
            if os.path.isfile(candidate) and (candidate in self.owners or candidate.startswith(self.root + os.sep)):
                return candidate
        return None

    def rel(self, path):
        return os.path.relpath(path, self.root)

    def compiled_files(self, name):
        """name's own files and the unowned project headers they reach."""
        seen = []
        queue = list(self.sources[name])
        while queue:
            path = queue.pop(0)
            if path in seen:
                continue
            seen.append(path)
            for _, kind, spelled in cpp_scan.includes(self.text(path)):
                found = self.resolve(path, kind, spelled)
                if found and not self.owners.get(found) and found not in seen:
                    queue.append(found)
        return seen

    def levels(self):
        """Library -> level: 0 for one that links no project library, else one
        more than the highest library it links."""
        libraries = [n for n, t in self.targets.items() if t["type"] == "STATIC_LIBRARY"]
        level = {}

        def of(name):
            if name not in level:
                deps = [d for d in self.links(name) if d in libraries]
                level[name] = 1 + max(of(d) for d in deps) if deps else 0
            return level[name]

        for name in libraries:
            of(name)
        return level


DATA_MUST_NOT_INCLUDE = ("src/account_state/", "src/buses/", "src/workspace/", "src/auth/", "src/ui/",
                         "src/shell/", "src/features/", "src/app/")
KIT_MAY_INCLUDE = {"vesk_kit", "vesk_style", "vesk_base", "vesk_config", "vesk_platform"}
STYLE_MAY_INCLUDE = KIT_MAY_INCLUDE - {"vesk_kit"}
UI_MUST_NOT_INCLUDE = ("src/shell/", "src/features/", "src/app/")


def feature_of(rel_path):
    """The feature folder a path lies in ("chat" for src/features/chat/...), or None."""
    parts = rel_path.replace(os.sep, "/").split("/")
    if len(parts) >= 4 and parts[0] == "src" and parts[1] == "features":
        return parts[2]
    return None


def direction_problem(source, header, owners):
    """Why an include from source (relative path) of header breaks the
    direction by kind of area, or None."""
    source, header = source.replace(os.sep, "/"), header.replace(os.sep, "/")
    if source.startswith("src/data/") and header.startswith(DATA_MUST_NOT_INCLUDE):
        return ("data includes only the layers below it (never account_state, buses, workspace, auth, "
                "ui, shell, features or app)")
    if source.startswith("src/ui/kit/") and not owners & KIT_MAY_INCLUDE:
        return "the kit includes only the kit, ui/style, base, config and platform"
    if source.startswith("src/ui/style/") and not owners & STYLE_MAY_INCLUDE:
        return "ui/style includes only ui/style, base, config and platform"
    if source.startswith("src/ui/") and header.startswith(UI_MUST_NOT_INCLUDE):
        return "the widgets of ui sit below the shell (never shell, features or app)"
    mine, theirs = feature_of(source), feature_of(header)
    if mine and theirs and mine != theirs:
        return f"the feature {mine} includes the feature {theirs}"
    return None


SHARED_CLIENT_CALL = re.compile(r"\bDioClient\s*::\s*instance\s*\(")
SHARED_CLIENT_FREE = ("src/ui/kit/", "src/ui/style/")


def widget_sources(root):
    """(path, text without comments and literals) of each source under
    src/ui/ outside the kit and the style: the widgets that send nothing
    of their own."""
    ui = os.path.join(root, "src", "ui")
    for folder, dirs, files in os.walk(ui):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel.startswith(SHARED_CLIENT_FREE):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                yield rel, cpp_scan.strip(f.read())


def shared_client_calls(root):
    """Where a file under src/ui/ outside the kit and the style calls the
    shared client's instance, as problems."""
    problems = []
    for rel, text in widget_sources(root):
        for match in SHARED_CLIENT_CALL.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            problems.append(f"{rel}:{line}: calls DioClient::instance(): the widgets of ui send through what "
                            "whoever builds them hands in (a function, a client, a service), never the "
                            "shared client")
    return problems


# Static members under src/data that give a task but send nothing of their
# own, so a widget may call them.
STATIC_SERVICE_FREE = {
    # Steps over files with the upload the caller hands in.
    ("AttachmentIntake", "addFiles"),
    # Reads the local clipboard into temporary files.
    ("ClipboardPasteService", "read"),
}


def static_services(root):
    """{class: {member}} of the static task members the headers under
    src/data declare, less STATIC_SERVICE_FREE."""
    found = defaultdict(set)
    data = os.path.join(root, "src", "data")
    for folder, dirs, files in os.walk(data):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(HEADER_SUFFIXES):
                continue
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                for cls, members in cpp_scan.static_tasks(f.read()).items():
                    found[cls] |= {m for m in members if (cls, m) not in STATIC_SERVICE_FREE}
    return {cls: members for cls, members in found.items() if members}


def static_service_calls(root):
    """Where a file under src/ui/ outside the kit and the style names a
    static service's request, as problems."""
    services = static_services(root)
    if not services:
        return []
    use = re.compile(r"\b(%s)\s*::\s*(\w+)\b" % "|".join(sorted(map(re.escape, services))))
    problems = []
    for rel, text in widget_sources(root):
        for match in use.finditer(text):
            cls, member = match.group(1), match.group(2)
            if member not in services[cls]:
                continue
            line = text.count("\n", 0, match.start()) + 1
            problems.append(f"{rel}:{line}: uses the static service {cls}::{member}: the widgets of ui send "
                            "through what whoever builds them hands in (a function, a client, a service), "
                            "never a static service")
    return problems


def check(graph):
    problems = []
    for name in sorted(graph.targets):
        if graph.targets[name]["type"] not in ("STATIC_LIBRARY", "EXECUTABLE", "MODULE_LIBRARY", "SHARED_LIBRARY"):
            continue
        usable = graph.usable(name)
        public = graph.usage(name)
        is_library = graph.targets[name]["type"] == "STATIC_LIBRARY"
        used = set()
        for path in graph.compiled_files(name):
            own_header = is_library and path.endswith(HEADER_SUFFIXES) and name in graph.owners.get(path, ())
            allowed = public if own_header else usable
            for line, kind, spelled in cpp_scan.includes(graph.text(path)):
                found = graph.resolve(path, kind, spelled)
                if not found:
                    continue
                owners = graph.owners.get(found, set())
                if not owners:
                    continue
                used |= owners
                why = direction_problem(graph.rel(path), graph.rel(found), owners)
                if why:
                    problems.append(f'{graph.rel(path)}:{line}: includes "{spelled}" ({", ".join(sorted(owners))}): '
                                    f'{why}')
                if name in owners or owners & allowed:
                    continue
                owner = ", ".join(sorted(owners))
                if owners & usable:
                    why = f"a public header of {name}, but {name} links {owner} privately"
                else:
                    why = f"which {name} does not link"
                problems.append(f'{graph.rel(path)}:{line}: includes "{spelled}" ({owner}), {why}')
        mine = feature_of(graph.rel(os.path.realpath(graph.targets[name]["folder"])) + "/")
        for dep in graph.links(name):
            if dep not in used and graph.targets[dep]["type"] == "STATIC_LIBRARY":
                problems.append(f"{name}: links {dep} but includes none of its headers (unused link)")
            theirs = feature_of(graph.rel(os.path.realpath(graph.targets[dep]["folder"])) + "/")
            if mine and theirs and mine != theirs:
                problems.append(f"{name}: links {dep}: the feature {mine} links the feature {theirs}")
    problems += shared_client_calls(graph.root)
    problems += static_service_calls(graph.root)
    return problems


def levels_table(graph):
    level = graph.levels()
    rows = ["| level | library | folder | links (directly) |", "|---|---|---|---|"]
    for name in sorted(level, key=lambda n: (level[n], n)):
        folder = graph.rel(os.path.realpath(graph.targets[name]["folder"]))
        links = ", ".join(sorted(d for d in graph.links(name) if d in level)) or "-"
        rows.append(f"| {level[name]} | {name} | `{folder}` | {links} |")
    return "\n".join(rows) + "\n"


def check_docs(graph, docs_path, write):
    with open(docs_path, encoding="utf-8") as f:
        text = f.read()
    problems = []
    begin, end = text.find(LEVELS_BEGIN), text.find(LEVELS_END)
    table = levels_table(graph)
    if begin < 0 or end < begin:
        problems.append(f"{docs_path}: no levels section ({LEVELS_BEGIN} ... {LEVELS_END})")
    else:
        current = text[begin + len(LEVELS_BEGIN):end].strip("\n") + "\n"
        if current != table:
            if write:
                text = text[: begin + len(LEVELS_BEGIN)] + "\n" + table + text[end:]
                with open(docs_path, "w", encoding="utf-8") as f:
                    f.write(text)
            else:
                problems.append(f"{docs_path}: the levels table differs from the link graph; rewrite it with "
                                f"check_layering.py <build dir> <source root> --docs {docs_path} --write")
    # The areas table: each library named once, in the row of its folder.
    named = {}
    for row in re.findall(r"^\|\s*(`[^|]*)\|([^|]*)\|", text[:begin] if begin >= 0 else text, re.M):
        folders = set(re.findall(r"`([^`]+)`", row[0]))
        for library in re.findall(r"\b(vesk_\w+)", row[1]):
            if library in named:
                problems.append(f"{docs_path}: {library} is named in two rows of the areas table")
            named[library] = folders
    for name, target in sorted(graph.targets.items()):
        if target["type"] not in ("STATIC_LIBRARY", "MODULE_LIBRARY"):
            continue
        folder = graph.rel(os.path.realpath(target["folder"]))
        if name not in named:
            problems.append(f"{docs_path}: {name} (`{folder}`) is missing from the areas table")
        elif folder not in named[name]:
            problems.append(f"{docs_path}: the areas table puts {name} in {sorted(named[name])}, "
                            f"CMake builds it from `{folder}`")
    for name in sorted(set(named) - set(graph.targets)):
        problems.append(f"{docs_path}: the areas table names {name}, which CMake does not build")
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    graph = Graph(argv[0], argv[1])
    if "--levels" in argv:
        sys.stdout.write(levels_table(graph))
        return 0
    if "--docs" in argv:
        problems = check_docs(graph, argv[argv.index("--docs") + 1], "--write" in argv)
        ok = "areas and levels: match the link graph"
    else:
        problems = check(graph)
        ok = "layering: every include is linked, every link is used"
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s)")
        return 1
    print(ok)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
