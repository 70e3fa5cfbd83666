#include "test_environment.h"

#include "ui/markdown/code_block_copy_wrapper.h"
#include "ui/markdown/markdown_blocks_view.h"

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <limits>

// A document of many blocks keeps the laid-out form only of what is near the
// view; the rest keeps its height. What it shows, measures, selects, copies
// and hits must stay what a view that keeps everything gives.

namespace {

// A long document of paragraphs with links, code blocks, tables, lists
// and headings; each unit numbered, so that a block shown in the wrong place
// shows.
QString longDocument(int units)
{
    QString text;
    for (int i = 0; i < units; ++i) {
        text += QStringLiteral(
            "[Link %1](https://example.com/%1) and a few words that make the line long enough to wrap "
            "once at the width of the view, with more words after them.\n\n"
            "```python\ndef unit_%1(x):\n    return x * %1\n```\n\n"
            "| Channel | Reach |\n|---|--:|\n| Email %1 | 12,400 |\n\n"
            "- point %1\n- another point\n\n## Heading %1\n\n")
                    .arg(i);
    }
    return text;
}

constexpr int kUnits = 150;
constexpr int kUnitBlocks = 5;
constexpr size_t kKeepAll = 100;

QImage rendered(MarkdownBlocksView* view, int top, int height)
{
    QImage image(view->width(), height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The blocks only: copy controls follow on the next turn.
    view->render(&image, QPoint(), QRegion(0, top, view->width(), height), QWidget::DrawWindowBackground);
    return image;
}

} // namespace

class TestMarkdownLongDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void farBlocksComeBackAsTheyWere()
    {
        const QString text = longDocument(kUnits);
        // The same document in a view that keeps every layout, and in one
        // that keeps only what is near what it shows.
        MarkdownBlocksView reference;
        reference.setKeepAllBlocks(std::numeric_limits<size_t>::max());
        reference.resize(704, 400);
        reference.setMarkdown(text);
        reference.completeLayout();

        QScrollArea area;
        area.resize(720, 500);
        area.setWidgetResizable(true);
        auto* view = new MarkdownBlocksView;
        view->setKeepAllBlocks(kKeepAll);
        area.setWidget(view);
        area.show();
        view->setMarkdown(text);
        view->completeLayout();
        QApplication::processEvents();
        QCOMPARE(view->width(), reference.width());
        QCOMPARE(view->blockCount(), kUnits * kUnitBlocks);
        QCOMPARE(reference.residentBlockCount(), reference.blockCount());
        // The layouts of far blocks are let go.
        QVERIFY2(view->residentBlockCount() < view->blockCount() / 3,
            qPrintable(QString::number(view->residentBlockCount())));

        auto sameTops = [&] {
            for (int i = 0; i < view->blockCount(); ++i) {
                if (view->blockTop(i) != reference.blockTop(i))
                    return false;
            }
            return view->heightForWidth(704) == reference.heightForWidth(704);
        };
        QVERIFY(sameTops());

        // Far blocks painted, and painted again after scrolling, look as
        // those that were never let go.
        const int far = view->blockTop((kUnits - 3) * kUnitBlocks);
        const int middle = view->blockTop(kUnits / 2 * kUnitBlocks);
        QCOMPARE(rendered(view, far, 400), rendered(&reference, far, 400));
        QScrollBar* bar = area.verticalScrollBar();
        for (const int value : { bar->maximum(), middle, 0, far }) {
            bar->setValue(value);
            QApplication::processEvents();
        }
        QVERIFY(sameTops());
        QVERIFY(view->residentBlockCount() < view->blockCount() / 3);
        // The code blocks in view have their copy controls, where the
        // reference has them.
        QList<QRect> expected;
        for (const CodeBlockCopyWrapper* control : reference.copyControls())
            expected.append(control->geometry());
        int inView = 0;
        for (const CodeBlockCopyWrapper* control : view->copyControls()) {
            QVERIFY(expected.contains(control->geometry()));
            inView += control->y() >= far && control->y() < far + area.viewport()->height() ? 1 : 0;
        }
        QVERIFY(inView > 0);
        QCOMPARE(rendered(view, middle, 400), rendered(&reference, middle, 400));
        QCOMPARE(rendered(view, far, 400), rendered(&reference, far, 400));
        QCOMPARE(view->describeBlocks(), reference.describeBlocks());

        // Links, positions, words and fragments of far blocks.
        for (const int block : { 0, (kUnits / 2) * kUnitBlocks, (kUnits - 2) * kUnitBlocks }) {
            const QPoint onLink(8, view->blockTop(block) + 8);
            QCOMPARE(view->linkAt(onLink), QStringLiteral("https://example.com/%1").arg(block / kUnitBlocks));
            QCOMPARE(view->textPositionAt(onLink), reference.textPositionAt(onLink));
            // Points in the gaps between blocks go to the nearest text,
            // above or below.
            for (int next = block + 1; next < block + kUnitBlocks + 1; ++next) {
                for (int above = 1; above <= 24; above += 2) {
                    const QPoint between(300, view->blockTop(next) - above);
                    QCOMPARE(view->textPositionAt(between), reference.textPositionAt(between));
                }
            }
        }
        QCOMPARE(view->textLength(), reference.textLength());
        const int length = reference.textLength();
        for (const int position : { -1, 0, 5, length / 3, length / 2 + 7, length - 20, length, length + 3 }) {
            QCOMPARE(view->wordRangeAt(position), reference.wordRangeAt(position));
            QCOMPARE(view->fragmentRangeAt(position), reference.fragmentRangeAt(position));
        }

        // Copying across let-go blocks, and selecting: what the reference
        // gives, without keeping the blocks laid out afterwards.
        QCOMPARE(view->textBetween(0, length), reference.textBetween(0, length));
        QCOMPARE(view->textBetween(length / 2, length / 2 + 300),
            reference.textBetween(length / 2, length / 2 + 300));
        view->selectAll();
        reference.selectAll();
        QCOMPARE(view->selectedText(), reference.selectedText());
        view->setTextSelection(length - 500, length - 20);
        reference.setTextSelection(length - 500, length - 20);
        QCOMPARE(view->selectedText(), reference.selectedText());
        QCOMPARE(rendered(view, far, 400), rendered(&reference, far, 400));
        QVERIFY(view->residentBlockCount() < view->blockCount() / 3);
    }
};

VESK_TEST_MAIN(TestMarkdownLongDocument)
#include "tst_markdown_long_document.moc"
