#include "test_environment.h"

#include "ui/markdown/code_block_copy_wrapper.h"
#include "ui/markdown/markdown_blocks_view.h"
#include "ui/markdown/markdown_document.h"
#include "ui/markdown/markdown_items.h"
#include "ui/markdown/markdown_pre_pass.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

// Streamed markdown shows what the whole text shows at once, and an update
// costs what it changed: the pre-pass and the parser start from the last
// open line or block, a layout step places only the controls of what it
// laid out, and a table keeps what it measured across widths.

namespace {

// The documents streamed: each feature on its own and mixed.
const char* const kDocuments[][2] = {
    { "paragraphs",
        "First paragraph with **bold** and `code` and a [link](https://example.com/a).\n\n"
        "Second paragraph\nwith a soft break and a hard  \nbreak.\n\nThird." },
    { "table",
        "Intro line.\n\n| Channel | Reach | Change |\n|---|--:|:-:|\n| Email | 12,400 | +4 % |\n"
        "| Social | 8,950 | +2 % |\n| **Events** | 1,120 | +9 % |\n\nAfter the table." },
    { "code",
        "Before.\n\n```python\ndef growth(a, b):\n    return (a - b) / b\n\n\nprint(growth(2, 1))\n```\n\n"
        "~~~\nplain ~~~ fence\n~~~\n\nAfter." },
    { "lists",
        "- one\n- two\n  - two a\n  - two b\n- three\n\n1. first\n2. second\n\n   still second\n3. third\n\n"
        "- [ ] open task\n- [x] done task\n\n> a quote\n> - with a list\n" },
    { "special lines",
        "Summary of the week.\n\n**Relevance**: 8/10\n\n**Why This Matters**: the base grew\nacross "
        "every channel\n\n[Goal: Grow the supporter base](/goals/42)\n\nhttps://example.com/report\n\n"
        "Closing words." },
    { "link line then text", "Text above.\n\n[Task: Call back](/tasks/7)\nright under it.\n\nEnd." },
    { "mixed",
        "# Weekly review\n\nThe **supporter base** grew.\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n"
        "```js\nlet x = 1;\n```\n\n- point\n- another point\n\n---\n\nDone." },
    { "reference link", "See [the report][r] for details.\n\nMore text.\n\n[r]: https://example.com/r\n" },
    { "carriage returns", "Line one\r\nline two\r\n\r\n| a | b |\r\n|---|---|\r\n| 1 | 2 |\r\n" },
};

// One shown window for all the renderers compared.
QWidget& screen()
{
    static QWidget* window = [] {
        auto* w = new QWidget;
        w->resize(1400, 600);
        w->show();
        return w;
    }();
    return *window;
}

// A widget of a fixed width, shown, laid out completely.
struct Shown {
    std::unique_ptr<QWidget> holder;
    UnifiedMarkdownWidget* widget;

    Shown()
        : holder(std::make_unique<QWidget>(&screen()))
    {
        holder->setGeometry(0, 0, 640, 480);
        auto* layout = new QVBoxLayout(holder.get());
        layout->setContentsMargins(0, 0, 0, 0);
        widget = new UnifiedMarkdownWidget(holder.get());
        layout->addWidget(widget);
        layout->addStretch(1);
        holder->show();
    }
    void set(const QString& text)
    {
        widget->setData(text);
        widget->flushPendingUpdate();
    }
    // The path, each section and each renderer's blocks as shown, and the height.
    QStringList described()
    {
        QApplication::processEvents();
        QStringList out;
        out << QStringLiteral("path %1").arg(int(widget->path()));
        for (const MarkdownSection& s : widget->sections())
            out << QStringLiteral("section %1 [%2] %3 %4").arg(int(s.kind)).arg(s.text, s.url, s.label);
        for (MarkdownBlocksView* view : widget->views()) {
            out << view->describeBlocks();
            out << QStringLiteral("height %1").arg(view->heightForWidth(600));
        }
        return out;
    }
};

// A markdown view in a shown window, with the region it painted since the
// watch started.
struct WatchedView : QObject {
    QWidget window { &screen() };
    MarkdownBlocksView* view = new MarkdownBlocksView(&window);
    QRegion painted;

    WatchedView()
    {
        window.setGeometry(0, 0, 600, 900);
        view->setGeometry(0, 0, 600, 900);
        view->installEventFilter(this);
        window.show();
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    // The first paint of the whole view (what the screen shows of it), and
    // whatever else is still asked for, land before the watch starts.
    bool startWatching()
    {
        if (!QTest::qWaitFor([this] { return (view->visibleRegion() - painted).isEmpty(); }))
            return false;
        window.repaint();
        painted = QRegion();
        return true;
    }
};

QString table(int rows)
{
    QString text = QStringLiteral("| Name | Notes | Amount |\n|---|---|--:|\n");
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("| Row %1 | a few words of notes | %2 |\n").arg(i).arg(i * 13);
    return text;
}

// A renderer 700 wide in `window` (shown), with `text` laid out whole.
MarkdownBlocksView* laidOutView(QWidget& window, const QString& text)
{
    auto* view = new MarkdownBlocksView(&window);
    view->resize(700, 400);
    window.show();
    view->setMarkdown(text);
    view->completeLayout();
    return view;
}

} // namespace

class TestMarkdownStreaming : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppTheme::loadFonts(); }

    void streamedEqualsOneShot_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("step");
        for (const auto& doc : kDocuments) {
            for (int step : { 1, 4, 11 })
                QTest::addRow("%s, %d characters a time", doc[0], step) << QString::fromUtf8(doc[1]) << step;
        }
    }

    // The renderer after every piece equals a renderer given the same text
    // at once, and so does the end result.
    void streamedEqualsOneShot()
    {
        QFETCH(QString, text);
        QFETCH(int, step);
        Shown streamed;
        for (qsizetype end = step; end < text.size() + step; end += step) {
            const QString prefix = text.left(end);
            streamed.set(prefix);
            if (end % (step * 5) == 0 || end >= text.size()) {
                Shown once;
                once.set(prefix);
                QCOMPARE(streamed.described(), once.described());
            }
        }
        Shown once;
        once.set(text);
        QCOMPARE(streamed.described(), once.described());
    }

    // The pre-pass and the parser, kept between calls, give for every
    // prefix what a fresh run gives.
    void incrementalPrePassAndParseMatchFreshRuns()
    {
        for (const auto& doc : kDocuments) {
            const QString text = QString::fromUtf8(doc[1]);
            MarkdownPrePassRun run;
            MarkdownDocument document;
            for (qsizetype end = 1; end <= text.size(); ++end) {
                const QString prefix = text.left(end);
                run.update(prefix);
                const ProcessedContent fresh = MarkdownPrePass::processSpecialSections(prefix);
                QVERIFY2(run.result().sections == fresh.sections, doc[0]);
                QCOMPARE(run.result().hasSpecialSections, fresh.hasSpecialSections);

                document.setText(prefix);
                const std::vector<MarkdownBlock> parsed = MarkdownDocument::parse(prefix);
                QCOMPARE(document.blocks().size(), parsed.size());
                for (size_t i = 0; i < parsed.size(); ++i)
                    QVERIFY2(*document.blocks()[i] == parsed[i], doc[0]);
            }
        }
    }

    // A long text that grows: each update looks at the last line or two,
    // and the parser starts at the last block.
    void updatesLookOnlyAtTheTail()
    {
        QString text;
        MarkdownPrePassRun run;
        MarkdownDocument document;
        for (int i = 0; i < 400; ++i) {
            text += QStringLiteral("Paragraph %1 with **bold** words.\n\n").arg(i);
            run.update(text);
            document.setText(text);
        }
        const int paragraphStart = int(text.size());
        text += QStringLiteral("A new paragraph, half writ");
        run.update(text);
        document.setText(text);
        QVERIFY2(run.lastLines() <= 3, qPrintable(QString::number(run.lastLines())));
        QVERIFY(document.stats().lastParseStart >= paragraphStart - 40);
        text += QStringLiteral("ten.");
        run.update(text);
        QVERIFY(run.lastLines() <= 2);

        // An open "Why This Matters" block is looked at again while it grows.
        text += QStringLiteral("\n\n**Why This Matters**: one\ntwo\nthree");
        run.update(text);
        text += QStringLiteral(" more");
        run.update(text);
        QVERIFY(run.lastLines() >= 3 && run.lastLines() <= 5);
        QCOMPARE(run.result().sections.back().kind, MarkdownSection::Kind::whyBox);
        QVERIFY(run.result().sections.back().text.endsWith(QStringLiteral("three more")));
    }

    // Progressive layout places each control once; a streamed update places
    // only the controls of what it changed.
    void layoutStepsPlaceOnlyWhatTheyLaidOut()
    {
        QString text;
        for (int i = 0; i < 80; ++i)
            text += QStringLiteral("Step %1\n\n```\ncode %1\n```\n\n").arg(i);
        QWidget window(&screen());
        window.setGeometry(0, 0, 600, 400);
        auto* view = new MarkdownBlocksView(&window);
        view->resize(600, 100);
        window.show();
        view->setMarkdown(text);
        view->heightForWidth(600);
        QTRY_VERIFY(view->isLayoutComplete());
        QApplication::processEvents();
        QCOMPARE(view->copyControls().size(), 80);
        QCOMPARE(view->controlPlacements(), 80);

        const int before = view->controlPlacements();
        QString streamed = text + QStringLiteral("```\nstream");
        for (int i = 0; i < 20; ++i) {
            streamed += QStringLiteral(" tok");
            view->setMarkdown(streamed);
            view->completeLayout();
        }
        QCOMPARE(view->copyControls().size(), 81);
        QVERIFY2(view->controlPlacements() - before <= 2 * 20,
            qPrintable(QString::number(view->controlPlacements() - before)));
        // Every control sits over its own code box.
        const QList<CodeBlockCopyWrapper*> controls = view->copyControls();
        for (qsizetype i = 1; i < controls.size(); ++i)
            QVERIFY(controls[i]->y() > controls[i - 1]->y());
    }

    // A code block that grows token by token keeps its one copy control,
    // which copies what the block holds now; a block that stops being code
    // takes its control with it.
    void aGrowingCodeBlockKeepsItsCopyControl()
    {
        QWidget window(&screen());
        window.setGeometry(0, 0, 600, 400);
        auto* view = new MarkdownBlocksView(&window);
        view->resize(600, 300);
        window.show();
        QString text = QStringLiteral("Intro\n\n```python\ndef f():");
        view->setMarkdown(text);
        view->completeLayout();
        QApplication::processEvents();
        QCOMPARE(view->copyControls().size(), 1);
        const QPointer<CodeBlockCopyWrapper> control = view->copyControls().first();
        for (int i = 0; i < 10; ++i) {
            text += QStringLiteral("\n    x%1 = %1").arg(i);
            view->setMarkdown(text);
            view->completeLayout();
            QApplication::processEvents();
            QCOMPARE(view->copyControls().size(), 1);
            QCOMPARE(view->copyControls().first(), control.data());
        }
        QVERIFY(control->isVisible());
        QVERIFY(control->code().contains(QStringLiteral("x9 = 9")));
        // The same place as a control made for the finished block.
        MarkdownBlocksView reference(&window);
        reference.resize(600, 300);
        reference.show();
        reference.setMarkdown(text);
        reference.completeLayout();
        QApplication::processEvents();
        QCOMPARE(reference.copyControls().size(), 1);
        QCOMPARE(control->geometry(), reference.copyControls().first()->geometry());
        QCOMPARE(control->language(), reference.copyControls().first()->language());
        QCOMPARE(control->code(), reference.copyControls().first()->code());

        view->setMarkdown(QStringLiteral("Intro\n\nNo code any more"));
        view->completeLayout();
        QApplication::processEvents();
        QVERIFY(view->copyControls().isEmpty());
        QTRY_VERIFY(control.isNull());
    }

    // A streamed update repaints from the changed block down, not what is
    // above it.
    void updateRepaintsFromTheChangedBlock()
    {
        QString text;
        for (int i = 0; i < 12; ++i)
            text += QStringLiteral("Paragraph %1 with a few words.\n\n").arg(i);
        WatchedView watched;
        MarkdownBlocksView* view = watched.view;
        view->setMarkdown(text + QStringLiteral("The last one"));
        view->completeLayout();
        QApplication::processEvents();
        const int lastTop = view->blockTop(view->blockCount() - 1);
        QVERIFY(lastTop > 200);
        QVERIFY(watched.startWatching());
        view->setMarkdown(text + QStringLiteral("The last one grows"));
        QApplication::processEvents();
        QVERIFY(!watched.painted.isEmpty());
        QVERIFY2(watched.painted.boundingRect().top() >= lastTop - 2,
            qPrintable(QStringLiteral("painted from %1, the block starts at %2")
                           .arg(watched.painted.boundingRect().top())
                           .arg(lastTop)));
    }

    // A table, list, quote or code block that grows at its end repaints from
    // the end it had, not from its top: the rows, entries and lines above stay.
    void aGrowingContainerRepaintsFromItsEnd_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("added");
        // How far above the old end painting may start: the old end's rule,
        // margin or spacing, and a glyph's reach above its line; below a
        // code block's lines lies its padding, and the line the new one
        // follows is painted again too (its line break is new).
        QTest::addColumn<int>("slack");
        QString rows = QStringLiteral("Intro.\n\n| Name | Notes |\n|---|---|\n");
        for (int i = 0; i < 5; ++i)
            rows += QStringLiteral("| Row %1 | a few words |\n").arg(i);
        QTest::newRow("a table row") << rows.trimmed() << QStringLiteral("\n| Row 5 | a few words |") << 24;
        QTest::newRow("a list entry")
            << QStringLiteral("- one\n- two\n- three\n- four\n- five") << QStringLiteral("\n- six") << 24;
        QTest::newRow("a nested entry") << QStringLiteral("1. one\n2. two\n   - two a\n   - two b\n3. three")
                                        << QStringLiteral("\n   - three a") << 24;
        QTest::newRow("a quote paragraph") << QStringLiteral("> one\n>\n> two\n>\n> three\n>\n> four")
                                           << QStringLiteral("\n>\n> five") << 24;
        QString code = QStringLiteral("Intro.\n\n```python");
        for (int i = 0; i < 8; ++i)
            code += QStringLiteral("\nvalue_%1 = compute(%1)").arg(i);
        QTest::newRow("a code line") << code << QStringLiteral("\nvalue_8 = compute(8)") << 56;
    }

    void aGrowingContainerRepaintsFromItsEnd()
    {
        QFETCH(QString, before);
        QFETCH(QString, added);
        QFETCH(int, slack);
        WatchedView watched;
        MarkdownBlocksView* view = watched.view;
        view->setMarkdown(before);
        view->completeLayout();
        const int end = view->heightForWidth(600);
        QVERIFY(end > 120);
        QVERIFY(watched.startWatching());
        view->setMarkdown(before + added);
        QApplication::processEvents();
        QVERIFY(!watched.painted.isEmpty());
        QVERIFY2(watched.painted.boundingRect().top() >= end - slack,
            qPrintable(QStringLiteral("painted from %1, the block ended at %2")
                           .arg(watched.painted.boundingRect().top())
                           .arg(end)));
    }

    // A streamed block repaints only from the lines (table rows, list
    // entries) that changed; the screen must still show what a fresh paint
    // shows, also when a closing mark changes the look of lines above the
    // one being written, a new row widens a table's columns or a container
    // grows under its frame.
    void streamedLinesOnScreenEqualAFreshPaint_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<int>("words");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<bool>("paper");
        QTest::newRow("words appended") << QStringLiteral("Start of the reply") << 30 << QString() << false;
        QTest::newRow("bold closes lines later") << QStringLiteral("Some **bold text that goes on") << 30
                                                 << QStringLiteral("** and after it.") << false;
        QTest::newRow("link closes") << QStringLiteral("See [a long link label that wraps") << 30
                                     << QStringLiteral("](https://example.com/a) then.") << false;
        QTest::newRow("code closes") << QStringLiteral("Run `a long command") << 30
                                     << QStringLiteral("` now.") << false;
        QTest::newRow("a paragraph ends") << QStringLiteral("The first paragraph") << 30
                                          << QStringLiteral(".\n\nAnd the next one begins.") << false;
        QTest::newRow("a table grows by rows")
            << QStringLiteral(
                   "Intro.\n\n| Name | Notes | Amount |\n|---|---|--:|\n| Row 0 | a few words | 13 |")
            << 0 << QStringLiteral("\n| Row 1 | more words | 26 |\n| Row 2 | **bold** notes | 39 |\n\nAfter.")
            << false;
        QTest::newRow("a new row widens the columns")
            << QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |") << 0
            << QStringLiteral("\n| a much longer first cell | and a second one |") << false;
        QTest::newRow("a list grows") << QStringLiteral("- one\n- two") << 12
                                      << QStringLiteral("\n- three\n  - nested below three\n- four\n\n  with "
                                                        "a second paragraph\n\n1. first\n2. second")
                                      << false;
        QTest::newRow("a task list grows") << QStringLiteral("- [ ] open task") << 0
                                           << QStringLiteral("\n- [x] done task\n- [ ] another") << false;
        QTest::newRow("a quote grows")
            << QStringLiteral("> quoted line") << 12
            << QStringLiteral("\n> - with a list\n> - and more\n>\n> closing words") << false;
        QTest::newRow("a paper quote grows")
            << QStringLiteral("> quoted line") << 12 << QStringLiteral("\n>\n> a second paragraph") << true;
        QTest::newRow("a note box grows") << QStringLiteral("> [!NOTE]\n> the note") << 12
                                          << QStringLiteral("\n> - a point\n>\n> the end") << true;
        QTest::newRow("a code block grows")
            << QStringLiteral("Intro.\n\n```js\nconst total = items") << 6
            << QStringLiteral(
                   ".length;\nconst label = \"a string that closes later\";\n// done\n```\n\nAfter.")
            << false;
    }

    void streamedLinesOnScreenEqualAFreshPaint()
    {
        QFETCH(QString, head);
        QFETCH(int, words);
        QFETCH(QString, tail);
        QFETCH(bool, paper);
        QWidget window;
        window.setGeometry(0, 0, 360, 600);
        auto* view = new MarkdownBlocksView(&window);
        view->setGeometry(0, 0, 360, 600);
        if (paper)
            view->setStyle(MarkdownWidgetVariant::standard, true, std::nullopt);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString text = head;
        const auto shownMatchesFresh = [&] {
            QApplication::processEvents();
            QApplication::processEvents();
            const QImage shown
                = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            return shown.copy(window.rect()) == fresh.copy(window.rect());
        };
        view->setMarkdown(text);
        QVERIFY(shownMatchesFresh());
        for (int i = 0; i < words; ++i) {
            text += QStringLiteral(" word%1").arg(i);
            view->setMarkdown(text);
            QVERIFY2(shownMatchesFresh(), qPrintable(QStringLiteral("after word %1").arg(i)));
        }
        for (const QChar c : tail) {
            text += c;
            view->setMarkdown(text);
            QVERIFY2(shownMatchesFresh(), qPrintable(QStringLiteral("with \"%1\"").arg(text.right(12))));
        }
    }

    // A width change does not lay out cells that still fit on one line; a
    // width seen before costs nothing; the result equals a fresh layout.
    // A streamed text that comes to a standalone link turns into sections:
    // the text above the link keeps its renderer with its blocks laid out,
    // and shows what a widget given the whole text at once shows.
    void aLinkCardKeepsTheTextLaidOutAboveIt()
    {
        QString text;
        for (int i = 0; i < 12; ++i)
            text += QStringLiteral("Paragraph %1 with a few words in it.\n\n").arg(i);
        const QString withLink = text + QStringLiteral("[Q3 goal](/goals/42)\n");
        Shown shown;
        shown.set(text);
        QApplication::processEvents();
        QCOMPARE(shown.widget->path(), UnifiedMarkdownWidget::Path::single);
        QPointer<MarkdownBlocksView> view = shown.widget->views().constFirst();
        view->completeLayout();
        const int layouts = view->layoutCount();

        shown.set(withLink);
        QCOMPARE(shown.widget->path(), UnifiedMarkdownWidget::Path::sections);
        QCOMPARE(shown.widget->sections().size(), size_t(2));
        QCOMPARE(shown.widget->views().constFirst(), view.data());
        QApplication::processEvents();
        QVERIFY(view && view->isVisible());
        QVERIFY2(view->layoutCount() - layouts <= 1,
            qPrintable(QStringLiteral("%1 blocks laid out again").arg(view->layoutCount() - layouts)));

        Shown fresh;
        fresh.set(withLink);
        QCOMPARE(shown.described(), fresh.described());
    }

    // A reply given to a widget already shown in a chat column is laid out
    // at the width it is shown at, once: a long paragraph takes tens of
    // milliseconds for each width it is laid out at.
    void aShownReplyIsLaidOutOnceAtItsWidth_data()
    {
        QTest::addColumn<QMargins>("padding");
        QTest::newRow("no padding") << QMargins();
        QTest::newRow("padded") << QMargins(12, 8, 12, 8);
    }
    void aShownReplyIsLaidOutOnceAtItsWidth()
    {
        QFETCH(QMargins, padding);
        QScrollArea area;
        area.resize(900, 600);
        area.setWidgetResizable(true);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // as a long transcript has it
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* widget = new UnifiedMarkdownWidget(page);
        widget->setVariant(MarkdownWidgetVariant::conversation);
        widget->setPadding(padding);
        column->addWidget(widget);
        column->addStretch(1);
        area.setWidget(page);
        area.show();
        QApplication::processEvents();

        const qint64 layouts = MdText::layoutsDone();
        widget->setData(QStringLiteral("A long paragraph of a reply, word after word. ").repeated(400));
        widget->flushPendingUpdate();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QCOMPARE(widget->views().size(), 1);
        QVERIFY(widget->views().front()->isLayoutComplete());
        QCOMPARE(MdText::layoutsDone() - layouts, qint64(1));
        QCOMPARE(widget->views().front()->width(), widget->width() - padding.left() - padding.right());
    }

    // A streamed table that gains a row measures that row: the cells above
    // it keep what they measured, and the table equals a fresh one.
    void aNewTableRowMeasuresItsOwnCells()
    {
        const QString text = QStringLiteral("Intro.\n\n") + table(40).trimmed();
        QWidget window(&screen());
        window.setGeometry(0, 0, 900, 400);
        MarkdownBlocksView* view = laidOutView(window, text);

        const QString longer = text + QStringLiteral("\n| Row 40 | the newest notes | 520 |");
        const qint64 layouts = MdText::layoutsDone();
        view->setMarkdown(longer);
        view->completeLayout();
        QVERIFY2(MdText::layoutsDone() - layouts <= 3,
            qPrintable(QStringLiteral("%1 cells laid out").arg(MdText::layoutsDone() - layouts)));

        MarkdownBlocksView* fresh = laidOutView(window, longer);
        QCOMPARE(view->heightForWidth(700), fresh->heightForWidth(700));
        QCOMPARE(view->describeBlocks(), fresh->describeBlocks());
    }

    void tableKeepsItsMeasuresAcrossWidths()
    {
        const QString text = table(300);
        QWidget window(&screen());
        window.setGeometry(0, 0, 900, 400);
        MarkdownBlocksView* view = laidOutView(window, text);
        const int heightAt700 = view->heightForWidth(700);

        qint64 layouts = MdText::layoutsDone();
        view->resize(800, 400);
        view->completeLayout();
        QCOMPARE(MdText::layoutsDone() - layouts, qint64(0));

        layouts = MdText::layoutsDone();
        view->resize(700, 400);
        view->completeLayout();
        QCOMPARE(MdText::layoutsDone() - layouts, qint64(0));
        QCOMPARE(view->heightForWidth(700), heightAt700);

        // Painting the first screen lays out the cells drawn there only.
        layouts = MdText::layoutsDone();
        QImage image(700, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        view->render(&image, QPoint(), QRegion(0, 0, 700, 300));
        QVERIFY(MdText::layoutsDone() - layouts < 3 * 40);

        // The same widths laid out by a fresh renderer give the same result.
        MarkdownBlocksView* fresh = laidOutView(window, text);
        QCOMPARE(fresh->heightForWidth(700), heightAt700);
        QCOMPARE(fresh->describeBlocks(), view->describeBlocks());

        // Narrow enough to wrap: the cells that wrap are laid out again, and
        // the heights still match a fresh layout.
        view->resize(160, 400);
        view->completeLayout();
        fresh->resize(160, 400);
        fresh->completeLayout();
        QCOMPARE(view->heightForWidth(160), fresh->heightForWidth(160));
        QVERIFY(view->heightForWidth(160) > heightAt700);
    }
};

VESK_TEST_MAIN(TestMarkdownStreaming)
#include "tst_markdown_streaming.moc"
