#!/usr/bin/env python3
"""Tests of the check scripts on small made-up trees."""

import json
import os
import shutil
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_awaited_temporaries  # noqa: E402
import check_colours  # noqa: E402
import check_image_decode  # noqa: E402
import check_zoom_forms  # noqa: E402
import check_bar_actions  # noqa: E402
import check_layering  # noqa: E402
import check_unique_classes  # noqa: E402
import check_zoom_lengths  # noqa: E402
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
        "vesk_shell": ("STATIC_LIBRARY", "src/shell", ["vesk_kit"], []),
        "vesk_cards": ("STATIC_LIBRARY", "src/ui/cards", ["vesk_kit"], []),
        "vesk_studio": ("STATIC_LIBRARY", "src/studio", ["vesk_shell"], []),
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
        "src/shell/bar.h": '#include "ui/kit/kit.h"\n',
        "src/ui/cards/card.h": '#include "ui/kit/kit.h"\n',
        "src/studio/frame.h": '#include "shell/bar.h"\n',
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
            ("the style includes the kit above it",
             {"src/ui/style/style.cpp": '#include "ui/style/style.h"\n#include "ui/kit/kit.h"\n'},
             linked("vesk_style", "vesk_kit"),
             ['includes "ui/kit/kit.h" (vesk_kit): ui/style includes only ui/style, base, config and platform']),
            ("a product widget includes the shell",
             {"src/ui/cards/card.cpp": '#include "ui/cards/card.h"\n#include "shell/bar.h"\n'},
             linked("vesk_cards", "vesk_shell"),
             ['includes "shell/bar.h" (vesk_shell): the widgets of ui sit below the shell (never shell, '
              "features or app)"]),
            ("no folder of ui may include the shell, a studio frame there neither",
             {"src/ui/studio/frame.cpp": '#include "shell/bar.h"\n'},
             {"vesk_ui_studio": ("STATIC_LIBRARY", "src/ui/studio", ["vesk_shell"], [])},
             ['includes "shell/bar.h" (vesk_shell): the widgets of ui sit below the shell (never shell, '
              "features or app)"]),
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

    def test_the_widgets_never_reach_the_shared_client(self):
        rule = ("calls DioClient::instance(): the widgets of ui send through what whoever builds them hands in "
                "(a function, a client, a service), never the shared client")
        card = '#include "ui/cards/card.h"\n'
        kit = '#include "ui/kit/kit.h"\n'
        cases = [
            ("a product widget's source",
             {"src/ui/cards/card.cpp": card + "void f() { DioClient::instance().get(p); }\n"},
             [rule]),
            ("a product widget's header, spaced",
             {"src/ui/cards/card.h": kit + "auto& c = DioClient :: instance ();\n"},
             [rule]),
            ("the studio frame",
             {"src/ui/studio/frame.cpp": '#include "ui/studio/frame.h"\nauto* c = &DioClient::instance();\n'},
             [rule]),
            ("a comment, a string, another instance and a static member",
             {"src/ui/cards/card.cpp": card + '// not DioClient::instance()\nauto s = "DioClient::instance()";\n'
              "auto& r = MarkdownLinkHandler::instance();\nbool b = DioClient::isServiceHost(u);\n"},
             []),
            ("the kit and the style (held by their includes)",
             {"src/ui/kit/kit.cpp": kit + "auto& c = DioClient::instance();\n",
              "src/ui/style/style.cpp": '#include "ui/style/style.h"\nauto& c = DioClient::instance();\n'},
             []),
            ("a feature and the app",
             {"src/features/one/one.cpp": '#include "features/one/one.h"\nauto& c = DioClient::instance();\n',
              "src/app/app.cpp": self.base["src/app/app.cpp"] + "auto& c = DioClient::instance();\n"},
             []),
        ]
        for label, changed, expected in cases:
            with self.subTest(label):
                self.assertEqual(run_layering({**self.base, **changed}, self.links), expected)


    def test_the_widgets_never_call_a_static_service(self):
        def rule(name):
            return (f"uses the static service {name}: the widgets of ui send through what whoever builds them "
                    "hands in (a function, a client, a service), never a static service")
        service = ('#include "base/base.h"\n'
                   "class ConnectService {\npublic:\n"
                   "    static QCoro::Task<QMap<QString, QString>> connect(QString provider);\n"
                   "    static QCoro::Task<QList<Row>> rows();\n"
                   "    static QString providerKey(const QString& name);\n"
                   "    QCoro::Task<bool> ping();\n};\n"
                   "struct ClipboardPasteService {\n    static QCoro::Task<QList<File>> read(int n);\n};\n")
        base = {**self.base, "src/data/records/records.h": service}
        card = '#include "ui/cards/card.h"\n'
        cases = [
            ("a widget awaits a static request",
             {"src/ui/cards/card.cpp": card + "auto t = co_await ConnectService::connect(p);\n"},
             [rule("ConnectService::connect")]),
            ("a widget passes a static request on, spaced",
             {"src/ui/cards/card.cpp": card + "host.connect = ConnectService :: connect;\nf(&ConnectService::rows);\n"},
             [rule("ConnectService::connect"), rule("ConnectService::rows")]),
            ("a static helper that sends nothing, an instance's request, a listed exemption, words in a comment",
             {"src/ui/cards/card.cpp": card + "auto k = ConnectService::providerKey(n);\nco_await s.connect(p);\n"
              "co_await ClipboardPasteService::read(3);\n// ConnectService::connect(p)\n"},
             []),
            ("a feature and the app may",
             {"src/features/one/one.cpp": '#include "features/one/one.h"\nco_await ConnectService::connect(p);\n',
              "src/app/app.cpp": self.base["src/app/app.cpp"] + "co_await ConnectService::rows();\n"},
             []),
        ]
        for label, changed, expected in cases:
            with self.subTest(label):
                self.assertEqual(run_layering({**base, **changed}, self.links), expected)


class LiteralColours(unittest.TestCase):
    def test_what_counts_as_a_literal_colour(self):
        cases = [
            ("numbers", "auto c = QColor(0, 0, 0, 40);", ["a colour built from numbers"]),
            ("hexadecimal QColor", "QColor c { 0xF8F8F2 };", ["a colour built from numbers"]),
            ("fromRgba", "p.setPen(QColor::fromRgba(0xFF0078D4));",
             ["a colour built from numbers", "an ARGB number"]),
            ("qRgb", "QRgb c = qRgb(0xE5, 0x3E, 0x3E);", ["a colour built from numbers"]),
            ("a string", 'QColor c("#d97548");', ["a colour built from a string", "a hexadecimal colour in a string"]),
            ("a named Qt colour", "p.setPen(Qt::white);", ["a named Qt colour"]),
            ("an ARGB constant", "constexpr QRgb red = 0xFFE53E3E;", ["an ARGB number"]),
            ("a style sheet", 'w->setStyleSheet("QLabel { color: #333; }");', ["a hexadecimal colour in a string"]),
            ("a named colour in a style sheet", 'css = "background: white;";', ["a named colour in a string"]),
            ("a raw string", 'auto html = R"(<body style="background:#000">)";', ["a hexadecimal colour in a string"]),
            ("transparent is no colour", "image.fill(Qt::transparent);", []),
            ("a theme constant", "QColor c(AppTheme::accent);", []),
            ("a variable", "QColor c(r, g, b); QRgb v = qRgba(sr / n, sg / n, sb / n, 255);", []),
            ("a comment", "// 0xFFD97548 at 12 %, Qt::white\n/* QColor(0, 0, 0) */", []),
            ("an include path", '#include "ui/kit/#1234abc.h"', []),
            ("after character literals and digit separators",
             "auto s = text + u'.';\nint n = 1'000;\nQColor c = Qt::black;", ["a named Qt colour"]),
            ("a number, an entity and an issue", 'int mask = 0xFFFF; auto s = "&#8230; #12 done";', []),
        ]
        for label, text, expected in cases:
            with self.subTest(label):
                self.assertEqual([what for _, what in check_colours.literal_colours(text)], sorted(expected))

    def test_lines_are_counted_past_literals_and_comments(self):
        text = "auto a = u'.';\n/* two\nlines */ auto s = R\"(\n)\";\nauto b = \"x\"; // Qt::red\np.setPen(Qt::white);\n"
        self.assertEqual(check_colours.literal_colours(text), [(6, "a named Qt colour")])

    def run_check(self, files, exceptions):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**files, "exceptions.txt": exceptions})
            return check_colours.check(root, os.path.join(root, "exceptions.txt"))

    def test_the_theme_library_and_listed_exceptions_pass(self):
        files = {
            "src/ui/style/roles.h": "constexpr QRgb accent = 0xFFD97548;",
            "src/data/record.h": "quint32 color = 0xFFD97548;",
            "src/features/tile/tile_a.cpp": "p.setPen(Qt::white);",
            "src/features/tile/plain.cpp": "p.setPen(AppTheme::inkOnFill);",
        }
        exceptions = "# comment\nsrc/data/record.h  a record's colour is data\nsrc/features/tile/tile_*  rewritten\n"
        self.assertEqual(self.run_check(files, exceptions), [])

    def test_faults(self):
        cases = [
            ("a new literal outside the theme library",
             {"src/shell/bar.cpp": "\n\np.fillRect(r, QColor(0, 0, 0, 20));"}, "",
             ["src/shell/bar.cpp:3: a colour built from numbers; take a role of the theme (src/ui/style) instead"]),
            ("an exception that no longer has a literal colour",
             {"src/shell/bar.cpp": "p.fillRect(r, AppTheme::bg(this));"}, "src/shell/bar.cpp  was painted by hand\n",
             ["exceptions.txt: `src/shell/bar.cpp` has no literal colour any more; remove the entry"]),
            ("an exception without a reason",
             {"src/shell/bar.cpp": "p.setPen(Qt::black);"}, "src/shell/bar.cpp\n",
             ["exceptions.txt:1: `src/shell/bar.cpp` has no reason",
              "src/shell/bar.cpp:1: a named Qt colour; take a role of the theme (src/ui/style) instead"]),
        ]
        for label, files, exceptions, expected in cases:
            with self.subTest(label):
                self.assertEqual(self.run_check(files, exceptions), expected)


class ZoomLengths(unittest.TestCase):
    def test_what_counts_as_a_raw_length(self):
        cases = [
            ("margins", "layout->setContentsMargins(16, 8, 16, 8);", ["setContentsMargins"]),
            ("a gap", "row.setSpacing(6);", ["setSpacing"]),
            ("a fixed size", "button->setFixedSize(QSize(32, 32));", ["setFixedSize"]),
            ("a half pixel", "w->setMinimumHeight(.5);", ["setMinimumHeight"]),
            ("zero needs no zoom", "layout->setContentsMargins(0, 0, 0, 0); layout->setSpacing(0);", []),
            ("through the zoom", "w->setFixedSize(ZoomScope::px(this, 20), px(4));"
             " Zoom::setMargins(this, layout, 16, 8, 16, 8); w->setFixedWidth(int(pxf(12.5)));", []),
            ("a count times a scaled length", "strip->setFixedHeight(h + 2 * ZoomScope::px(this, 6));", []),
            ("a named length", "bar->setFixedHeight(barHeight);", []),
            ("a definition", "void Grid::setSpacing(int gap) { _gap = gap; }", []),
            ("a comment or a string", '// w->setFixedWidth(20)\nauto s = "setSpacing(4)";', []),
        ]
        for label, text, expected in cases:
            with self.subTest(label):
                self.assertEqual([call for _, call in check_zoom_lengths.raw_lengths(text)], expected)

    def run_check(self, files, exceptions):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**files, "exceptions.txt": exceptions})
            return check_zoom_lengths.check(root, os.path.join(root, "exceptions.txt"))

    def test_the_kit_and_listed_files_pass_others_fail(self):
        files = {
            "src/ui/kit/card.cpp": "layout->setContentsMargins(16, 16, 16, 16);",
            "src/features/old/page.cpp": "layout->setSpacing(8);",
            "src/features/new/page.cpp": "\nlayout->setSpacing(8);",
            "src/features/done/page.cpp": "Zoom::setSpacing(this, layout, 8);",
        }
        exceptions = "src/features/old/page.cpp  not yet converted\nsrc/features/done/page.cpp  converted since\n"
        self.assertEqual(self.run_check(files, exceptions), [
            "src/features/new/page.cpp:2: setSpacing with a raw length; use Zoom:: (or ZoomScope::px) so that it "
            "follows the zoom",
            "exceptions.txt: `src/features/done/page.cpp` has no raw length any more; remove the entry",
        ])


AWAITED_FIXTURE = """
#include <coroutine>
#include <functional>
#include <string>

struct Task {
    struct promise_type {
        Task get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    bool await_ready() const noexcept { return true; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

struct Options { std::string name; int size = 0; };
Task run(std::function<Task()> step);
Task runRef(const std::function<Task()>& step);
Task open(Options options = {});
Task openNamed(Options options = Options());
Task say(std::string text);
Task sayAll(std::initializer_list<std::string> texts);

Task cases(bool flag, std::string id)
{
    co_await run([id]() -> Task { co_return; }); // found
    co_await runRef([id]() -> Task { co_return; }); // found
    co_await open(Options { "a", 1 }); // found
    co_await open({ "a", 1 }); // found
    co_await open(); // found
    co_await say(flag ? std::string("a") : std::string("b")); // found
    co_await sayAll({ id, id }); // found
    const std::function<Task()> named = [id]() -> Task { co_return; };
    co_await run(named);
    co_await run([&id]() -> Task { co_return; });
    co_await run([]() -> Task { co_await open(Options { "later", 2 }); }); // found
    co_await openNamed();
    co_await say(std::string("a"));
    co_await say(id);
    const Options options { "a", 1 };
    co_await open(options);
}
"""


@unittest.skipUnless(shutil.which("clang-query-16"), "clang-query-16 is not installed")
class AwaitedTemporaries(unittest.TestCase):
    def test_the_operands_gcc_12_destroys_twice_are_found_and_no_others(self):
        with tempfile.TemporaryDirectory() as root:
            source = os.path.join(root, "cases.cpp")
            with open(source, "w", encoding="utf-8") as f:
                f.write(AWAITED_FIXTURE)
            with open(os.path.join(root, "compile_commands.json"), "w", encoding="utf-8") as f:
                json.dump([{"directory": root, "file": source,
                            "arguments": ["clang++", "-std=c++20", "-Wno-everything", source]}], f)
            query = os.path.join(root, "query")
            with open(query, "w", encoding="utf-8") as f:
                f.write(check_awaited_temporaries.QUERY)
            found, errors = check_awaited_temporaries.run_query(
                shutil.which("clang-query-16"), query, root, source)
        self.assertEqual(errors, [])
        lines = AWAITED_FIXTURE.split("\n")
        expected = {i + 1 for i, line in enumerate(lines) if line.endswith("// found")}
        # A temporary in a lambda's body counts at the lambda's own co_await only.
        self.assertEqual({int(at.split(":")[1]) for at, _ in found}, expected)


class ImageDecodes(unittest.TestCase):
    def test_what_counts_as_a_decode_of_its_own(self):
        cases = [
            ("fromData", "QImage image = QImage::fromData(bytes);", [1]),
            ("a pixmap from data", "auto p = QPixmap::fromData(bytes, \"PNG\");", [1]),
            ("loadFromData", "QImage image;\nimage.loadFromData(bytes);", [2]),
            ("a named reader", "QImageReader reader(&buffer);\nreader.setAutoTransform(true);\nQImage i = reader.read();", [3]),
            ("a temporary reader", "QImage i = QImageReader(path).read();", [1]),
            ("the bounded read", "QImageReader reader(path);\nQImage i = image_decode::read(reader).image;", []),
            ("the bounded helpers", "auto d = image_decode::fromData(bytes, QSize(8, 8));", []),
            ("a comment and a string", "// QImage::fromData(bytes)\nlog(\"reader.read() failed\");", []),
            ("another object's read", "QImageReader reader(path);\nfile.read(10);", []),
        ]
        for label, text, expected in cases:
            with self.subTest(label):
                self.assertEqual(check_image_decode.decodes(text), expected)

    def test_exempt_files_pass_and_others_fail(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {
                "src/platform/image_decode.cpp": "QImage i = reader.read(); QImageReader reader(p); reader.read();",
                "src/ui/card.cpp": "\nimage.loadFromData(bytes);",
            })
            self.assertEqual(check_image_decode.check(root), [f"src/ui/card.cpp:2: {check_image_decode.FAULT}"])


class ZoomForms(unittest.TestCase):
    def test_a_form_picked_on_resize_must_follow_the_zoom(self):
        resize = "void Page::resizeEvent(QResizeEvent* event)\n{\n"
        cases = [
            ("the class read on resize", resize + "    _wide = layout_breakpoint::isExpanded(this);\n}", True),
            ("the logical width read on resize", resize + "    fit(layout_breakpoint::zoomedWidth(this));\n}", True),
            ("followed by the class", resize + "    layout_breakpoint::isExpanded(this);\n}\n"
             "Page::Page() { layout_breakpoint::followWidthClass(this, [this] { fit(); }); }", False),
            ("followed by the width", resize + "    layout_breakpoint::of(this);\n}\n"
             "Page::Page() { layout_breakpoint::followLayoutWidth(this, [this] { fit(); }); }", False),
            ("a kit widget's own hook", resize + "    layout_breakpoint::isExpanded(this);\n}\n"
             "void Page::zoomChanged() { fit(); }", False),
            ("no width read", resize + "    _scaffold->setGeometry(rect());\n}", False),
            ("no resizeEvent", "bool Page::wide() { return layout_breakpoint::isExpanded(this); }", False),
            ("the follower named in a comment only", resize + "    layout_breakpoint::isExpanded(this);\n}\n"
             "// followWidthClass(this, ...) would do", True),
        ]
        for label, text, expected in cases:
            with self.subTest(label):
                self.assertEqual(check_zoom_forms.faults_in(text), expected)

    def test_the_header_counts_with_its_source(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {
                "src/ui/card.cpp": "void Card::resizeEvent(QResizeEvent* e) { layout_breakpoint::isExpanded(this); }",
                "src/ui/card.h": "class Card : public KitWidget { void zoomChanged() override; };",
                "src/ui/tile.cpp": "void Tile::resizeEvent(QResizeEvent* e) { layout_breakpoint::of(this); }",
            })
            self.assertEqual(check_zoom_forms.check(root), [f"src/ui/tile.cpp: {check_zoom_forms.FAULT}"])


class BarActions(unittest.TestCase):
    def test_a_page_leaves_its_bar_actions_to_the_scaffold(self):
        page = ("AppScaffoldOptions options;\n"
                "options.actions = { _save, QPointer<QWidget>(_spinner) };\n")
        cases = [
            ("hidden by the page", page + "_save->setVisible(false);", [(3, "_save")]),
            ("shown by the page", page + "_spinner->show();", [(3, "_spinner")]),
            ("through the scaffold", page + "_scaffold->setActionShown(_save, false);", []),
            ("enabled, not hidden", page + "_save->setEnabled(false);", []),
            ("another widget", page + "_body->hide();", []),
            ("the studio's parts", "StudioScaffoldParts parts;\nparts.actions = { _chip };\n_chip->hide();", []),
            ("a comment", page + "// _save->setVisible(false);", []),
        ]
        for label, text, expected in cases:
            with self.subTest(label):
                self.assertEqual(check_bar_actions.toggles(text), expected)


if __name__ == "__main__":
    unittest.main()
