// The panel's markdown document offscreen: the editor on a sheet that grows
// with its text and scrolls as a whole, the contents rail driving the editor
// (estimated scroll place) and a long read view, and the Edit/Preview chip
// over both themes.

#include "data/artifacts/document_format.h"
#include "data/artifacts/markdown_buffer.h"
#include "test_environment.h"
#include "ui/artifact_panel/artifact_panel_header.h"
#include "ui/artifact_panel/code_view.h"
#include "ui/artifact_panel/document_outline_rail.h"
#include "ui/artifact_panel/markdown_views.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/content/document_sheet.h"
#include "ui/markdown/markdown_toc_controller.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_provider.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

#include <memory>

// The panel these tests drive: their own, made on first use (after the test
// set-up) and kept for the whole run.
static ArtifactPanelController& testPanel()
{
    static ArtifactPanelController* panel = new ArtifactPanelController;
    return *panel;
}

namespace {

QString lines(int count, const QString& prefix = QStringLiteral("line"))
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("%1 %2").arg(prefix).arg(i);
    return out.join(QLatin1Char('\n'));
}

// Where the editor draws the line starting at `offset`, in the sheet's
// scrolled content.
int editorLineTop(MarkdownEditorView* view, int offset)
{
    QTextEdit* edit = view->editor();
    QTextCursor cursor(edit->document());
    cursor.setPosition(offset);
    edit->document()->documentLayout()->blockBoundingRect(cursor.block());
    const QRect caret = edit->cursorRect(cursor);
    return edit->viewport()->mapTo(view->sheet()->widget(), caret.topLeft()).y();
}

// The editor lays a long text out a piece at a time while the loop turns,
// and says nothing when it is done: a few turns of the loop let it finish.
void settleLayout(QWidget* widget)
{
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(15);
        QCoreApplication::processEvents();
    }
    widget->update();
}

} // namespace

class TstMarkdownPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppTheme::loadFonts(); }
    void init() { OutlineCollapse::instance().setCollapsed(false); }
    void cleanup() { ThemeProvider::instance().setThemeMode(ThemeMode::light); }

    void theEditorsSheetScrollsAsAWhole()
    {
        std::unique_ptr<MarkdownBuffer> doc(MarkdownBuffer::fromBytes(lines(200).toUtf8()));
        MarkdownEditorView view(doc.get(), 0, false);
        view.resize(700, 500);
        view.show();
        QTRY_VERIFY(view.editor()->height() >= 200 * int(MarkdownEditorView::linePixels()));
        // The field never scrolls by itself: the sheet does, paper and all.
        QCOMPARE(view.editor()->verticalScrollBar()->maximum(), 0);
        QScrollBar* bar = view.sheet()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 200 * int(MarkdownEditorView::linePixels()) - 500);
        const auto paperTop
            = [&] { return view.sheet()->paper()->mapTo(view.sheet()->viewport(), QPoint()).y(); };
        QCOMPARE(paperTop(), 24);
        bar->setValue(100);
        QCOMPARE(paperTop(), 24 - 100);
        // Typing at the end keeps the caret in view of the sheet.
        bar->setValue(0);
        view.editor()->setFocus();
        QTest::keyClick(view.editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(view.editor(), Qt::Key_Return);
        QTest::keyClicks(view.editor(), "more");
        QTRY_VERIFY(bar->value() > 0);
        const QRect caret = view.editor()->cursorRect();
        const QPoint inView = view.editor()->viewport()->mapTo(view.sheet()->viewport(), caret.center());
        QVERIFY2(view.sheet()->viewport()->rect().contains(inView), qPrintable(QString::number(inView.y())));
        QVERIFY(doc->rawMarkdown().endsWith(QStringLiteral("line 199\nmore")));
    }

    void pageKeysMoveByAPageOfTheSheet()
    {
        std::unique_ptr<MarkdownBuffer> doc(MarkdownBuffer::fromBytes(lines(300).toUtf8()));
        MarkdownEditorView view(doc.get(), 0, false);
        view.resize(700, 500);
        view.show();
        QTRY_VERIFY(view.editor()->height() >= 300 * int(MarkdownEditorView::linePixels()));
        view.editor()->setFocus();
        QTest::keyClick(view.editor(), Qt::Key_PageDown);
        // A page of the sheet, not the field's own (its whole height).
        const int block = view.editor()->textCursor().blockNumber();
        QVERIFY2(block > 5 && block < 30, qPrintable(QString::number(block)));
        QVERIFY(view.sheet()->verticalScrollBar()->value() > 0);
        QTest::keyClick(view.editor(), Qt::Key_PageUp, Qt::ShiftModifier);
        QVERIFY(view.editor()->textCursor().hasSelection());
        QVERIFY(view.editor()->textCursor().blockNumber() < 3);
    }

    void theScrollEstimatePutsTheHeadingAtTheTop_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("first line") << QString();
        QTest::newRow("short lines") << lines(40) + QLatin1Char('\n');
        QTest::newRow("blank lines") << QStringLiteral("a\n\n\n\nb\n");
        QTest::newRow("a line that wraps") << QString(400, QLatin1Char('x')) + QLatin1Char('\n');
        QTest::newRow("words that wrap")
            << QStringLiteral("word ").repeated(150) + QStringLiteral("\nshort\n");
        QTest::newRow("wide characters")
            << QStringLiteral("日本語のテキスト").repeated(20) + QLatin1Char('\n');
    }

    void theScrollEstimatePutsTheHeadingAtTheTop()
    {
        QFETCH(QString, before);
        const QString text = before + QStringLiteral("## Heading\n") + lines(60);
        std::unique_ptr<MarkdownBuffer> doc(MarkdownBuffer::fromBytes(text.toUtf8()));
        MarkdownEditorView view(doc.get(), 0, false);
        view.resize(900, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int offset = int(before.size());
        const auto estimate = [&] {
            return DocumentOutlineRail::estimateEditorScrollY(
                text, offset, view.editor()->viewport()->width());
        };
        QVERIFY(estimate());
        // The estimate is where the editor really draws the heading's line, once laid out.
        QTRY_VERIFY2(std::abs(estimate().value_or(-1000) - editorLineTop(&view, offset)) <= 2,
            qPrintable(
                QStringLiteral("%1 vs %2").arg(estimate().value_or(-1)).arg(editorLineTop(&view, offset))));
    }

    void theScrollEstimateNeedsTextAndWidth()
    {
        QCOMPARE(DocumentOutlineRail::estimateEditorScrollY(QString(), 0, 600), std::nullopt);
        QCOMPARE(
            DocumentOutlineRail::estimateEditorScrollY(QStringLiteral("a"), 0, std::nullopt), std::nullopt);
        QCOMPARE(DocumentOutlineRail::estimateEditorScrollY(QStringLiteral("a"), 0, 0), std::nullopt);
        // An offset past the end counts the whole text.
        QCOMPARE(DocumentOutlineRail::estimateEditorScrollY(QStringLiteral("a\nb"), 99, 600),
            DocumentOutlineRail::estimateEditorScrollY(QStringLiteral("a\nb"), 3, 600));
        // A rail too narrow for any text has no width to estimate with.
        std::unique_ptr<MarkdownBuffer> doc(MarkdownBuffer::fromBytes("# A\n## B\n"));
        DocumentOutlineRail rail(doc.get(), true);
        rail.resize(150, 400);
        rail.show();
        QTRY_COMPARE(rail.documentInteriorWidth(), std::nullopt);
    }

    void aContentsClickInTheEditorSlidesToTheHeading()
    {
        const QString text = QStringLiteral("# One\n") + lines(120) + QStringLiteral("\n## Two\n")
            + lines(120) + QStringLiteral("\n## Three\n") + lines(120);
        std::unique_ptr<MarkdownBuffer> doc(MarkdownBuffer::fromBytes(text.toUtf8()));
        DocumentOutlineRail rail(doc.get(), true);
        rail.resize(1000, 600);
        rail.show();
        QTRY_VERIFY(rail.railShown());
        settleLayout(&rail);
        // The interior width: the sheet (800) less its sides and the rail's inset.
        QCOMPARE(rail.documentInteriorWidth(), std::optional<int>(800 - 112 - 172));
        QScrollBar* bar = rail.editorView()->sheet()->verticalScrollBar();
        const int offset = int(text.indexOf(QStringLiteral("## Three")));
        rail.navigate(2);
        QCOMPARE(rail.editorView()->editor()->textCursor().position(), offset);
        QCOMPARE(rail.activeIndex(), std::optional<int>(2));
        // It slides there (not a jump), and the heading ends at the top.
        QVERIFY(bar->value() < 100);
        const int target
            = *DocumentOutlineRail::estimateEditorScrollY(text, offset, *rail.documentInteriorWidth());
        QTRY_COMPARE(bar->value(), std::min(target, bar->maximum()));
        const int top = editorLineTop(rail.editorView(), offset) - bar->value();
        QVERIFY2(std::abs(top) <= 2, qPrintable(QString::number(top)));

        // The text shrank within the last pause: the row's old offset puts
        // the caret at the end.
        rail.editorView()->editor()->setPlainText(QStringLiteral("# One\nshort"));
        rail.navigate(2);
        QCOMPARE(rail.editorView()->editor()->textCursor().position(), int(doc->rawMarkdown().size()));
    }

    void clickingAContentsRowGoesToItsHeading()
    {
        const QString text = QStringLiteral("# One\n\n")
            + lines(80, QStringLiteral("para")).replace('\n', "\n\n")
            + QStringLiteral("\n\n## Two\n\ntext\n\n## Three\n\nend\n");
        std::unique_ptr<MarkdownBuffer> doc(MarkdownBuffer::fromBytes(text.toUtf8()));
        DocumentOutlineRail rail(doc.get(), false);
        rail.resize(1000, 600);
        rail.show();
        QTRY_VERIFY(rail.railShown());
        QCoreApplication::processEvents();
        QScrollArea* list = nullptr;
        for (QScrollArea* area : rail.findChildren<QScrollArea*>()) {
            if (area->widget() && area->widget()->height() >= 32 + 3 * 30)
                list = area;
        }
        QVERIFY(list);
        // Rows below a caption line, one per heading.
        QTest::mouseClick(list->widget(), Qt::LeftButton, {}, QPoint(60, 32 + 2 * 30 + 15));
        QCOMPARE(rail.activeIndex(), std::optional<int>(2));
        QCOMPARE(rail.previewToc()->currentIndex(), 2);
        QTest::mouseClick(list->widget(), Qt::LeftButton, {}, QPoint(60, 10));
        QCOMPARE(rail.activeIndex(), std::optional<int>(2));
    }

    void aLongDocumentJumpsToTheRightHeadingWhileStillReading()
    {
        // Long enough to be read in slices; headings all the way down.
        QString text;
        for (int i = 0; i < 600; ++i)
            text += QStringLiteral("## Part %1\n\n").arg(i) + lines(20, QStringLiteral("text"))
                + QStringLiteral("\n\n");
        std::unique_ptr<MarkdownBuffer> doc(MarkdownBuffer::fromBytes(text.toUtf8()));
        DocumentOutlineRail rail(doc.get(), false);
        rail.resize(1000, 600);
        rail.show();
        QVERIFY(rail.previewToc()->entries().size() < 600);
        QCOMPARE(rail.outline().size(), 600);
        // Counting the headings read so far would map row 599 elsewhere.
        rail.navigate(599);
        QCOMPARE(rail.previewToc()->entries().size(), 600);
        QCOMPARE(rail.previewToc()->currentIndex(), 599);
    }

    void theSelectedViewModeChipReadsInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void theSelectedViewModeChipReadsInBothThemes()
    {
        QFETCH(bool, dark);
        ArtifactPanelController& controller = testPanel();
        controller.resetForTesting();
        controller.openItem(OpenArtifact { QStringLiteral("m1"), QStringLiteral("Plan.md"), std::nullopt,
            InlineSource {}, DocumentFormat::markdown, MarkdownBuffer::fromBytes("# Plan\n"), std::nullopt,
            std::nullopt, std::nullopt });
        ArtifactViewModeController mode;
        ArtifactPanelHeader header(controller, &mode, ArtifactPanelServices {});
        header.resize(600, 48);
        header.show();
        // Switched after the header was built: the chip takes the new ink.
        ThemeProvider::instance().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
        QTRY_VERIFY(!ThemeController::instance().isAnimating());
        QWidget* toggle = header.findChild<QWidget*>(QStringLiteral("viewModeToggle"));
        QVERIFY(toggle && toggle->isVisible());
        const QList<PanelIconButton*> chips = toggle->findChildren<PanelIconButton*>();
        QCOMPARE(chips.size(), 2);
        PanelIconButton* selected = mode.value() == ArtifactViewMode::edit ? chips.at(0) : chips.at(1);
        PanelIconButton* other = selected == chips.at(0) ? chips.at(1) : chips.at(0);
        QCOMPARE(selected->iconColor(), AppTheme::txtPrimary(toggle));
        const QImage image = toggle->grab().toImage();
        const auto faceAt = [&](PanelIconButton* chip) {
            // Just inside the chip's corner, clear of its glyph.
            return image.pixelColor(chip->geometry().topLeft() + QPoint(4, chip->height() / 2));
        };
        const QColor face = faceAt(selected);
        const QColor track = faceAt(other);
        QVERIFY2(std::abs(face.lightness() - track.lightness()) >= 10,
            qPrintable(QStringLiteral("%1 vs %2").arg(face.name(), track.name())));
        const auto luminance = [](const QColor& c) {
            const auto channel
                = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const qreal a = luminance(selected->iconColor());
        const qreal b = luminance(face);
        QVERIFY((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 4.5);
        controller.resetForTesting();
    }

    void theCodeViewColoursLinesAsTheyComeIntoView()
    {
        QStringList json { QStringLiteral("[") };
        for (int i = 0; i < 3000; ++i)
            json << QStringLiteral("  {\"name\": \"item %1\", \"count\": %1},").arg(i);
        json << QStringLiteral("  {}") << QStringLiteral("]");
        std::unique_ptr<MarkdownBuffer> doc(
            MarkdownBuffer::fromBytes(json.join(QLatin1Char('\n')).toUtf8(), false, QStringLiteral("json")));
        CodeNativeView view(doc.get());
        QTRY_VERIFY(!AppTheme::isDark(&view)); // after the last test's switch back
        view.resize(700, 500);
        view.show();
        QVERIFY(view.highlights());
        // Only about a screen of lines is coloured, not three thousand.
        QTRY_VERIFY(view.colouredLines() > 0);
        QVERIFY2(view.colouredLines() < 100, qPrintable(QString::number(view.colouredLines())));
        const auto stringColour = [&](int blockNumber) {
            const QTextBlock block = view.textView()->document()->findBlockByNumber(blockNumber);
            const int quote = int(block.text().indexOf(QStringLiteral("\"item")));
            for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
                if (range.start <= quote && quote < range.start + range.length)
                    return range.format.foreground().color();
            }
            return QColor();
        };
        QCOMPARE(stringColour(1), CodeViewPalette::light().string);
        QCOMPARE(stringColour(2900), QColor());
        QTextCursor end(view.textView()->document());
        end.movePosition(QTextCursor::End);
        view.textView()->setTextCursor(end);
        view.textView()->ensureCursorVisible();
        QTRY_COMPARE(stringColour(2999), CodeViewPalette::light().string);
        // A theme switch colours what is shown with the other map.
        ThemeProvider::instance().setThemeMode(ThemeMode::dark);
        QTRY_COMPARE(stringColour(2999), CodeViewPalette::dark().string);
    }

    void theGlyphTooltipNeverReadsATitleAsMarkup()
    {
        GlyphIdentity glyph(ArtifactPanelServices {});
        glyph.setOpen(QStringLiteral("a"), QStringLiteral("<b>Plan</b>.md"),
            QStringLiteral("https://files.invalid/p"), 0);
        QVERIFY(glyph.toolTip().contains(QStringLiteral("Click to copy link to</span><br>")));
        QVERIFY(glyph.toolTip().endsWith(QStringLiteral("&lt;b&gt;Plan&lt;/b&gt;.md")));
        glyph.setOpen(QStringLiteral("b"), QStringLiteral("<i>x</i>"), std::nullopt, 0);
        QCOMPARE(glyph.toolTip(), QStringLiteral("<span>&lt;i&gt;x&lt;/i&gt;</span>"));
        QCOMPARE(glyph.tooltipText(), QStringLiteral("<i>x</i>"));
    }

    void snapshotsOfTheEditor()
    {
        const QString folder = qEnvironmentVariable("VESK_PANEL_SNAPSHOTS");
        if (folder.isEmpty())
            QSKIP("snapshots only on request");
        const QString text = QStringLiteral("# Quarterly plan\n\n")
            + lines(30, QStringLiteral("A line of the plan"))
            + QStringLiteral("\n\n## Goals\n\n- Grow\n- Keep\n\n## Budget\n\n") + lines(30);
        for (const bool dark : { false, true }) {
            ThemeProvider::instance().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
            for (const QSize size : { QSize(820, 700), QSize(443, 700) }) {
                std::unique_ptr<MarkdownBuffer> doc(MarkdownBuffer::fromBytes(text.toUtf8()));
                DocumentOutlineRail rail(doc.get(), true);
                rail.resize(size);
                rail.show();
                QTest::qWait(300); // pictures only: the page settles before the grab
                rail.grab().save(QStringLiteral("%1/editor-%2-%3.png")
                                     .arg(folder, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(size.width()));
                rail.editorView()->sheet()->verticalScrollBar()->setValue(400);
                QTest::qWait(50); // pictures only: the page settles before the grab
                rail.grab().save(QStringLiteral("%1/editor-scrolled-%2-%3.png")
                                     .arg(folder, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(size.width()));
            }
        }
    }
};

VESK_TEST_MAIN(TstMarkdownPanel)
#include "tst_markdown_panel.moc"
