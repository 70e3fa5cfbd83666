#!/usr/bin/env python3
"""Fails when a program links a library that only a loadable module may link.

The web engine, libmpv (and through it the media stack), QtPdf and Qt
Multimedia (and through it the sound server's client and its codecs) are
loaded on first use from modules of their own, so that start-up never maps them. A
direct link from the program would bring them back at every start; this
check reads the program's dynamic section and lists what it needs.

Usage: check_start_links.py <program>...
"""

import re
import subprocess
import sys

# Libraries that only the loadable modules link.
MODULE_ONLY = (
    r"libQt6WebEngine",
    r"libmpv\.",
    r"libQt6Pdf",
    r"libQt6Multimedia",
    r"libav(codec|format|filter|device|util)\.",
    r"libflite",
)


def needed(program):
    out = subprocess.run(["readelf", "-d", program], check=True, capture_output=True, text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def main(programs):
    failures = []
    for program in programs:
        libraries = needed(program)
        for library in libraries:
            if any(re.match(pattern, library) for pattern in MODULE_ONLY):
                failures.append(f"{program}: links {library}, which only a loadable module may link")
        print(f"{program}: {len(libraries)} libraries needed directly")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
