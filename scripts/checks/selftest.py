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


def run_layering(files, links):
    """The layering problems of a made-up tree, each without its file and line."""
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


class Layering(unittest.TestCase):
    """A made-up graph: app -> mid -(public)-> low, mid -(private)-> hidden."""

    def run_check(self, files, links):
        return run_layering(files, links)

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


class Direction(unittest.TestCase):
    """The direction by kind of area holds even where the links allow the include."""

    links = {
        "vesk_base": ("STATIC_LIBRARY", "src/base", [], []),
        "vesk_style": ("STATIC_LIBRARY", "src/ui/style", ["vesk_base"], []),
        "vesk_net": ("STATIC_LIBRARY", "src/net", ["vesk_base"], []),
        "vesk_kit": ("STATIC_LIBRARY", "src/ui/kit", ["vesk_style"], []),
        "vesk_auth": ("STATIC_LIBRARY", "src/auth", ["vesk_base"], []),
        "vesk_records": ("STATIC_LIBRARY", "src/data/records", ["vesk_base"], []),
        "vesk_feature_one": ("STATIC_LIBRARY", "src/features/one", ["vesk_kit"], []),
        "vesk_feature_two": ("STATIC_LIBRARY", "src/features/two", ["vesk_kit"], []),
        "vesk_app": ("STATIC_LIBRARY", "src/app", ["vesk_feature_one", "vesk_feature_two"], []),
    }
    base = {
        "src/base/base.h": "#pragma once\n",
        "src/ui/style/style.h": '#include "base/base.h"\n',
        "src/net/net.h": '#include "base/base.h"\n',
        "src/ui/kit/kit.h": '#include "ui/style/style.h"\n',
        "src/auth/auth.h": '#include "base/base.h"\n',
        "src/data/records/records.h": '#include "base/base.h"\n',
        "src/features/one/one.h": '#include "ui/kit/kit.h"\n',
        "src/features/two/two.h": '#include "ui/kit/kit.h"\n',
        "src/app/app.cpp": '#include "features/one/one.h"\n#include "features/two/two.h"\n',
    }
    data_rule = ("data includes only the layers below it (never account_state, buses, workspace, auth, ui, "
                 "shell, features or app)")

    def test_clean_graph_passes(self):
        self.assertEqual(run_layering(self.base, self.links), [])

    def test_each_rule_fails_on_a_planted_include(self):
        def linked(name, *extra):
            kind, folder, public, private = self.links[name]
            return {name: (kind, folder, public + list(extra), private)}

        cases = [
            ("data includes auth, linked or not",
             {"src/data/records/records.cpp": '#include "data/records/records.h"\n#include "auth/auth.h"\n'},
             linked("vesk_records", "vesk_auth"),
             [f'includes "auth/auth.h" (vesk_auth): {self.data_rule}']),
            ("data includes a widget of the kit",
             {"src/data/records/records.h": '#include "base/base.h"\n#include "ui/kit/kit.h"\n'},
             linked("vesk_records", "vesk_kit"),
             [f'includes "ui/kit/kit.h" (vesk_kit): {self.data_rule}']),
            ("the kit includes the network layer",
             {"src/ui/kit/kit.cpp": '#include "ui/kit/kit.h"\n#include "net/net.h"\n'},
             linked("vesk_kit", "vesk_net"),
             ['includes "net/net.h" (vesk_net): the kit includes only the kit, ui/style, base, config and '
              "platform"]),
            ("a feature includes and links another",
             {"src/features/two/two.h": '#include "ui/kit/kit.h"\n#include "features/one/one.h"\n'},
             linked("vesk_feature_two", "vesk_feature_one"),
             ['includes "features/one/one.h" (vesk_feature_one): the feature two includes the feature one',
              "vesk_feature_two: links vesk_feature_one: the feature two links the feature one"]),
        ]
        for label, changed, links, expected in cases:
            with self.subTest(label):
                found = run_layering({**self.base, **changed}, {**self.links, **links})
                self.assertEqual(sorted(found), sorted(expected))


if __name__ == "__main__":
    unittest.main()
