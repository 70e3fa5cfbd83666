#!/usr/bin/env python3
"""Fails on a picture decoded in src/ outside the bounded decode.

A picture from a server or a person's file is decoded through image_decode
(src/platform/image_decode.h), which checks the size the picture declares
against a pixel budget before decoding: a few bytes may claim a picture whose
decoding takes gigabytes. A decode of its own is:

- `QImage::fromData(...)` or `QPixmap::fromData(...)`;
- `x.loadFromData(...)`;
- `read()` called on a QImageReader (a named one or a temporary);
  `image_decode::read(reader)` is the bounded form.

Comments and strings do not count. The files below decode only pictures
built into the program and are exempt.

Usage: check_image_decode.py <source root>
"""

import os
import re
import sys

import check_colours

SCANNED = "src"
EXEMPT = {
    "src/platform/image_decode.cpp": "the bounded decode itself",
    "src/shell/auth_layout.cpp": "reads the program's own pictures (\":/\" resources)",
}
FAULT = "a picture decoded without the pixel budget; decode it with image_decode (platform/image_decode.h)"

_FROM_DATA = re.compile(r"\b(?:QImage|QPixmap)\s*::\s*fromData\s*\(")
_LOAD_FROM_DATA = re.compile(r"\.\s*loadFromData\s*\(")
_READER = re.compile(r"\bQImageReader\s+(\w+)\s*[({;]")
_TEMPORARY_READ = re.compile(r"\bQImageReader\s*[({][^;]*?[)}]\s*\.\s*read\s*\(")


def decodes(text):
    """[line] of the decodes outside the bounded one in a C++ source text."""
    code, _ = check_colours.split_source(text)
    found = []
    for pattern in (_FROM_DATA, _LOAD_FROM_DATA, _TEMPORARY_READ):
        found += [m.start() for m in pattern.finditer(code)]
    for name in set(_READER.findall(code)):
        read = re.compile(r"(?<![\w:])" + re.escape(name) + r"\s*\.\s*read\s*\(")
        found += [m.start() for m in read.finditer(code)]
    return sorted(code.count("\n", 0, at) + 1 for at in found)


def check(root):
    faults = []
    for folder, _, names in os.walk(os.path.join(root, SCANNED)):
        for name in sorted(names):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            if relative in EXEMPT:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            faults += [f"{relative}:{line}: {FAULT}" for line in decodes(text)]
    return sorted(faults)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    return check_colours.report(check(root), "picture decodes outside image_decode")


if __name__ == "__main__":
    sys.exit(main())
