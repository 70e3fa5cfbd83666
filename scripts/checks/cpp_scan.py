"""Small C++ source reader shared by the checks: comment and literal
stripping, include lines, and the classes a file defines at namespace scope.
Not a parser: it follows braces, which is enough for this codebase's style
(one declaration per line, no braces hidden in macros)."""

import re

_INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def includes(text):
    """[(line, 'quote'|'angle', path)] of the file's #include lines."""
    found = []
    for match in _INCLUDE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        found.append((line, "quote" if match.group(1) == '"' else "angle", match.group(2)))
    return found


def strip(text):
    """The text with comments, string and character literals and preprocessor
    lines blanked out; newlines stay so that offsets keep their line."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A directive, with its backslash continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "\n":
            out.append(c)
            at_line_start = True
            i += 1
            continue
        if c in " \t":
            out.append(c)
            i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        raw = re.match(r'(?:u8|[uUL])?R"([^()\\ ]{0,16})\(', text[i:i + 24])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + raw.group(1) + '"', i)
            end = n if end < 0 else end + len(raw.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i:end])[2:])
            i = end
            continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


_CLASS_HEAD = re.compile(r"^(?:template\s*<.*>\s*)?(class|struct|union)\s+(.+)$", re.S)
_NAMESPACE_HEAD = re.compile(r"^(?:inline\s+)?namespace(?:\s+([A-Za-z_][\w:]*))?$")
# Macro lines that end without a semicolon (Q_DECLARE_METATYPE(T)) run into
# the next declaration's head.
_LEADING_MACROS = re.compile(r"^(?:[A-Z][A-Z0-9_]+(?:\s*\([^()]*\))?\s+)+(?=\S)")
_QT_META = re.compile(r"\bQ_(?:OBJECT|GADGET)\b")


def _class_name(rest):
    """The name in the text after `class`, or None for an unnamed or
    specialised class or an out-of-line nested definition."""
    rest = re.sub(r"\[\[.*?\]\]", " ", rest)
    rest = re.sub(r"\balignas\s*\([^)]*\)", " ", rest)
    # Cut the base clause at the first ':' that is not part of '::'.
    cut = re.search(r"(?<!:):(?!:)", rest)
    if cut:
        rest = rest[: cut.start()]
    tokens = [t for t in rest.split() if t != "final"]
    if not tokens:
        return None
    name = tokens[-1]
    if not re.fullmatch(r"[A-Za-z_]\w*", name):
        return None
    return name


class ClassDef:
    def __init__(self, name, namespaces, anonymous, line, meta):
        self.name = name
        self.namespaces = namespaces  # named namespaces, outermost first
        self.anonymous = anonymous  # inside an anonymous namespace
        self.line = line
        self.meta = meta  # has Q_OBJECT or Q_GADGET
        self.body = (0, 0)  # offsets of the braces of its body in the stripped text

    @property
    def qualified(self):
        return "::".join(self.namespaces + [self.name])


def namespace_classes(text):
    """The classes and structs the file defines directly at namespace scope."""
    code = strip(text)
    stack = []  # ('ns', [names] or None for anonymous) | ('class', ClassDef, start) | ('other',)
    found = []
    head_start = 0
    for i, c in enumerate(code):
        if c == ";":
            head_start = i + 1
        elif c == "{":
            head = _LEADING_MACROS.sub("", " ".join(code[head_start:i].split()))
            head_start = i + 1
            at_namespace_scope = all(entry[0] == "ns" for entry in stack)
            ns = _NAMESPACE_HEAD.match(head)
            if ns and at_namespace_scope:
                names = ns.group(1).split("::") if ns.group(1) else None
                stack.append(("ns", names))
                continue
            if at_namespace_scope and re.fullmatch(r'extern\s*"\s*"', head):
                stack.append(("ns", []))
                continue
            cls = _CLASS_HEAD.match(head) if at_namespace_scope else None
            name = _class_name(cls.group(2)) if cls else None
            if name:
                names = [n for entry in stack if entry[1] for n in entry[1]]
                anonymous = any(entry[1] is None for entry in stack)
                line = code.count("\n", 0, i) + 1
                definition = ClassDef(name, names, anonymous, line, False)
                stack.append(("class", definition, i))
                continue
            stack.append(("other",))
        elif c == "}":
            head_start = i + 1
            if not stack:
                continue
            entry = stack.pop()
            if entry[0] == "class":
                entry[1].meta = bool(_QT_META.search(code, entry[2], i))
                entry[1].body = (entry[2], i)
                found.append(entry[1])
    return found


_STATIC_TASK = re.compile(r"\bstatic\s+QCoro\s*::\s*Task\s*<")


def static_tasks(text):
    """{class name: {member}} of the static member functions giving a
    QCoro::Task that the classes at namespace scope declare."""
    code = strip(text)
    found = {}
    for cls in namespace_classes(text):
        start, end = cls.body
        for match in _STATIC_TASK.finditer(code, start, end):
            i, depth = match.end(), 1
            while i < end and depth:
                depth += {"<": 1, ">": -1}.get(code[i], 0)
                i += 1
            name = re.match(r"\s*([A-Za-z_]\w*)\s*\(", code[i:end])
            if name:
                found.setdefault(cls.name, set()).add(name.group(1))
    return found
