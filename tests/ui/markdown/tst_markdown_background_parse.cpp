#include "test_environment.h"

#include "ui/markdown/markdown_blocks_view.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

// A long text is parsed on a worker thread: the view shows it plain at
// once and its blocks when the parse arrives, and a parse that a newer text
// overtook is never shown.

namespace {

// A heading and then paragraphs of emphasis past the view's threshold for
// parsing on the worker.
QString longText(const QString& title, qsizetype atLeast)
{
    QString text = QStringLiteral("# ") + title + QStringLiteral("\n\n");
    for (int i = 0; text.size() <= atLeast; ++i)
        text += QStringLiteral("Paragraph %1 with *emphasis* and a [link](https://example.com/%1).\n\n")
                    .arg(i);
    return text;
}

const MarkdownBlock& firstBlock(const MarkdownBlocksView& view)
{
    return *view.document().blocks().front();
}

} // namespace

class TestMarkdownBackgroundParse : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void longTextIsShownPlainUntilItsParseArrives()
    {
        MarkdownBlocksView view;
        view.resize(600, 400);
        const QString text
            = longText(QStringLiteral("Title"), 2 * MarkdownBlocksView::backgroundParseThreshold);
        view.setMarkdown(text);
        // Readable at once, though not parsed yet.
        QCOMPARE(view.markdown(), text);
        QVERIFY(!view.isParseComplete());
        QVERIFY(firstBlock(view).kind == MarkdownBlockKind::paragraph);
        QCOMPARE(firstBlock(view).text.text, QStringLiteral("# Title"));
        QVERIFY(view.heightForWidth(600) > 0);

        QSignalSpy progressed(&view, &MarkdownBlocksView::parseProgressed);
        QTRY_VERIFY(view.isParseComplete());
        QCOMPARE(progressed.count(), 1);
        QCOMPARE(view.backgroundParses(), 1);
        QVERIFY(firstBlock(view).kind == MarkdownBlockKind::heading);
        QCOMPARE(view.headings().size(), 1);
        QCOMPARE(view.describeBlocks().size(), int(MarkdownDocument::parse(text).size()));
        QVERIFY(view.isLayoutComplete() || (view.completeLayout(), view.isLayoutComplete()));
    }

    // A long addition to the text shown keeps its blocks (the same objects)
    // until the parse of the whole arrives.
    void continuedTextKeepsItsBlocksMeanwhile()
    {
        MarkdownBlocksView view;
        view.resize(600, 400);
        const QString head = QStringLiteral("# Reply\n\nFirst *words*.\n\n");
        view.setMarkdown(head);
        QVERIFY(view.isParseComplete());
        const MarkdownBlockPtr heading = view.document().blocks().front();
        QVERIFY(heading->kind == MarkdownBlockKind::heading);

        const QString text
            = head + longText(QStringLiteral("More"), MarkdownBlocksView::backgroundParseThreshold);
        view.setMarkdown(text);
        QCOMPARE(view.markdown(), text);
        QVERIFY(!view.isParseComplete());
        QCOMPARE(view.document().text(), head);
        QTRY_VERIFY(view.isParseComplete());
        QCOMPARE(view.document().text(), text);
        QCOMPARE(view.document().blocks().front(), heading);
        QCOMPARE(view.headings().size(), 2);
    }

    // A text parsed a slice at a time goes on with its next slices once a
    // slice that went to the worker comes back.
    void gradualTextGoesOnAfterItsWorker()
    {
        MarkdownBlocksView view;
        view.resize(600, 400);
        const QString text = QStringLiteral("# Long line\n\n") + QStringLiteral("word ").repeated(40000)
            + QStringLiteral("\n\n")
            + longText(QStringLiteral("After"), 4 * MarkdownBlocksView::gradualThreshold);
        view.setMarkdownGradually(text);
        QCOMPARE(view.markdown(), text);
        QTRY_VERIFY(view.isParseComplete());
        QVERIFY(view.backgroundParses() >= 1);
        QCOMPARE(view.document().text(), text);
        QCOMPARE(view.headings().size(), 2);
        QCOMPARE(view.describeBlocks().size(), int(MarkdownDocument::parse(text).size()));
    }

    // Views given long texts at once take turns on the worker, and each
    // gets the blocks of its own text.
    void viewsGivenLongTextsAtOnceGetTheirOwn()
    {
        std::vector<std::unique_ptr<MarkdownBlocksView>> views;
        for (int i = 0; i < 5; ++i) {
            views.push_back(std::make_unique<MarkdownBlocksView>());
            views.back()->setMarkdown(longText(
                QStringLiteral("View %1").arg(i), MarkdownBlocksView::backgroundParseThreshold + i * 1000));
        }
        for (int i = 0; i < 5; ++i) {
            const MarkdownBlocksView& view = *views[size_t(i)];
            QTRY_VERIFY(view.isParseComplete());
            QCOMPARE(view.backgroundParses(), 1);
            QCOMPARE(view.headings().size(), 1);
            QCOMPARE(view.headings().front().text, QStringLiteral("View %1").arg(i));
        }
    }

    void overtakenParseIsDropped_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("completeHere");
        QTest::addColumn<QString>("heading");
        const QString second
            = longText(QStringLiteral("Second"), MarkdownBlocksView::backgroundParseThreshold);
        QTest::newRow("by a long text") << second << false << QStringLiteral("Second");
        QTest::newRow("by a short text")
            << QStringLiteral("# Short\n\nreply") << false << QStringLiteral("Short");
        QTest::newRow("by a long text parsed here") << second << true << QStringLiteral("Second");
    }

    void overtakenParseIsDropped()
    {
        QFETCH(QString, then);
        QFETCH(bool, completeHere);
        QFETCH(QString, heading);
        MarkdownBlocksView view;
        view.resize(600, 400);
        // The first text is the longer one, so its parse ends last unless it
        // is dropped.
        view.setMarkdown(longText(QStringLiteral("First"), 8 * MarkdownBlocksView::backgroundParseThreshold));
        QStringList shown;
        connect(&view, &MarkdownBlocksView::parseProgressed, &view,
            [&] { shown.append(view.headings().isEmpty() ? QString() : view.headings().front().text); });
        view.setMarkdown(then);
        if (completeHere)
            view.completeParse();
        QCOMPARE(view.markdown(), then);
        QTRY_VERIFY(view.isParseComplete());
        QTRY_COMPARE(view.droppedParses(), 1);
        QTest::qWait(20);
        QVERIFY2(!shown.contains(QStringLiteral("First")), qPrintable(shown.join(QLatin1Char(','))));
        QCOMPARE(view.document().text(), then);
        QCOMPARE(view.headings().size(), 1);
        QCOMPARE(view.headings().front().text, heading);
    }
};

VESK_TEST_MAIN(TestMarkdownBackgroundParse)
#include "tst_markdown_background_parse.moc"
