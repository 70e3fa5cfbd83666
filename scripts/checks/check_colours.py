#!/usr/bin/env python3
"""Fails on a literal colour in src/ outside src/ui/style.

Colours come from the theme (src/ui/style: the roles, the tokens and the
colour accessors), so that a widget follows the dark and the light theme and
one meaning has one colour. A literal colour is:

- a QColor, QColor::fromRgb/fromRgba/fromHsl..., qRgb or qRgba built from
  numbers: `QColor(0, 0, 0, 40)`, `QColor::fromRgba(0xFF0078D4)`;
- a QColor built from a string: `QColor("#d97548")`, `QColor(u"red"_s)`;
- a named Qt colour: `Qt::white`, `Qt::black`, `Qt::red` ... (not
  `Qt::transparent`, which is no colour: the absence of a fill);
- an eight-digit hexadecimal number (ARGB): `0xFFE53E3E`;
- in a string (style sheets, HTML): `#rgb`, `#rrggbb` or `#aarrggbb`, or a
  named colour after a property: `color: white`.

Comments do not count. The deliberate exceptions are listed, with their
reasons, in colour_exceptions.txt beside this script: one line per file or
glob (`path  reason`); an entry that no longer matches a file with a literal
colour fails too, so that the list stays true.

Usage: check_colours.py <source root> [exceptions file]
"""

import fnmatch
import os
import re
import sys

SCANNED = "src"
THEME_LIBRARY = "src/ui/style/"
DEFAULT_EXCEPTIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "colour_exceptions.txt")

_NAMED = (r"white|black|red|green|blue|cyan|magenta|yellow|gray|darkGray|lightGray|darkRed|darkGreen"
          r"|darkBlue|darkCyan|darkMagenta|darkYellow")
_CODE_RULES = [
    ("a colour built from numbers",
     re.compile(r"\b(?:QColor(?:\s+[A-Za-z_]\w*)?|QColor::from(?:Rgb|Rgba|RgbF|Hsl|HslF|Hsv|HsvF|Rgba64)|qRgba?)"
                r"\s*[({]\s*[-+]?(?:0[xX][0-9a-fA-F]+|[0-9.]+)")),
    ("a colour built from a string", re.compile(r"\bQColor(?:\s+[A-Za-z_]\w*)?\s*[({]\s*(?:u8?|L|QStringLiteral\s*\()?\s*\"")),
    ("a named Qt colour", re.compile(r"\bQt::(?:GlobalColor::)?(?:" + _NAMED + r")\b")),
    ("an ARGB number", re.compile(r"\b0[xX][0-9a-fA-F]{8}\b")),
]
_STRING_RULES = [
    ("a hexadecimal colour in a string", re.compile(r"(?<![\w&])#(?:[0-9a-fA-F]{8}|[0-9a-fA-F]{6}|[0-9a-fA-F]{3,4})\b")),
    ("a named colour in a string",
     re.compile(r"(?:color|background|border[\w-]*|fill|stroke)\s*:\s*[^;\"]*?\b(?:white|black|red|green|blue"
                r"|yellow|gray|grey|orange|purple)\b", re.I)),
]


_TOKEN = re.compile(
    r"//[^\n]*"
    r"|/\*.*?(?:\*/|\Z)"
    r"|(?<!\w)(?:u8|[uUL])?R\"(?P<delim>[^()\\ ]{0,16})\(.*?(?:\)(?P=delim)\"|\Z)"
    r"|\"(?:\\.|[^\"\\\n])*\"?"
    r"|'(?:\\.|[^'\\\n])*'?"
    r"|^[ \t]*#[ \t]*include\b[^\n]*",
    re.S | re.M)
_DIGIT_SEPARATOR = re.compile(r"\b[0-9][\w']*$")


def _blank(text):
    return re.sub(r"[^\n]", " ", text)


def split_source(text):
    """(code, strings): the text with comments and string and character
    literals blanked (newlines kept), and [(line, contents)] of its string
    literals. Include lines are dropped: their paths are no colours."""
    code, strings = [], []
    pos, line, counted = 0, 1, 0
    while True:
        match = _TOKEN.search(text, pos)
        if not match:
            code.append(text[pos:])
            break
        token, start = match.group(0), match.start()
        # A quote after a number is a digit separator (1'000), not a literal.
        if token[0] == "'" and _DIGIT_SEPARATOR.search(text, max(0, start - 32), start):
            code.append(text[pos:start + 1])
            pos = start + 1
            continue
        code.append(text[pos:start])
        pos = match.end()
        if token.startswith(("//", "/*")) or token.lstrip().startswith("#"):
            code.append(_blank(token))
            continue
        line += text.count("\n", counted, start)
        counted = start
        if token[0] == '"':
            strings.append((line, token[1:-1] if len(token) > 1 and token.endswith('"') else token[1:]))
        elif token[0] != "'":
            strings.append((line, token))
        code.append('"' + _blank(token[1:-1]) + '"')
    return "".join(code), strings


def literal_colours(text):
    """[(line, what)] of the literal colours in a C++ source text."""
    code, strings = split_source(text)
    found = []
    for what, rule in _CODE_RULES:
        for match in rule.finditer(code):
            found.append((code.count("\n", 0, match.start()) + 1, what))
    for line, contents in strings:
        for what, rule in _STRING_RULES:
            for match in rule.finditer(contents):
                found.append((line + contents.count("\n", 0, match.start()), what))
    return sorted(set(found))


def read_exceptions(path):
    """[(pattern, reason)] from the exceptions file; a line without a reason
    is itself a fault."""
    entries, faults = [], []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.strip()
            if not text or text.startswith("#"):
                continue
            parts = text.split(None, 1)
            if len(parts) < 2:
                faults.append(f"{os.path.basename(path)}:{number}: `{parts[0]}` has no reason")
                continue
            entries.append((parts[0], parts[1]))
    return entries, faults


def source_files(root, exempt=THEME_LIBRARY):
    """The C++ files under src/, as paths from the root, but those under `exempt`."""
    for folder, _, names in os.walk(os.path.join(root, SCANNED)):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                if not path.startswith(exempt):
                    yield path


def check_sources(root, exceptions_path, exempt, find, fault, gone):
    """Problems of the files `find` reports [(line, what)] for and the
    exceptions file does not excuse, then the entries that excuse nothing
    any more. `fault(what)` and `gone` word them."""
    entries, problems = read_exceptions(exceptions_path)
    used = set()
    for path in sorted(source_files(root, exempt)):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            found = find(f.read())
        if not found:
            continue
        excused = [pattern for pattern, _ in entries if fnmatch.fnmatchcase(path, pattern)]
        if excused:
            used.update(excused)
            continue
        for line, what in found:
            problems.append(f"{path}:{line}: {fault(what)}")
    for pattern, _ in entries:
        if pattern not in used:
            problems.append(f"{os.path.basename(exceptions_path)}: `{pattern}` {gone}; remove the entry")
    return problems


def check(root, exceptions_path):
    return check_sources(root, exceptions_path, THEME_LIBRARY, literal_colours,
                         lambda what: f"{what}; take a role of the theme (src/ui/style) instead",
                         "has no literal colour any more")


def report(faults, what):
    """Prints `faults`, then how many `what` there are when any; the exit code."""
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} {what}")
        return 1
    return 0


def run(check_tree, default_exceptions, fault, clean):
    """The command line of a check: ROOT [EXCEPTIONS]; prints the problems
    and says how many (`fault`), or `clean`; the exit code."""
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    exceptions_path = sys.argv[2] if len(sys.argv) > 2 else default_exceptions
    problems = check_tree(root, exceptions_path)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} {fault} problem(s)")
        return 1
    print(clean)
    return 0


def main():
    return run(check, DEFAULT_EXCEPTIONS, "literal colour",
               "colours: all from the theme outside src/ui/style (or listed exceptions)")


if __name__ == "__main__":
    sys.exit(main())
