#!/usr/bin/env python3
"""Tests of the check scripts on small made-up trees."""

import json
import os
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402
import check_unique_classes  # noqa: E402
import cpp_scan  # noqa: E402


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text))


class NamespaceClasses(unittest.TestCase):
    def test_what_counts_as_a_namespace_scope_definition(self):
        text = """
            #include <QObject>
            #define MAKE(x) struct x {};
            struct Declared;
            enum class Kind { a, b };
            struct Plain { const char* brace = "{"; char c = '}'; };
            Q_DECLARE_METATYPE(Plain)
            class Widget final : public QObject {
                Q_OBJECT
                struct Nested { int x; };
                void f() { struct Local {}; }
            };
            namespace outer::inner { template<typename T> class Box : public Base<T> { }; }
            namespace { class Hidden : public QObject { Q_GADGET }; struct Row { }; }
            template<> struct std::hash<Plain> { };
            class Widget::Later { };
            extern "C" { struct CRecord { }; }
            // class Commented { };
            /* struct Blocked { }; */
            auto lambda = [] { struct InLambda { }; };
        """
        found = {(c.qualified, c.anonymous, c.meta) for c in cpp_scan.namespace_classes(textwrap.dedent(text))}
        self.assertEqual(found, {
            ("Plain", False, False),
            ("Widget", False, True),
            ("outer::inner::Box", False, False),
            ("Hidden", True, True),
            ("Row", True, False),
            ("CRecord", False, False),
        })


class UniqueClasses(unittest.TestCase):
    def problems(self, files):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, files)
            return {(name, why.split(" (")[0]) for name, _, why in check_unique_classes.duplicates(root)}

    def test_table(self):
        cases = [
            ("same name in two headers", {
                "src/a/CMakeLists.txt": "", "src/a/x.h": "struct Row {};",
                "src/b/CMakeLists.txt": "", "src/b/y.h": "struct Row {};",
            }, {("Row", "defined in more than one place")}),
            ("a header and another area's .cpp-only helper", {
                "src/a/CMakeLists.txt": "", "src/a/x.h": "class Row {};",
                "src/b/CMakeLists.txt": "", "src/b/y.cpp": "class Row { int x; };",
            }, {("Row", "defined in more than one place")}),
            ("different named namespaces", {
                "src/a/CMakeLists.txt": "", "src/a/x.h": "namespace a { struct Row {}; }",
                "src/b/CMakeLists.txt": "", "src/b/y.h": "namespace b { struct Row {}; }",
            }, set()),
            ("file-local helpers of two libraries", {
                "src/a/CMakeLists.txt": "", "src/a/x.cpp": "namespace { struct Row {}; }",
                "tools/b/CMakeLists.txt": "", "tools/b/y.cpp": "namespace { struct Row {}; }",
            }, set()),
            ("file-local helpers in one library (one unity batch)", {
                "src/a/CMakeLists.txt": "", "src/a/x.cpp": "namespace { struct Row {}; }",
                "src/a/y.cpp": "namespace { struct Row {}; }",
            }, {("Row", "file-local in more than one file of src/a/")}),
            ("file-local Q_OBJECT classes", {
                "src/a/CMakeLists.txt": "", "src/a/x.cpp": "namespace { class Pane : QObject { Q_OBJECT }; }",
                "src/b/CMakeLists.txt": "", "src/b/y.cpp": "namespace { class Pane : QObject { Q_OBJECT }; }",
            }, {("Pane", "defined in more than one place")}),
            ("a class and its forward declarations", {
                "src/a/CMakeLists.txt": "", "src/a/x.h": "class Row {};",
                "src/b/CMakeLists.txt": "", "src/b/y.h": "class Row;",
            }, set()),
        ]
        for label, files, expected in cases:
            with self.subTest(label):
                self.assertEqual(self.problems(files), expected)


class Layering(unittest.TestCase):
    """A made-up graph: app -> mid -(public)-> low, mid -(private)-> hidden."""

    def run_check(self, files, links):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, files)
            targets = {}
            for name, (kind, folder, public, private) in links.items():
                sources = [os.path.join(root, p) for p in files if p.startswith(folder + "/")
                           and p.endswith((".h", ".cpp"))]
                targets[name] = {
                    "type": kind, "folder": os.path.join(root, folder), "SOURCES": sources,
                    "INCLUDE_DIRECTORIES": [os.path.join(root, "src"), os.path.join(root, "tests")],
                    "LINK_LIBRARIES": public + private,
                    "INTERFACE_LINK_LIBRARIES": public + [f"$<LINK_ONLY:{p}>" for p in private],
                }
            with open(os.path.join(root, "vesk_targets.json"), "w") as f:
                json.dump(targets, f)
            graph = check_layering.Graph(root, root)
            return [p.split(": ", 1)[1] if p.startswith(("src", "tests")) else p
                    for p in check_layering.check(graph)]

    links = {
        "low": ("STATIC_LIBRARY", "src/low", [], []),
        "hidden": ("STATIC_LIBRARY", "src/hidden", [], []),
        "mid": ("STATIC_LIBRARY", "src/mid", ["low"], ["hidden"]),
        "app": ("EXECUTABLE", "src/app", ["mid"], []),
        "tst": ("EXECUTABLE", "tests/t", ["low"], []),
    }
    base = {
        "src/low/low.h": "#pragma once\n",
        "src/hidden/hidden.h": "#pragma once\n",
        "src/mid/mid.h": '#include "low/low.h"\n',
        "src/mid/mid.cpp": '#include "mid/mid.h"\n#include "hidden/hidden.h"\n',
        "src/app/main.cpp": '#include "mid/mid.h"\n#include "low/low.h"\n',
        "tests/t/tst.cpp": '#include "t/fixture.h"\n',
        "tests/t/fixture.h": '#include "low/low.h"\n',
    }

    def test_clean_graph_passes(self):
        self.assertEqual(self.run_check(self.base, self.links), [])

    def test_faults(self):
        cases = [
            ("an include of a library not linked",
             {"src/low/low.cpp": '#include "mid/mid.h"\n'},
             ['includes "mid/mid.h" (mid), which low does not link']),
            ("a library's private dependency in its public header",
             {"src/mid/mid.h": '#include "low/low.h"\n#include "hidden/hidden.h"\n'},
             ['includes "hidden/hidden.h" (hidden), a public header of mid, but mid links hidden privately']),
            ("a private dependency is not passed on",
             {"src/app/main.cpp": '#include "mid/mid.h"\n#include "hidden/hidden.h"\n'},
             ['includes "hidden/hidden.h" (hidden), which app does not link']),
            ("an unlisted fixture header is checked for the test including it",
             {"tests/t/fixture.h": '#include "low/low.h"\n#include "mid/mid.h"\n'},
             ['includes "mid/mid.h" (mid), which tst does not link']),
            ("a link nothing includes",
             {"src/mid/mid.cpp": '#include "mid/mid.h"\n'},
             ["mid: links hidden but includes none of its headers (unused link)"]),
        ]
        for label, changed, expected in cases:
            with self.subTest(label):
                self.assertEqual(self.run_check({**self.base, **changed}, self.links), expected)


if __name__ == "__main__":
    unittest.main()
