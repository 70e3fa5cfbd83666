#!/usr/bin/env python3
"""Fails on a part of src/ that picks its form by its width in a resizeEvent
and does not follow a change of zoom.

A change of zoom changes a widget's logical width without resizing it, so a
form chosen only in resizeEvent stays the form of the old zoom: the wide form
at twice the size, the narrow one at 0.6. A file counts as choosing a form by
its width when it defines a resizeEvent and reads the width class or the
logical width (`layout_breakpoint::isExpanded`, `::of`, `::zoomedWidth`,
`::isCompact`). It follows the zoom when it uses the follower
(`layout_breakpoint::followWidthClass` / `followLayoutWidth`) or handles the
zoom's change itself (a `zoomChanged` override of a kit widget, or
`ZoomScope::changeEventType()`).

Comments and strings do not count.

Usage: check_zoom_forms.py <source root>
"""

import os
import re
import sys

import check_colours

FAULT = ("picks its form by its width in resizeEvent but not after a change of zoom; "
         "follow it with layout_breakpoint::followWidthClass or followLayoutWidth "
         "(ui/style/width_class_follower.h)")

_RESIZE = re.compile(r"\bresizeEvent\s*\(\s*QResizeEvent\s*\*")
_READS_WIDTH = re.compile(r"\blayout_breakpoint\s*::\s*(?:isExpanded|of|zoomedWidth|isCompact)\s*\(")
_FOLLOWS = re.compile(
    r"\bfollow(?:WidthClass|LayoutWidth)\s*\(|\bzoomChanged\s*\(|\bZoomScope\s*::\s*changeEventType\s*\(")


def faults_in(text):
    """True when a C++ source text picks a form in resizeEvent and never
    follows the zoom."""
    code, _ = check_colours.split_source(text)
    return bool(_RESIZE.search(code) and _READS_WIDTH.search(code) and not _FOLLOWS.search(code))


def check(root):
    faults = []
    for relative in check_colours.source_files(root, exempt=()):
        if not relative.endswith(".cpp"):
            continue
        path = os.path.join(root, relative)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        header = path[:-4] + ".h"
        if os.path.exists(header):
            with open(header, encoding="utf-8", errors="replace") as f:
                text += "\n" + f.read()
        if faults_in(text):
            faults.append(f"{relative}: {FAULT}")
    return sorted(faults)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    return check_colours.report(check(root), "parts that keep the form of the old zoom")


if __name__ == "__main__":
    sys.exit(main())
