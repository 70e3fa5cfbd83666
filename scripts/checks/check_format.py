#!/usr/bin/env python3
"""Fails when a tracked .cpp or .h file differs from what clang-format makes
of it (the repository's .clang-format). `make format` fixes the tree.

Usage: check_format.py <source root> [clang-format program]
"""

import concurrent.futures
import os
import shutil
import subprocess
import sys


def tracked_sources(root):
    listed = subprocess.run(["git", "-C", root, "ls-files", "-z", "--", "*.cpp", "*.h"],
                            capture_output=True, text=True, check=True).stdout
    return [path for path in listed.split("\0") if path and os.path.exists(os.path.join(root, path))]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    program = sys.argv[2] if len(sys.argv) > 2 else shutil.which("clang-format")
    if not program:
        print("clang-format is not installed (scripts/install-deps.sh installs it)")
        return 1
    try:
        files = tracked_sources(root)
    except (OSError, subprocess.CalledProcessError) as error:
        print(f"cannot list the tracked sources with git: {error}")
        return 1
    workers = max(1, min(4, (os.cpu_count() or 2) // 2))
    chunks = [files[i::workers] for i in range(workers)]

    def run(chunk):
        return subprocess.run([program, "--dry-run", "-Werror", *chunk], cwd=root, capture_output=True, text=True)

    failed = set()
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for result in pool.map(run, [c for c in chunks if c]):
            sys.stdout.write(result.stderr)
            for line in result.stderr.splitlines():
                if ": error: " in line:
                    failed.add(line.split(":", 1)[0])
            if result.returncode != 0 and not failed:
                failed.add("(clang-format failed)")
    if failed:
        print(f"{len(failed)} of {len(files)} files are not formatted: run `make format`")
        return 1
    print(f"format: {len(files)} files as clang-format writes them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
