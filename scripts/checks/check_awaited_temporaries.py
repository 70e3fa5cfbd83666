#!/usr/bin/env python3
"""Fails on a co_await whose operand makes a temporary GCC 12 destroys twice.

GCC 12 destroys some temporaries of a co_await's full-expression a second time
when the coroutine resumes: a lambda closure that owns something (a QString, a
std::function, a shared pointer), a braced aggregate or list (`Options{...}`,
a default argument `= {}` of such a type), and the prvalue of a conditional
(`a ? QString(x) : QString(y)`). The second destruction frees what the first
one already freed; the heap is corrupted and the program aborts later,
somewhere else. Copies of named locals, constructor calls such as `T(x)` and
the values functions return are destroyed once.

The rule is therefore: name such a value in a local before the co_await. This
check finds the operands that break it, with clang-query over every
translation unit of the build that awaits (clang parses what GCC compiles:
the same sources, definitions and include folders, from
compile_commands.json). Clang's own coroutines do not have the fault; only
its parser is used.

Usage: check_awaited_temporaries.py <build dir> <clang-query> [<source dir>]

A translation unit whose files have not changed since its last clean run (by
ninja's record of what it includes) is not parsed again.
"""

import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# The temporaries of the fault, inside an awaited operand but not inside the
# body of a lambda that is itself part of it (that body runs later, as a
# statement of its own).
QUERY = """\
set output diag
set bind-root false
let made anyOf(cxxBindTemporaryExpr(has(lambdaExpr())), cxxBindTemporaryExpr(has(initListExpr())), conditionalOperator(hasDescendant(cxxBindTemporaryExpr())), cxxStdInitializerListExpr(hasDescendant(cxxConstructExpr())))
match expr(made, hasAncestor(coawaitExpr().bind("await")), unless(hasAncestor(lambdaExpr(hasAncestor(coawaitExpr(equalsBoundNode("await"))))))).bind("temporary")
"""

CACHE_NAME = "awaited_temporaries.cache.json"
# What one clang-query process holds at its peak, with the project's headers.
BYTES_PER_JOB = 1200 * 1024 * 1024

BIND = re.compile(r'^(.*?):(\d+):(\d+): note: "(await|temporary)" binds here$')


def awaits(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return "co_await" in f.read()
    except OSError:
        return False


def unity_members(path):
    members = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r'\s*#include\s+"([^"]+)"', line)
            if m:
                members.append(m.group(1))
    return members


def clang_arguments(entry, scratch, pch_copies):
    """The entry's GCC command as one clang parses: the same sources and
    definitions, without GCC's own flags, warnings or outputs. A precompiled
    header is read from a copy of its source, since clang cannot read GCC's."""
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out = ["clang++"]
    i = 1
    while i < len(words):
        w = words[i]
        if w in ("-o", "-MF", "-MT", "-MQ"):
            i += 2
            continue
        if w == "-include" and i + 1 < len(words) and words[i + 1].endswith("cmake_pch.hxx"):
            header = words[i + 1]
            if header not in pch_copies:
                copy = os.path.join(scratch, "pch%d.hxx" % len(pch_copies))
                shutil.copyfile(header, copy)
                pch_copies[header] = copy
            out += ["-include", pch_copies[header]]
            i += 2
            continue
        # "@file" is the build's warning switch (warnings-as-errors.rsp), GCC's own.
        if w in ("-c", "-fcoroutines", "-MD", "-MMD") or w.startswith(("-W", "-g", "-O", "-fsanitize", "@")):
            i += 1
            continue
        out.append(w)
        i += 1
    out.append("-Wno-everything")
    return out


def object_of(entry):
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    if "-o" in words:
        return words[words.index("-o") + 1]
    return entry.get("output")


def recorded_includes(build_dir):
    """ninja's record of the files each object was compiled from."""
    try:
        text = subprocess.run(["ninja", "-C", build_dir, "-t", "deps"], capture_output=True,
                              text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}
    deps = {}
    current = None
    for line in text.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            target, _, state = line.partition(": #deps")
            current = [] if "VALID" in state else None
            if current is not None:
                deps[target] = current
        elif current is not None:
            current.append(line.strip())
    return deps


def fingerprint(command, files):
    h = hashlib.sha256(QUERY.encode())
    h.update((command if isinstance(command, str) else "\0".join(command)).encode())
    for path in files:
        try:
            st = os.stat(path)
        except OSError:
            return None
        h.update(("%s\0%d\0%d\n" % (path, st.st_mtime_ns, st.st_size)).encode())
    return h.hexdigest()


def parse(output):
    """(await location, temporary location) of each match."""
    found = []
    current = {}
    for line in output.splitlines():
        if line.startswith("Match #"):
            current = {}
            continue
        m = BIND.match(line.strip())
        if m:
            current[m.group(4)] = "%s:%s:%s" % (os.path.normpath(m.group(1)), m.group(2), m.group(3))
            if "await" in current and "temporary" in current:
                found.append((current["await"], current["temporary"]))
                current = {}
    return found


def run_query(clang_query, query_file, compdb_dir, source):
    proc = subprocess.run([clang_query, "-p", compdb_dir, "-f", query_file, source],
                          capture_output=True, text=True)
    text = proc.stdout + proc.stderr
    errors = [l for l in text.splitlines() if ": error: " in l or l.startswith("Error ")]
    if proc.returncode != 0 and not errors:
        errors = ["clang-query exited with %d" % proc.returncode]
    return parse(text), errors


def jobs():
    count = len(os.sched_getaffinity(0))
    try:
        with open("/proc/meminfo") as f:
            for line in f:
                if line.startswith("MemAvailable:"):
                    count = min(count, max(1, int(line.split()[1]) * 1024 // BYTES_PER_JOB))
    except OSError:
        pass
    return count


def select(entries, source_dir):
    """The project's translation units that await, with their own files."""
    chosen = []
    for entry in entries:
        path = os.path.join(entry["directory"], entry["file"])
        if "_autogen" in path:
            continue
        if re.search(r"/Unity/unity_\d+_cxx\.cxx$", path):
            own = [os.path.join(os.path.dirname(path), m) for m in unity_members(path)]
        else:
            own = [path]
        own = [p for p in own if source_dir is None or os.path.abspath(p).startswith(source_dir + os.sep)]
        if any(awaits(p) for p in own):
            chosen.append((entry, path))
    return chosen


def check(build_dir, clang_query, source_dir=None):
    build_dir = os.path.abspath(build_dir)
    source_dir = os.path.abspath(source_dir) if source_dir else None
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    chosen = select(entries, source_dir)
    deps = recorded_includes(build_dir)
    cache_path = os.path.join(build_dir, CACHE_NAME)
    try:
        with open(cache_path, encoding="utf-8") as f:
            clean = set(json.load(f))
    except (OSError, ValueError):
        clean = set()

    problems = []
    with tempfile.TemporaryDirectory(prefix="awaited-") as scratch:
        pch_copies = {}
        compdb = []
        keys = {}
        todo = []
        for entry, path in chosen:
            arguments = clang_arguments(entry, scratch, pch_copies)
            compdb.append({"directory": entry["directory"], "file": path, "arguments": arguments})
            obj = object_of(entry)
            recorded = deps.get(obj)
            key = fingerprint(entry.get("command") or entry["arguments"], recorded) if recorded else None
            keys[path] = key
            if key is None or key not in clean:
                todo.append(path)
        with open(os.path.join(scratch, "compile_commands.json"), "w", encoding="utf-8") as f:
            json.dump(compdb, f)
        query_file = os.path.join(scratch, "query")
        with open(query_file, "w", encoding="utf-8") as f:
            f.write(QUERY)

        # One file per process: clang-query keeps every file's tree it has read.
        with ThreadPoolExecutor(max_workers=jobs()) as pool:
            results = list(pool.map(lambda p: (p, run_query(clang_query, query_file, scratch, p)), todo))

    findings = set()
    for path, (found, errors) in results:
        findings.update(found)
        if errors:
            problems.append("%s: clang could not read it:\n  %s" % (path, "\n  ".join(errors[:5])))
        elif not found and keys[path]:
            clean.add(keys[path])
    for await_at, temporary_at in sorted(findings):
        problems.append("%s: the awaited expression builds a temporary at %s that GCC 12 destroys twice; "
                        "name it in a local before the co_await" % (await_at, temporary_at))

    current = {k for k in keys.values() if k}
    try:
        with open(cache_path, "w", encoding="utf-8") as f:
            json.dump(sorted(clean & current), f)
    except OSError:
        pass
    return problems, len(chosen), len(todo)


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    problems, total, parsed = check(argv[0], argv[1], argv[2] if len(argv) > 2 else None)
    for p in problems:
        print(p)
    print("%d translation units that await, %d parsed, %d problems" % (total, parsed, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
