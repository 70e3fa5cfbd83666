#!/usr/bin/env python3
"""Fails on a page in src/ that shows or hides one of its bar actions itself.

A page hands its bar actions to AppScaffold (`options.actions = { ... }`);
the bar they stand in is the shell's or the page's by the window's form, and
each time it is built again it shows every action it is given. A page that
hides an action by hiding the widget (`_save->setVisible(false)`, `hide()`,
`show()`) sees it come back with the next rebuild of the bar (a new title, a
resize, a page in front and back again): it goes through
AppScaffold::setActionShown instead, which every bar reads.

Counted: a name listed in the `actions = { ... }` of an AppScaffoldOptions
the file declares, then called with `->setVisible(`, `->hide(` or `->show(`
in the same file. (Other frames that place a page's actions once, as the
studio's, leave their visibility to the page.)
Comments and strings do not count.

Usage: check_bar_actions.py <source root>
"""

import os
import re
import sys

import check_colours

FAULT = "shows or hides its bar action {name} itself; use AppScaffold::setActionShown"

_OPTIONS = re.compile(r"\bAppScaffoldOptions\s+(\w+)\s*[;({]")
_NAME = re.compile(r"^(?:QPointer<QWidget>\()?\s*([A-Za-z_]\w*)\s*\)?$")


def toggles(text):
    """[(line, name)] of the bar actions a C++ source text shows or hides itself."""
    code, _ = check_colours.split_source(text)
    names = set()
    lists = [re.compile(r"(?<![\w.])" + re.escape(options) + r"\s*\.\s*actions\s*=\s*\{([^}]*)\}")
             for options in set(_OPTIONS.findall(code))]
    for listed in (m for pattern in lists for m in pattern.finditer(code)):
        for item in listed.group(1).split(","):
            match = _NAME.match(item.strip())
            if match:
                names.add(match.group(1))
    found = []
    for name in names:
        call = re.compile(r"(?<![\w.>])" + re.escape(name) + r"\s*->\s*(?:setVisible|hide|show)\s*\(")
        found += [(code.count("\n", 0, m.start()) + 1, name) for m in call.finditer(code)]
    return sorted(found)


def check(root):
    faults = []
    for relative in check_colours.source_files(root, exempt=()):
        if not relative.endswith(".cpp"):
            continue
        with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as f:
            text = f.read()
        faults += [f"{relative}:{line}: {FAULT.format(name=name)}" for line, name in toggles(text)]
    return sorted(faults)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    return check_colours.report(check(root), "bar actions shown or hidden by their page")


if __name__ == "__main__":
    sys.exit(main())
