#include "process_memory.h"
#include "test_environment.h"

#include "ui/markdown/markdown_document.h"
#include "ui/markdown/markdown_parse_guard.h"
#include "ui/markdown/markdown_parser_api.h"
#include "ui/markdown/markdown_plain_text.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

QString spanText(const MarkdownInline& in)
{
    QStringList parts;
    for (const MarkdownSpan& s : in.spans) {
        QString flags;
        if (s.style & MarkdownSpan::bold)
            flags += QLatin1Char('b');
        if (s.style & MarkdownSpan::italic)
            flags += QLatin1Char('i');
        if (s.style & MarkdownSpan::strike)
            flags += QLatin1Char('s');
        if (s.style & MarkdownSpan::code)
            flags += QLatin1Char('c');
        if (s.style & MarkdownSpan::link)
            flags += QStringLiteral("a=") + s.href;
        parts.append(flags + QLatin1Char(':') + in.text.mid(s.start, s.length));
    }
    return parts.join(QLatin1Char(','));
}

// A compact picture of a block tree: kind, the details that matter for it,
// children in brackets.
QString summary(const MarkdownBlock& b)
{
    auto kids = [&b]() -> QString {
        QStringList parts;
        for (const MarkdownBlock& c : b.children)
            parts.append(summary(c));
        return QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
    };
    switch (b.kind) {
    case MarkdownBlockKind::heading:
        return QStringLiteral("h%1(%2)").arg(b.level).arg(b.text.plainText());
    case MarkdownBlockKind::paragraph:
        return QStringLiteral("p(") + b.text.plainText() + QLatin1Char(')');
    case MarkdownBlockKind::html:
        return QStringLiteral("html(") + b.text.plainText() + QLatin1Char(')');
    case MarkdownBlockKind::code:
        return QStringLiteral("code[%1](%2)").arg(b.language, b.plainText());
    case MarkdownBlockKind::rule:
        return QStringLiteral("hr");
    case MarkdownBlockKind::image:
        return QStringLiteral("img(%1|%2)").arg(b.imageSource, b.text.plainText());
    case MarkdownBlockKind::quote:
        return QStringLiteral("quote") + kids();
    case MarkdownBlockKind::list:
        return (b.ordered ? QStringLiteral("ol%1").arg(b.startNumber) : QStringLiteral("ul")) + kids();
    case MarkdownBlockKind::item: {
        QString mark;
        if (b.checked)
            mark = *b.checked ? QStringLiteral("x") : QStringLiteral("o");
        return QStringLiteral("li") + mark + kids();
    }
    case MarkdownBlockKind::table: {
        QStringList rows;
        for (const auto& row : b.rows) {
            QStringList cells;
            for (const auto& cell : row)
                cells.append(cell.plainText());
            rows.append(cells.join(QLatin1Char('|')));
        }
        QString align;
        for (char a : b.alignments)
            align += a ? QChar::fromLatin1(a) : QLatin1Char('-');
        return QStringLiteral("table<%1>[%2]").arg(align, rows.join(QLatin1Char(';')));
    }
    }
    return {};
}

QString summary(const std::vector<MarkdownBlockPtr>& blocks)
{
    QStringList parts;
    for (const auto& b : blocks)
        parts.append(summary(*b));
    return parts.join(QLatin1Char(' '));
}

QString summary(const std::vector<MarkdownBlock>& blocks)
{
    QStringList parts;
    for (const auto& b : blocks)
        parts.append(summary(b));
    return parts.join(QLatin1Char(' '));
}

int depthOf(const MarkdownBlock& b)
{
    int deepest = 0;
    for (const MarkdownBlock& c : b.children)
        deepest = qMax(deepest, depthOf(c));
    return deepest + 1;
}

const char* kStreamed = "# Release notes\n\n"
                        "Intro paragraph with **bold** and a [link](https://example.com).\n\n"
                        "- first\n- second\n  - nested\n\n"
                        "| a | b |\n|---|--:|\n| 1 | 2 |\n| 3 | 4 |\n\n"
                        "```python\nprint('hi')\n\nx = 1\n```\n\n"
                        "> quoted\n> text\n\n"
                        "Setext heading\n==============\n\n"
                        "1. one\n2. two\n\n"
                        "Final words.";

// Emphasis and links nested `depth` deep around one letter: the parser's
// tree gets a node for every few characters.
QString nestedEmphasisAndLinks(int depth)
{
    return QStringLiteral("*[_").repeated(depth) + QLatin1Char('x')
        + QStringLiteral("_](u)*").repeated(depth);
}

// A table of `columns` columns: its header, delimiter row and one row.
QString tableOfColumns(int columns)
{
    QString header = QStringLiteral("|");
    QString delimiter = QStringLiteral("|");
    QString row = QStringLiteral("|");
    for (int i = 0; i < columns; ++i) {
        header += QStringLiteral(" h%1 |").arg(i);
        delimiter += QStringLiteral("---|");
        row += QStringLiteral(" c%1 |").arg(i);
    }
    return header + QLatin1Char('\n') + delimiter + QLatin1Char('\n') + row + QLatin1Char('\n');
}

QString wideRowsTable(int pipes)
{
    return QStringLiteral("| a | b |\n|---|---|\n")
        + QString(QString(pipes, QLatin1Char('|')) + QLatin1Char('\n')).repeated(10);
}

} // namespace

class TestMarkdownDocument : public QObject {
    Q_OBJECT

private slots:
    // Previews show a text's words without its markup, on one line.
    void previewText_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Here is the plan"
                               << "Here is the plan";
        QTest::newRow("emphasis") << "Grow the **supporter base** by _May_, ~~not~~ `now`"
                                  << "Grow the supporter base by May, not now";
        QTest::newRow("headings and paragraphs")
            << "# Brand voice\nWarm and short.\n## Greetings\nSay hello by name."
            << "Brand voice Warm and short. Greetings Say hello by name.";
        QTest::newRow("table") << "| Day | Post |\n|---|---|\n| Mon | **Launch** |\n| Tue | Recap |"
                               << "Day \u00B7 Post \u00B7 Mon \u00B7 Launch \u00B7 Tue \u00B7 Recap";
        QTest::newRow("lists, tasks and quote") << "- one\n- [x] two\n\n1. three\n\n> four"
                                                << "one two three four";
        QTest::newRow("link, image and rule") << "See [the site](https://x.test).\n\n---\n\n![a chart](c.png)"
                                              << "See the site. a chart";
        QTest::newRow("code as written") << "Run:\n\n```sh\nmake  run\n```"
                                         << "Run: make run";
        QTest::newRow("hard break and spaces") << "one  \ntwo\n\n\n   three"
                                               << "one two three";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only a rule") << "---"
                                     << "";
    }
    void previewText()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, expected);
        QCOMPARE(markdown_plain::previewText(markdown), expected);
    }

    // A preview of a long text comes from its start, without the parse of
    // all of it.
    void longTextPreviewsItsStart_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("start");
        const QString opening = QStringLiteral("# Opening\n\nFirst *words*.\n\n");
        QTest::newRow("paragraphs") << opening
                + QStringLiteral("More [words](https://x.test).\n\n").repeated(20000)
                                    << QStringLiteral("Opening First words. More words. More words.");
        QTest::newRow("one long line") << opening + QStringLiteral("![[]()").repeated(300000)
                                       << QStringLiteral("Opening First words. ![");
        QTest::newRow("an emoji at the cut")
            << opening + QString(markdown_plain::previewHead * 2 - opening.size() - 1, QLatin1Char('x'))
                + QStringLiteral("\U0001F600 tail")
            << QStringLiteral("Opening First words. xxx");
    }

    void longTextPreviewsItsStart()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, start);
        const QString preview = markdown_plain::previewText(markdown);
        QVERIFY2(preview.startsWith(start), qPrintable(preview.left(80)));
        QVERIFY(preview.size() <= 2 * markdown_plain::previewHead);
        QVERIFY(!preview.back().isHighSurrogate());
    }

    void blockStructure_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("headings") << "# One\n\n## Two\n\n###### Six"
                                  << "h1(One) h2(Two) h6(Six)";
        QTest::newRow("setext heading") << "Title\n=====\n\nSub\n---"
                                        << "h1(Title) h2(Sub)";
        QTest::newRow("paragraph soft break") << "one\ntwo"
                                              << "p(one two)";
        QTest::newRow("hard break") << "one  \ntwo"
                                    << "p(one\ntwo)";
        QTest::newRow("nested lists") << "- a\n  - b\n    1. c\n    2. d\n- e"
                                      << "ul[li[p(a) ul[li[p(b) ol1[li[p(c)] li[p(d)]]]]] li[p(e)]]";
        QTest::newRow("ordered start") << "3. three\n4. four"
                                       << "ol3[li[p(three)] li[p(four)]]";
        QTest::newRow("task list") << "- [x] done\n- [ ] todo\n- plain"
                                   << "ul[lix[p(done)] lio[p(todo)] li[p(plain)]]";
        QTest::newRow("table with alignments") << "| a | b | c |\n|:--|--:|:-:|\n| 1 | 2 | 3 |"
                                               << "table<lrc>[a|b|c;1|2|3]";
        QTest::newRow("table short row padded") << "| a | b |\n|---|---|\n| 1 |"
                                                << "table<-->[a|b;1|]";
        QTest::newRow("fence with language") << "```python\nx = 1\n```"
                                             << "code[python](x = 1)";
        QTest::newRow("fence info string") << "```js title=app.js\nlet a;\n```"
                                           << "code[js title=app.js](let a;)";
        QTest::newRow("tilde fence") << "~~~\nraw\n~~~"
                                     << "code[](raw)";
        QTest::newRow("indented code") << "    indented"
                                       << "code[](indented)";
        QTest::newRow("unclosed fence runs to the end") << "```\nnever closed\n# not a heading"
                                                        << "code[](never closed\n# not a heading)";
        QTest::newRow("nested quotes") << "> outer\n>\n> > inner"
                                       << "quote[p(outer) quote[p(inner)]]";
        QTest::newRow("rules") << "a\n\n***\n\nb\n\n---"
                               << "p(a) hr p(b) hr";
        QTest::newRow("html block is literal") << "<div onclick=\"x()\">hi</div>"
                                               << "html(<div onclick=\"x()\">hi</div>)";
        QTest::newRow("image-only paragraph") << "![Alt](https://x.test/a.png)"
                                              << "img(https://x.test/a.png|Alt)";
        QTest::newRow("two images in one paragraph") << "![A](a.png) ![B](b.png)"
                                                     << "img(a.png|A) img(b.png|B)";
        QTest::newRow("empty document") << ""
                                        << "";
    }

    void blockStructure()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, expected);
        MarkdownDocument doc;
        doc.setText(markdown);
        QCOMPARE(summary(doc.blocks()), expected);
    }

    void inlineSpans_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spans");
        QTest::newRow("emphasis") << "a **b** *c* ~~d~~ `e`"
                                  << "a b c d e"
                                  << "b:b,i:c,s:d,c:e";
        QTest::newRow("link") << "[site](https://example.com/x)"
                              << "site"
                              << "a=https://example.com/x:site";
        QTest::newRow("www autolink") << "see www.example.com now"
                                      << "see www.example.com now"
                                      << "a=http://www.example.com:www.example.com";
        QTest::newRow("url autolink") << "go https://x.test/p?q=1 then"
                                      << "go https://x.test/p?q=1 then"
                                      << "a=https://x.test/p?q=1:https://x.test/p?q=1";
        QTest::newRow("angle autolink") << "<https://x.test>"
                                        << "https://x.test"
                                        << "a=https://x.test:https://x.test";
        QTest::newRow("bold link") << "**[b](/tasks/1)**"
                                   << "b"
                                   << "a=/tasks/1:b,b:b";
        QTest::newRow("inline html kept as text") << "a <b>x</b>"
                                                  << "a <b>x</b>"
                                                  << "";
        QTest::newRow("image among text links to it") << "see ![chart](https://x.test/c.png) here"
                                                      << "see chart here"
                                                      << "ia=https://x.test/c.png:chart";
    }

    void inlineSpans()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, text);
        QFETCH(QString, spans);
        const auto blocks = MarkdownDocument::parse(markdown);
        QCOMPARE(int(blocks.size()), 1);
        QCOMPARE(blocks[0].text.text, text);
        QCOMPARE(spanText(blocks[0].text), spans);
    }

    void lineEndingsAreNormalised()
    {
        MarkdownDocument crlf;
        crlf.setText(QStringLiteral("# A\r\n\r\n- x\r\n- y\r\n"));
        MarkdownDocument cr;
        cr.setText(QStringLiteral("# A\r\r- x\r- y\r"));
        QCOMPARE(summary(crlf.blocks()), QStringLiteral("h1(A) ul[li[p(x)] li[p(y)]]"));
        QCOMPARE(summary(cr.blocks()), summary(crlf.blocks()));
    }

    // Streaming: after every appended chunk the incremental result equals a
    // parse of the whole text, and only the tail from the old last block (or
    // the one before it) on was parsed again.
    void appendingParsesOnlyTheTail_data()
    {
        QTest::addColumn<int>("chunk");
        QTest::newRow("one character") << 1;
        QTest::newRow("tokens") << 4;
        QTest::newRow("lines") << 23;
    }

    void appendingParsesOnlyTheTail()
    {
        QFETCH(int, chunk);
        const QString full = QString::fromUtf8(kStreamed);
        MarkdownDocument doc;
        for (int end = chunk; end < full.size() + chunk; end += chunk) {
            const QString text = full.left(end);
            const std::vector<MarkdownBlockPtr> before = doc.blocks();
            const std::vector<int> startsBefore = doc.blockStarts();
            const qint64 parsedBefore = doc.stats().charactersParsed;
            const int first = doc.setText(text);

            QCOMPARE(summary(doc.blocks()), summary(MarkdownDocument::parse(text)));
            if (before.empty())
                continue;
            // The parse began at the old last block, or at the one before it
            // when that one was not closed for good.
            const int parsedFrom = doc.stats().lastParseStart;
            const int earliest = startsBefore[startsBefore.size() >= 2 ? startsBefore.size() - 2 : 0];
            QVERIFY2(parsedFrom == startsBefore.back() || parsedFrom == earliest,
                qPrintable(QStringLiteral("parsed from %1 of %2").arg(parsedFrom).arg(text.size())));
            QCOMPARE(doc.stats().charactersParsed - parsedBefore, qint64(text.size() - parsedFrom));
            for (int i = 0; i < first; ++i)
                QCOMPARE(doc.blocks()[size_t(i)].get(), before[size_t(i)].get());
        }
    }

    // A line that only later becomes a table row joins the table.
    void growingLineCanJoinTheBlockAbove()
    {
        MarkdownDocument doc;
        doc.setText(QStringLiteral("| a | b |\n|---|---|\n|"));
        doc.setText(QStringLiteral("| a | b |\n|---|---|\n| 1"));
        QCOMPARE(summary(doc.blocks()), QStringLiteral("table<-->[a|b;1|]"));
    }

    void separatedBlocksAreNotParsedAgain()
    {
        MarkdownDocument doc;
        doc.setText(QStringLiteral("# Title\n\nBody line\n"));
        const int bodyStart = doc.blockStarts().back();
        doc.setText(QStringLiteral("# Title\n\nBody line\nmore"));
        QCOMPARE(doc.stats().lastParseStart, bodyStart);
    }

    void unchangedLastBlockKeepsItsObject()
    {
        MarkdownDocument doc;
        doc.setText(QStringLiteral("Para one.\n\n"));
        const MarkdownBlockPtr para = doc.blocks().front();
        const int first = doc.setText(QStringLiteral("Para one.\n\n- new list"));
        QCOMPARE(first, 1);
        QCOMPARE(doc.blocks().front().get(), para.get());
        QCOMPARE(summary(doc.blocks()), QStringLiteral("p(Para one.) ul[li[p(new list)]]"));
    }

    void editKeepsTheUnchangedLeadingBlocks()
    {
        MarkdownDocument doc;
        doc.setText(QStringLiteral("# Title\n\nFirst.\n\nSecond.\n\nThird."));
        const auto before = doc.blocks();
        const int first = doc.setText(QStringLiteral("# Title\n\nFirst.\n\nSecond, edited.\n\nThird."));
        QCOMPARE(first, 2);
        QCOMPARE(doc.blocks()[0].get(), before[0].get());
        QCOMPARE(doc.blocks()[1].get(), before[1].get());
        QVERIFY(doc.blocks()[2].get() != before[2].get());
        QCOMPARE(doc.stats().lastParseStart, 0);
    }

    // A reference definition changes links above it, so the text is parsed whole.
    void referenceDefinitionsForceAFullParse()
    {
        MarkdownDocument doc;
        doc.setText(QStringLiteral("See [the docs][d].\n\nMore text"));
        QCOMPARE(spanText(doc.blocks()[0]->text), QString());
        doc.setText(QStringLiteral("See [the docs][d].\n\nMore text\n\n[d]: https://example.com/docs"));
        QCOMPARE(doc.stats().lastParseStart, 0);
        QCOMPARE(spanText(doc.blocks()[0]->text), QStringLiteral("a=https://example.com/docs:the docs"));
    }

    // A long text is parsed a piece at a time: the blocks are those of one
    // parse of the whole, also where a construct spans the pieces' ends.
    void longTextInPiecesEqualsOneParse_data()
    {
        QTest::addColumn<QString>("markdown");
        const QString unit
            = QStringLiteral("## Part\n\nSome **bold** text with a [link](https://example.com/x).\n\n"
                             "- loose item\n\n- another loose item\n\n  continued\n\n"
                             "| a | b |\n|---|---|\n| 1 | 2 |\n\n> quoted\n>\n> more\n\n");
        QString mixed;
        QString fences;
        for (int i = 0; mixed.size() <= MarkdownDocument::wholeParseLimit + 4096; ++i) {
            mixed += unit;
            // Code blocks with blank lines in them, long enough to reach
            // over where a piece ends.
            if (i % 97 == 0)
                mixed += QStringLiteral("```\n") + QStringLiteral("line\n\n").repeated(3000)
                    + QStringLiteral("```\n\n");
        }
        fences = QStringLiteral("```\n") + QStringLiteral("code line\n\n").repeated(100000)
            + QStringLiteral("```\n\nAfter the fence.\n");
        QString crlf = mixed;
        crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        QTest::newRow("blocks of every kind") << mixed;
        QTest::newRow("one fence longer than a piece") << fences;
        QTest::newRow("carriage returns") << crlf;
    }

    void longTextInPiecesEqualsOneParse()
    {
        QFETCH(QString, markdown);
        QVERIFY(markdown.size() > MarkdownDocument::wholeParseLimit);
        const std::vector<MarkdownBlock> whole = MarkdownDocument::parse(markdown);
        MarkdownDocument doc;
        doc.setText(QStringLiteral("Something else first."));
        doc.setText(markdown);
        QCOMPARE(doc.blocks().size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i)
            QVERIFY2(*doc.blocks()[i] == whole[i], qPrintable(QString::number(i)));
        QVERIFY(doc.stats().parses > 2);

        // An edit near the end keeps the leading blocks.
        const auto before = doc.blocks();
        QString edited = markdown;
        edited.insert(edited.size() - 10, QStringLiteral("\n\nEdited.\n\n"));
        const int first = doc.setText(edited);
        QVERIFY(first > 0);
        QCOMPARE(doc.blocks().front().get(), before.front().get());
        const std::vector<MarkdownBlock> editedWhole = MarkdownDocument::parse(edited);
        QCOMPARE(doc.blocks().size(), editedWhole.size());
        for (size_t i = 0; i < editedWhole.size(); ++i)
            QVERIFY2(*doc.blocks()[i] == editedWhole[i], qPrintable(QString::number(i)));
    }

    void deepNestingIsCapped_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("innermost");
        QString quotes;
        for (int i = 0; i < 400; ++i)
            quotes += QLatin1Char('>');
        QTest::newRow("quotes") << quotes + QStringLiteral(" deep") << "deep";
        QString list;
        for (int i = 0; i < 200; ++i)
            list += QString(i * 2, QLatin1Char(' ')) + QStringLiteral("- level%1\n").arg(i);
        QTest::newRow("lists") << list << "level199";
        QString mixed;
        for (int i = 0; i < 300; ++i)
            mixed += QStringLiteral("> - ");
        QTest::newRow("quotes and lists") << mixed + QStringLiteral("bottom") << "bottom";
    }

    void deepNestingIsCapped()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, innermost);
        MarkdownDocument doc;
        doc.setText(markdown);
        QVERIFY(!doc.blocks().empty());
        int deepest = 0;
        QString all;
        for (const auto& b : doc.blocks()) {
            deepest = qMax(deepest, depthOf(*b));
            all += b->plainText();
        }
        QVERIFY2(deepest <= MarkdownDocument::maxNestingDepth + 2, qPrintable(QString::number(deepest)));
        // What lies below the cap is still there, as text.
        QVERIFY(all.contains(innermost));
    }

    void hugeTablesAreClipped_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::newRow("many rows") << 5000 << 3;
        QTest::newRow("many columns") << 4 << 120;
        QTest::newRow("many cells") << 900 << 20;
    }

    void hugeTablesAreClipped()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QString md;
        for (int c = 0; c < columns; ++c)
            md += QStringLiteral("| h%1 ").arg(c);
        md += QStringLiteral("|\n");
        for (int c = 0; c < columns; ++c)
            md += QStringLiteral("|---");
        md += QStringLiteral("|\n");
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c)
                md += QStringLiteral("| %1 ").arg(r * columns + c);
            md += QStringLiteral("|\n");
        }
        const auto blocks = MarkdownDocument::parse(md);
        QCOMPARE(int(blocks.size()), 1);
        const MarkdownBlock& t = blocks[0];
        QVERIFY(t.kind == MarkdownBlockKind::table);
        QCOMPARE(t.totalRows, rows);
        QCOMPARE(t.totalColumns, columns);
        const int shownColumns = qMin(columns, MarkdownDocument::maxTableColumns);
        QCOMPARE(int(t.alignments.size()), shownColumns);
        QVERIFY(t.rows.size() - 1 <= MarkdownDocument::maxTableRows);
        QVERIFY(t.rows.size() * shownColumns <= MarkdownDocument::maxTableCells);
        for (const auto& row : t.rows)
            QCOMPARE(int(row.size()), shownColumns);
        // The rows kept are the first ones, in order.
        QCOMPARE(t.rows[1][0].plainText(), QStringLiteral("0"));
    }

    // Long texts of one block come back whole and in order: a code block and
    // a paragraph far larger than the parser's buffers start out, between
    // small blocks, and the same again in a later parse.
    void longBlocksComeBackWhole()
    {
        QString code;
        for (int i = 0; code.size() < 300 * 1024; ++i)
            code += QStringLiteral("line %1 of the listing\n").arg(i);
        QString words;
        for (int i = 0; words.size() < 90 * 1000; ++i)
            words += QStringLiteral("w%1 ").arg(i);
        words.chop(1);
        const QString markdown = QStringLiteral("# Title\n\n```text\n") + code + QStringLiteral("```\n\n")
            + words + QStringLiteral("\n\n- after\n");
        for (int round = 0; round < 2; ++round) {
            const std::vector<MarkdownBlock> blocks = MarkdownDocument::parse(markdown);
            QCOMPARE(int(blocks.size()), 4);
            QCOMPARE(summary(blocks[0]), QStringLiteral("h1(Title)"));
            QCOMPARE(blocks[1].code, code);
            QCOMPARE(blocks[2].text.plainText(), words);
            QCOMPARE(summary(blocks[3]), QStringLiteral("ul[li[p(after)]]"));
        }
    }

    // A reference definition names its target for every use, and the parser
    // copies it into each: a definition whose uses could pass the budget of
    // link targets is shown as text and its uses stay text; the others, and
    // ordinary links, keep their targets. What a parse holds in targets
    // stays within the budget.
    void linkTargetsStayWithinTheBudget_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("links");
        QTest::addColumn<bool>("definitionShown");
        const QString longTarget = QStringLiteral("http://x/") + QString(64 * 1024, QLatin1Char('u'));
        QTest::newRow("a long target used a thousand times") << QStringLiteral("[a]: ") + longTarget
                + QStringLiteral("\n\n")
                + QStringLiteral("[a] ").repeated(1000) << 0 << true;
        QTest::newRow("a long title used a thousand times") << QStringLiteral("[a]: /u \"")
                + QStringLiteral("title line\n").repeated(6000) + QStringLiteral("\"\n\n")
                + QStringLiteral("[a] ").repeated(1000) << 0 << true;
        QTest::newRow("a long target used a few times") << QStringLiteral("[a]: ") + longTarget
                + QStringLiteral("\n\n") + QStringLiteral("[a] ").repeated(3)
                                                        << 3 << false;
        QTest::newRow("short targets used many times")
            << QStringLiteral("[a]: http://example.com/a\n[b]: http://example.com/b\n\n")
                + QStringLiteral("[a] [b] ").repeated(5000)
            << 10000 << false;
        QTest::newRow("inline links")
            << QStringLiteral("[x](http://example.com/page) ").repeated(5000) << 5000 << false;
    }
    void linkTargetsStayWithinTheBudget()
    {
        QFETCH(QString, markdown);
        QFETCH(int, links);
        QFETCH(bool, definitionShown);
        const std::vector<MarkdownBlock> blocks = MarkdownDocument::parse(markdown);
        int seen = 0;
        qint64 held = 0;
        for (const MarkdownBlock& block : blocks) {
            for (const MarkdownSpan& span : block.text.spans) {
                // The uses, not the address shown as text (an autolink).
                seen += (span.style & MarkdownSpan::link) && span.length == 1 ? 1 : 0;
                held += span.href.size();
            }
        }
        QCOMPARE(seen, links);
        QVERIFY(held <= std::max(MarkdownDocument::minLinkTargetBudget,
                    MarkdownDocument::linkTargetBudgetPerByte * markdown.toUtf8().size()));
        QCOMPARE(blocks.front().text.text.startsWith(QLatin1String("[a]:")), definitionShown);
    }

    // A text whose tree would take more than parseMemoryPerByte bytes per
    // byte is shown plain, a paragraph for each run of lines between blank
    // lines, by a whole parse and by a parse in pieces alike; the text
    // around it in the same parse goes plain with it.
    void treesPastTheMemoryBoundShowPlain_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("paragraphs");
        const QString nested = nestedEmphasisAndLinks(40'000);
        const QString shown = nested.left(MarkdownDocument::maxInlineLength) + QChar(0x2026);
        QTest::newRow("nested alone") << nested << QStringList { shown };
        QTest::newRow("between paragraphs") << QStringLiteral("Intro with *emphasis*.\n\n") + nested
                + QStringLiteral("\n\n  \n- after\n  more")
                                            << QStringList { QStringLiteral("Intro with *emphasis*."), shown,
                                                   QStringLiteral("- after\nmore") };
    }
    void treesPastTheMemoryBoundShowPlain()
    {
        QFETCH(QString, markdown);
        QFETCH(QStringList, paragraphs);
        MarkdownDocument streamed;
        streamed.setText(markdown);
        std::vector<MarkdownBlock> pieces;
        for (const MarkdownBlockPtr& block : streamed.blocks())
            pieces.push_back(*block);
        for (const std::vector<MarkdownBlock>& blocks : { MarkdownDocument::parse(markdown), pieces }) {
            QStringList texts;
            for (const MarkdownBlock& block : blocks) {
                QCOMPARE(toString(block.kind), QStringLiteral("paragraph"));
                QVERIFY(block.text.spans.isEmpty());
                texts << block.text.text;
            }
            QCOMPARE(texts, paragraphs);
        }
    }

    // A parse that passes its time bound is left off and the text shown
    // plain, as one past the memory bound is; logged once. As the text
    // grows, the tail from the same start is not parsed again.
    void parsesPastTheTimeBoundShowPlain()
    {
        const markdown_parser::Api* api = markdown_parser::api();
        QVERIFY(api);
        const QString text
            = QStringLiteral("Some *emphasis* and a [link](https://example.com), ").repeated(200);
        api->setTimeBudget(0, 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("took too long to parse")));
        MarkdownDocument doc;
        doc.setText(text);
        const QString grown = text + QStringLiteral(" and more");
        doc.setText(grown);
        api->setTimeBudget(
            markdown_parse_guard::minParseTimeMs * 1000000, markdown_parse_guard::parseTimeNsPerByte);

        QCOMPARE(doc.stats().plainTails, 1);
        std::vector<MarkdownBlock> plain;
        for (auto& top : markdown_parser::plain(grown.toUtf8())) {
            for (auto& block : top.blocks)
                plain.push_back(std::move(block));
        }
        QCOMPARE(summary(doc.blocks()), summary(plain));
        QVERIFY(summary(plain) != summary(MarkdownDocument::parse(grown)));
    }

    // A streamed text whose parse was left off is shown plain as it grows,
    // without being parsed again from the same start, as the whole text
    // parses; once a paragraph of its own is the last, that one is markdown.
    void aTailLeftOffStaysPlainAsItGrows()
    {
        const QString nested = nestedEmphasisAndLinks(40'000);
        MarkdownDocument doc;
        doc.setText(nested);
        QCOMPARE(doc.stats().plainTails, 0);
        QString text = nested;
        for (int i = 0; i < 5; ++i) {
            text += QStringLiteral(" more");
            doc.setText(text);
        }
        QCOMPARE(doc.stats().plainTails, 5);
        text += QStringLiteral("\n\nAfter it, *emphasis*.\n");
        doc.setText(text);
        QCOMPARE(doc.stats().plainTails, 6);
        QCOMPARE(summary(doc.blocks()), summary(MarkdownDocument::parse(text)));
        QCOMPARE(doc.blocks().size(), size_t(2));

        text += QStringLiteral("Done.");
        doc.setText(text);
        QCOMPARE(doc.stats().plainTails, 6);
        QCOMPARE(doc.blocks().size(), size_t(2));
        QCOMPARE(doc.blocks().back()->text.text, QStringLiteral("After it, emphasis.\nDone."));
        QCOMPARE(doc.blocks().back()->text.spans.size(), 1);
    }

    // What parseLength() foretells is what setText() then hands the parser:
    // the view decides by it whether a text is parsed on a worker.
    void parseLengthForetellsTheParse_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString two = QStringLiteral("First paragraph.\n\nSecond *one*");
        QTest::newRow("first text") << QString() << two;
        QTest::newRow("replaced") << two << QStringLiteral("Another text.");
        QTest::newRow("shorter") << two << QStringLiteral("First paragraph.");
        QTest::newRow("a word streamed") << two << two + QStringLiteral(" more");
        QTest::newRow("a block after a blank line") << two << two + QStringLiteral("\n\n- item");
        QTest::newRow("a line still being written")
            << QStringLiteral("Intro\n\n|") << QStringLiteral("Intro\n\n| a |\n|---|\n| b |");
        QTest::newRow("a reference definition") << two << two + QStringLiteral("\n\n[a]: https://x.example");
        QTest::newRow("unchanged") << two << two;
        QTest::newRow("a text left plain") << QString() << nestedEmphasisAndLinks(40'000);
    }

    void parseLengthForetellsTheParse()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        MarkdownDocument doc;
        if (!before.isNull())
            doc.setText(before);
        const qsizetype foretold = doc.parseLength(after);
        const MarkdownDocument::Stats was = doc.stats();
        doc.setText(after);
        QCOMPARE(foretold, doc.stats().charactersParsed - was.charactersParsed);

        // Once a parse was left off, the same tail is shown plain as it grows.
        if (QTest::currentDataTag() == QByteArray("a text left plain")) {
            QCOMPARE(doc.parseLength(after + QStringLiteral(" more")), 0);
            doc.setText(after + QStringLiteral(" more"));
            QCOMPARE(doc.stats().plainTails, 1);
        }
    }

    // A text shown plain until its parse comes is parsed whole by the next
    // setText(), though that text continues it.
    void plainTextIsParsedWholeNext()
    {
        const QString text = QStringLiteral("# Title\n\nSome *emphasis*.");
        MarkdownDocument doc;
        doc.setPlainText(text);
        QCOMPARE(doc.text(), text);
        QCOMPARE(doc.stats().parses, 0);
        QCOMPARE(doc.blocks().size(), size_t(2));
        QVERIFY(doc.blocks()[0]->kind == MarkdownBlockKind::paragraph);
        QCOMPARE(doc.blocks()[0]->text.text, QStringLiteral("# Title"));
        QVERIFY(doc.blockStarts() == (std::vector<int> { 0, 9 }));
        QCOMPARE(doc.parseLength(text), text.size());

        doc.setText(text);
        QCOMPARE(summary(doc.blocks()), summary(MarkdownDocument::parse(text)));
        const QString more = text + QStringLiteral(" More.");
        doc.setPlainText(more);
        doc.setText(more + QStringLiteral("\n\n**end**"));
        QCOMPARE(doc.stats().lastParseStart, 0);
        QCOMPARE(
            summary(doc.blocks()), summary(MarkdownDocument::parse(more + QStringLiteral("\n\n**end**"))));
    }

    // What a parse of such a text takes stays near the bound, not the
    // hundreds of bytes per byte its tree would take.
    void nestedEmphasisStaysWithinTheMemoryBound()
    {
        const QString nested = nestedEmphasisAndLinks(120'000);
        const qint64 bytes = nested.toUtf8().size();
        if (!process_memory::residentIsTheCodesOwn())
            QSKIP("the sanitizer's own memory counts in the resident figures");
        if (!process_memory::resetPeak())
            QSKIP("the peak resident memory cannot be reset here");
        const double before = process_memory::residentBytes("VmRSS:");
        const std::vector<MarkdownBlock> blocks = MarkdownDocument::parse(nested);
        const double peak = process_memory::residentBytes("VmHWM:") - before;
        QCOMPARE(blocks.size(), size_t(1));
        QVERIFY2(peak < 1.25 * double(MarkdownDocument::parseMemoryPerByte * bytes),
            qPrintable(QStringLiteral("%1 bytes per byte").arg(peak / double(bytes))));
    }

    // The forms the parser takes quadratic time on are taken apart before
    // it and read as they did: a run of "![[]()" (images left open while
    // links close after them) is its "![" text, a table's rows of thousands
    // of pipes are rows of empty cells, closed images stay pictures and code
    // keeps its brackets. A table wider than the guard's column count shows
    // as its text.
    void quadraticFormsParseAsTheyRead_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("blocks");
        const int units = 5000;
        QTest::newRow("image-link run") << QStringLiteral("![[]()").repeated(units)
                                        << QStringLiteral("p(") + QStringLiteral("![").repeated(units) + ')';
        const QString emptyRows = QStringLiteral(";|").repeated(10);
        QTest::newRow("rows of 3,000 pipes")
            << wideRowsTable(3000) << QStringLiteral("table<-->[a|b") + emptyRows + ']';
        QTest::newRow("rows of 3 pipes")
            << wideRowsTable(3) << QStringLiteral("table<-->[a|b") + emptyRows + ']';
        QTest::newRow("closed images") << QStringLiteral("![a](u) ").repeated(100)
                                       << QStringLiteral("img(u|a)")
                                              .repeated(100)
                                              .replace(QStringLiteral(")img"), QStringLiteral(") img"));
        QTest::newRow("fenced brackets and pipes")
            << QStringLiteral("```\n") + QStringLiteral("![").repeated(100) + QString(300, QLatin1Char('|'))
                + QStringLiteral("\n```\n")
            << QStringLiteral("code[](") + QStringLiteral("![").repeated(100) + QString(300, QLatin1Char('|'))
                + ')';
        const QString wide = tableOfColumns(markdown_parse_guard::maxRowCells);
        QTest::newRow("too wide a table")
            << wide << QStringLiteral("p(") + QString(wide).replace('\n', ' ').trimmed() + ')';
    }
    void quadraticFormsParseAsTheyRead()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, blocks);
        QCOMPARE(summary(MarkdownDocument::parse(markdown)), blocks);
    }

    // The widest table kept: every column counted, the ones past the shown
    // count named in the note's figure.
    void tableAtTheColumnBoundStaysATable()
    {
        const int columns = markdown_parse_guard::maxRowCells - 1;
        const std::vector<MarkdownBlock> blocks = MarkdownDocument::parse(tableOfColumns(columns));
        QCOMPARE(blocks.size(), size_t(1));
        QCOMPARE(toString(blocks.front().kind), QStringLiteral("table"));
        QCOMPARE(blocks.front().totalColumns, columns);
        QCOMPARE(blocks.front().rows.value(1).value(0).text, QStringLiteral("c0"));
    }

    // Bare addresses are links unless the text holds a run of address
    // characters long enough, with '@' in it more than once, to take the
    // parser seconds; links in angle brackets stay.
    void bareAddressLinksStopAtLongAddressRuns_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("spans");
        QTest::newRow("ordinary text")
            << QStringLiteral("Some words.")
            << QStringLiteral(
                   "a=http://www.example.com:www.example.com,a=mailto:me@example.com:me@example.com,"
                   "a=https://a.example:https://a.example");
        const int run = markdown_parse_guard::maxAddressRun;
        QTest::newRow("long run, one @")
            << QString(run, QLatin1Char('a')) + QStringLiteral("@b")
            << QStringLiteral("a=http://www.example.com:www.example.com,a=mailto:me@"
                              "example.com:me@example.com,a=https://a.example:https://"
                              "a.example");
        QTest::newRow("short runs of a@")
            << QStringLiteral("a@a@a ").repeated(run)
            << QStringLiteral("a=http://www.example.com:www.example.com,a=mailto:me@"
                              "example.com:me@example.com,a=https://a.example:https://"
                              "a.example");
        QTest::newRow("long run of a@")
            << QStringLiteral("a@").repeated(run) << QStringLiteral("a=https://a.example:https://a.example");
    }
    void bareAddressLinksStopAtLongAddressRuns()
    {
        QFETCH(QString, before);
        QFETCH(QString, spans);
        const QString text
            = before + QStringLiteral("\n\nSee www.example.com, me@example.com and <https://a.example>.");
        const std::vector<MarkdownBlock> blocks = MarkdownDocument::parse(text);
        QCOMPARE(blocks.size(), size_t(2));
        QCOMPARE(blocks.front().text.text, before.trimmed());
        QCOMPARE(spanText(blocks.back().text), spans);
    }

    // Ordinary text goes to the parser byte for byte; the image run gets one
    // backslash for every opener past the bound.
    void guardTouchesOnlyTheQuadraticForms_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("escapes");
        QTest::newRow("mixed document") << QString::fromUtf8(kStreamed) << 0;
        QTest::newRow("links and images")
            << QStringLiteral("[a](b) ![c](d) [[e]](f) \\![g] `[`\n").repeated(500) << 0;
        QTest::newRow("images open up to the bound")
            << QStringLiteral("![").repeated(markdown_parse_guard::maxOpenImages) + QStringLiteral("[]()")
            << 0;
        QTest::newRow("one past the bound")
            << QStringLiteral("![").repeated(markdown_parse_guard::maxOpenImages + 1) + QStringLiteral("[]()")
            << 1;
        QTest::newRow("paragraphs start over") << QString(
            QStringLiteral("![").repeated(markdown_parse_guard::maxOpenImages) + QStringLiteral("\n\n"))
                                                      .repeated(3)
                                               << 0;
        QTest::newRow("image-link run")
            << QStringLiteral("![[]()").repeated(1000) << 1000 - markdown_parse_guard::maxOpenImages;
        QTest::newRow("pipes up to the bound")
            << QString(markdown_parse_guard::maxRowCells, QLatin1Char('|')) << 0;
        QTest::newRow("pipes past it, a line at a time")
            << QString(QString(markdown_parse_guard::maxRowCells + 2, QLatin1Char('|')) + QLatin1Char('\n'))
                   .repeated(3)
            << 6;
        QTest::newRow("pipes in a code span count") << QStringLiteral("`")
                + QString(markdown_parse_guard::maxRowCells + 5, QLatin1Char('|'))
                + QStringLiteral("` ``` `` x") << 5;
        QTest::newRow("fence in a list item") << QStringLiteral("- a\n1. ```\n   ")
                + QString(200, QLatin1Char('|'))
                + QStringLiteral("\n   ```\n") << 0;
        QTest::newRow("tilde fence") << QStringLiteral("~~~~\n") + QString(1000, QLatin1Char('|'))
                + QStringLiteral("\n~~~\n") + QStringLiteral("![").repeated(40) + QStringLiteral("\n~~~~\n")
                                     << 0;
    }
    void guardTouchesOnlyTheQuadraticForms()
    {
        QFETCH(QString, markdown);
        QFETCH(int, escapes);
        const QByteArray utf8 = markdown.toUtf8();
        const QByteArray guarded = markdown_parse_guard::withLinearForms(utf8);
        QCOMPARE(guarded.size() - utf8.size(), qsizetype(escapes));
        QCOMPARE(QByteArray(guarded).replace("\\", ""), QByteArray(utf8).replace("\\", ""));
        QCOMPARE(guarded.count('\n'), utf8.count('\n'));
    }

    // Streamed a few hundred characters at a time, as a reply comes, the
    // forms end as the whole text parses.
    void quadraticFormsStreamAsTheyParseWhole_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::newRow("image-link run")
            << QStringLiteral("![[]()").repeated(5000) + QStringLiteral("\n\nafter");
        QTest::newRow("wide rows") << wideRowsTable(3000) + QStringLiteral("\nafter *this*");
    }
    void quadraticFormsStreamAsTheyParseWhole()
    {
        QFETCH(QString, markdown);
        MarkdownDocument doc;
        for (qsizetype end = 600; end < markdown.size() + 600; end += 600)
            doc.setText(markdown.left(end));
        QCOMPARE(summary(doc.blocks()), summary(MarkdownDocument::parse(markdown)));
    }

    // Hostile input parses (no crash, no hang); what comes out is shown as text.
    void malformedInputParses_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::newRow("brackets") << QString(50000, QLatin1Char('['));
        QTest::newRow("nested brackets")
            << QString(20000, QLatin1Char('[')) + QString(20000, QLatin1Char(']'));
        QTest::newRow("stars") << QString(100000, QLatin1Char('*'));
        QTest::newRow("underscores and stars") << QStringLiteral("*_").repeated(40000);
        QTest::newRow("backticks") << QString(50000, QLatin1Char('`'));
        QTest::newRow("angle brackets") << QStringLiteral("<a ").repeated(30000);
        QTest::newRow("one long line") << QStringLiteral("word ").repeated(250000);
        QTest::newRow("nul and controls") << QStringLiteral("a\u0000b\u0001c\u001b[31m");
        QTest::newRow("lone surrogates") << QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00);
        QTest::newRow("table of pipes") << QStringLiteral("|").repeated(20000) + QStringLiteral("\n|-|\n");
        QTest::newRow("links without end") << QStringLiteral("[a](").repeated(20000);
        QTest::newRow("many fences") << QStringLiteral("```\n").repeated(10000);
        QTest::newRow("backtick runs of growing length") << [] {
            QString text;
            for (int run = 1; run <= 1000; ++run)
                text += QString(run, QLatin1Char('`')) + QStringLiteral("|![");
            return text;
        }();
    }

    void malformedInputParses()
    {
        QFETCH(QString, markdown);
        MarkdownDocument doc;
        doc.setText(markdown);
        for (const auto& b : doc.blocks())
            QVERIFY(b->text.text.size() <= MarkdownDocument::maxInlineLength + 1);
        // Growing the same text goes through the incremental path as well.
        doc.setText(markdown + QStringLiteral("\n\ntail"));
        QCOMPARE(
            summary(doc.blocks()), summary(MarkdownDocument::parse(markdown + QStringLiteral("\n\ntail"))));
    }
};

VESK_TEST_MAIN(TestMarkdownDocument)
#include "tst_markdown_document.moc"
