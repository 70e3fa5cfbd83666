#include "test_environment.h"

#include "ui/markdown/code_highlighter.h"

#include <QApplication>
#include <QTest>

namespace {

QString kindName(CodeTokenKind kind)
{
    switch (kind) {
    case CodeTokenKind::plain:
        return QStringLiteral("plain");
    case CodeTokenKind::comment:
        return QStringLiteral("comment");
    case CodeTokenKind::keyword:
        return QStringLiteral("keyword");
    case CodeTokenKind::string:
        return QStringLiteral("string");
    case CodeTokenKind::number:
        return QStringLiteral("number");
    case CodeTokenKind::title:
        return QStringLiteral("title");
    case CodeTokenKind::variable:
        return QStringLiteral("variable");
    case CodeTokenKind::attribute:
        return QStringLiteral("attribute");
    }
    return {};
}

// "kind:text" of every token, in order.
QStringList tokens(const QString& code, const QString& language)
{
    QStringList out;
    int previousEnd = 0;
    for (const CodeToken& t : CodeHighlighter::tokenize(code, language)) {
        // Tokens are ordered and never overlap.
        if (t.start < previousEnd)
            out.append(QStringLiteral("OVERLAP"));
        previousEnd = t.start + t.length;
        out.append(kindName(t.kind) + QLatin1Char(':') + code.mid(t.start, t.length));
    }
    return out;
}

} // namespace

class TestCodeHighlighter : public QObject {
    Q_OBJECT

private slots:
    void tokens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("python") << "py"
                                << "def grow(x):  # doubles\n    return x * 2.5 if x else None"
                                << QStringList { "keyword:def", "title:grow", "comment:# doubles",
                                       "keyword:return", "number:2.5", "keyword:if", "keyword:else",
                                       "number:None" };
        QTest::newRow("python triple string across lines")
            << "python"
            << "s = \"\"\"one\ntwo\"\"\"\nx = 1"
            << QStringList { "string:\"\"\"one", "string:two\"\"\"", "number:1" };
        QTest::newRow("c block comment across lines")
            << "c"
            << "int a; /* start\nstill */ return 0;"
            << QStringList { "keyword:int", "comment:/* start", "comment:still */", "keyword:return",
                   "number:0" };
        QTest::newRow("cpp preprocessor and call")
            << "c++"
            << "#include <vector>\nauto v = make(1);"
            << QStringList { "keyword:#include <vector>", "keyword:auto", "title:make", "number:1" };
        QTest::newRow("javascript template across lines")
            << "js"
            << "const s = `a\nb`; // done"
            << QStringList { "keyword:const", "string:`a", "string:b`", "comment:// done" };
        QTest::newRow("escaped quote stays in the string")
            << "ts"
            << "let s = 'it\\'s'; let n = 3;"
            << QStringList { "keyword:let", "string:'it\\'s'", "keyword:let", "number:3" };
        QTest::newRow("json keys and values")
            << "json"
            << "{\"name\": \"Vesk\", \"n\": -4, \"ok\": true, \"x\": null}"
            << QStringList { "attribute:\"name\"", "string:\"Vesk\"", "attribute:\"n\"", "number:-4",
                   "attribute:\"ok\"", "number:true", "attribute:\"x\"", "number:null" };
        QTest::newRow("shell variables and comments")
            << "bash"
            << "export PATH=$HOME/bin:${PATH} # keep\necho \"$USER\""
            << QStringList { "keyword:export", "variable:$HOME", "variable:${PATH}", "comment:# keep",
                   "keyword:echo", "string:\"$USER\"" };
        QTest::newRow("shell hash inside a word is no comment")
            << "sh"
            << "curl https://x.test/#frag" << QStringList {};
        QTest::newRow("sql ignores case") << "sql"
                                          << "SELECT name FROM users WHERE id = 7 -- one"
                                          << QStringList { "keyword:SELECT", "keyword:FROM", "keyword:WHERE",
                                                 "number:7", "comment:-- one" };
        QTest::newRow("sql block comment across lines")
            << "sql"
            << "SELECT 1 /* a\nb */ FROM t"
            << QStringList { "keyword:SELECT", "number:1", "comment:/* a", "comment:b */", "keyword:FROM" };
        QTest::newRow("yaml keys") << "yml"
                                   << "name: vesk\nitems:\n  - count: 3 # three"
                                   << QStringList { "attribute:name", "attribute:items", "attribute:count",
                                          "number:3", "comment:# three" };
        QTest::newRow("html tags and attributes")
            << "html"
            << "<a href=\"/x\">hi &amp; bye</a><!-- c -->"
            << QStringList { "variable:a", "attribute:href", "string:\"/x\"", "number:&amp;", "variable:a",
                   "comment:<!-- c -->" };
        QTest::newRow("markup comment across lines")
            << "xml"
            << "<!-- a\nb --><b>" << QStringList { "comment:<!-- a", "comment:b -->", "variable:b" };
        QTest::newRow("css at-rule") << "css"
                                     << "@media screen {" << QStringList { "keyword:@media", "title:screen" };
        QTest::newRow("css") << "css"
                             << ".card { color: #fff; margin: 4px; }"
                             << QStringList { "title:.card", "attribute:color", "number:#fff",
                                    "attribute:margin", "number:4px" };
        QTest::newRow("diff") << "diff"
                              << "@@ -1 +1 @@\n-old\n+new\n same"
                              << QStringList { "title:@@ -1 +1 @@", "variable:-old", "string:+new" };
        QTest::newRow("rust lifetime is no string")
            << "rust"
            << "fn f<'a>(x: &'a str) -> char { 'c' }"
            << QStringList { "keyword:fn", "title:f", "keyword:str", "keyword:char", "string:'c'" };
        QTest::newRow("no language") << ""
                                     << "int x = 1;" << QStringList {};
        QTest::newRow("unknown language") << "brainfuck"
                                          << "+++[>+<-]" << QStringList {};
        QTest::newRow("info string words after the language") << "python title=a.py"
                                                              << "pass" << QStringList { "keyword:pass" };
    }

    void tokens()
    {
        QFETCH(QString, language);
        QFETCH(QString, code);
        QFETCH(QStringList, expected);
        QCOMPARE(::tokens(code, language), expected);
    }

    void veryLongLinesStayPlain()
    {
        const QString line = QStringLiteral("int x = 1; ").repeated(CodeHighlighter::maxLineLength);
        const QString code = line + QStringLiteral("\nint y;");
        const QList<CodeToken> found = CodeHighlighter::tokenize(code, QStringLiteral("c"));
        QCOMPARE(found.size(), 1);
        QCOMPARE(code.mid(found.first().start, found.first().length), QStringLiteral("int"));
        QVERIFY(found.first().start > line.size());
    }

    void unterminatedConstructsEndWithTheText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("comment") << "c"
                                 << "/* never closed\nstill";
        QTest::newRow("string") << "python"
                                << "'''open\n";
        QTest::newRow("template") << "js"
                                  << "`open";
        QTest::newRow("markup comment") << "xml"
                                        << "<!-- open";
        QTest::newRow("tag") << "xml"
                             << "<a href=\"x";
    }

    void unterminatedConstructsEndWithTheText()
    {
        QFETCH(QString, language);
        QFETCH(QString, code);
        for (const CodeToken& t : CodeHighlighter::tokenize(code, language)) {
            QVERIFY(t.start >= 0 && t.length > 0);
            QVERIFY(t.start + t.length <= code.size());
        }
    }
};

VESK_TEST_MAIN(TestCodeHighlighter)
#include "tst_code_highlighter.moc"
