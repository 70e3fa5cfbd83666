#!/usr/bin/env python3
"""Fails on a raw layout length in src/ outside the kit (src/ui/kit) and the
style library (src/ui/style).

The main pane's zoom reaches a page only through lengths taken at the zoom
in force: Zoom::setMargins / setSpacing / addSpacing / setFixedSize /
setFixedWidth / setFixedHeight / setMaximumWidth keep a layout's or a
widget's logical lengths and apply them again when the zoom changes, and
ZoomScope::px (or a kit widget's px / pxf) scales one length once. A raw
layout length is a call of

    setContentsMargins, setSpacing, setHorizontalSpacing, setVerticalSpacing,
    addSpacing, insertSpacing, setFixedSize, setFixedWidth, setFixedHeight,
    setMinimumSize, setMinimumWidth, setMinimumHeight, setMaximumSize,
    setMaximumWidth, setMaximumHeight

with a non-zero number among its arguments outside px(...), pxf(...),
ZoomScope::px(...) or a Zoom:: call: `layout->setContentsMargins(16, 8, 16, 8)`,
`button->setFixedSize(32, 32)`. Zero needs no zoom and passes.

Comments and strings do not count. The files that still hold raw lengths
are listed, each with its reason, in zoom_length_exceptions.txt beside this
script (one line per file or glob: `path  reason`); an entry that no longer
matches a file with a raw length fails too, so that the list only shrinks.

Usage: check_zoom_lengths.py <source root> [exceptions file]
       check_zoom_lengths.py --unlisted <source root>
(the second prints an exceptions line for each file with a raw length that
the list does not cover yet, e.g. after a merge brought new ones)
"""

import fnmatch
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_colours import check_sources, read_exceptions, run, source_files, split_source  # noqa: E402

SCANNED = "src"
EXEMPT = ("src/ui/kit/", "src/ui/style/")
DEFAULT_EXCEPTIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "zoom_length_exceptions.txt")

_CALL = re.compile(
    r"(?:->|\.|\b)(setContentsMargins|setSpacing|setHorizontalSpacing|setVerticalSpacing|addSpacing"
    r"|insertSpacing|setFixedSize|setFixedWidth|setFixedHeight|setMinimumSize|setMinimumWidth"
    r"|setMinimumHeight|setMaximumSize|setMaximumWidth|setMaximumHeight)\s*\(")
_SCALED = re.compile(r"\b(?:ZoomScope::px|px|pxf|Zoom::\w+)\s*\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\)")
# A number that multiplies or divides (`2 * px(6)`, `width / 2`) is a count, not a length.
_FACTOR = re.compile(r"[0-9.]+\s*[*/]|[*/]\s*[0-9.]+")
_NUMBER = re.compile(r"(?<![\w.])(?:[1-9][0-9]*(?:\.[0-9]*)?|0?\.[0-9]*[1-9][0-9]*)(?![\w.])")


def _arguments(code, start):
    depth, end = 1, start
    while end < len(code) and depth:
        if code[end] == "(":
            depth += 1
        elif code[end] == ")":
            depth -= 1
        end += 1
    return code[start:end - 1]


def raw_lengths(text):
    """[(line, call)] of the raw layout lengths in a C++ source text."""
    code, _ = split_source(text)
    found = []
    for match in _CALL.finditer(code):
        # A call of a zoom keeper (Zoom::setSpacing) or a definition (A::setSpacing) is no raw length.
        if code[:match.start()].endswith("::"):
            continue
        unscaled = _FACTOR.sub(" ", _SCALED.sub("", _arguments(code, match.end())))
        if _NUMBER.search(unscaled):
            found.append((code.count("\n", 0, match.start()) + 1, match.group(1)))
    return found


def check(root, exceptions_path):
    return check_sources(root, exceptions_path, EXEMPT, raw_lengths,
                         lambda call: f"{call} with a raw length; use Zoom:: (or ZoomScope::px) so that it "
                         "follows the zoom",
                         "has no raw length any more")


def unlisted(root, exceptions_path):
    entries, _ = read_exceptions(exceptions_path)
    for path in sorted(source_files(root, EXEMPT)):
        if any(fnmatch.fnmatchcase(path, pattern) for pattern, _ in entries):
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            if raw_lengths(f.read()):
                print(f"{path}  not yet converted to Zoom")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--unlisted":
        unlisted(sys.argv[2] if len(sys.argv) > 2 else ".", DEFAULT_EXCEPTIONS)
        return 0
    return run(check, DEFAULT_EXCEPTIONS, "raw layout length",
               "zoom lengths: all through Zoom outside src/ui/kit and src/ui/style (or listed exceptions)")


if __name__ == "__main__":
    sys.exit(main())
