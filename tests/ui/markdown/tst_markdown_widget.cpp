#include "test_environment.h"

#include "markdown_demos.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/markdown/code_block_copy_wrapper.h"
#include "ui/markdown/copyable_code_block.h"
#include "ui/markdown/markdown_blocks_view.h"
#include "ui/markdown/markdown_info_box.h"
#include "ui/markdown/markdown_link_card.h"
#include "ui/markdown/markdown_link_handler.h"
#include "ui/markdown/markdown_toc_controller.h"
#include "ui/markdown/markdown_url_box.h"
#include "ui/markdown/paper_image_viewer.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

Q_DECLARE_METATYPE(MarkdownWidgetVariant)

namespace {

// A shown window holding one markdown widget in a resizable scroll area, as
// the pages hold it.
class Host {
public:
    explicit Host(int width = 700, int height = 700)
    {
        window.resize(width, height);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        area = new QScrollArea(&window);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        widget = new UnifiedMarkdownWidget(page);
        column->addWidget(widget);
        column->addStretch(1);
        area->setWidget(page);
        layout->addWidget(area);
        OverlayHost::install(&window);
        window.show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
    }

    // Applies the data and lets layout settle.
    void show(const QString& data)
    {
        widget->setData(data);
        widget->flushPendingUpdate();
        settle();
    }

    // Lays everything out and lets the geometry follow (a scroll bar that
    // appears narrows the view, which lays out again).
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            QApplication::processEvents();
            for (MarkdownBlocksView* v : widget->views())
                v->completeLayout();
        }
        QApplication::processEvents();
    }

    MarkdownBlocksView* view() const
    {
        const auto views = widget->views();
        return views.isEmpty() ? nullptr : views.first();
    }

    QWidget window;
    QScrollArea* area = nullptr;
    UnifiedMarkdownWidget* widget = nullptr;
};

QImage render(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(AppTheme::bg(widget));
    widget->render(&image);
    return image;
}

QColor blend(const QColor& under, const QColor& over)
{
    const qreal a = over.alphaF();
    return QColor::fromRgbF(under.redF() * (1 - a) + over.redF() * a,
        under.greenF() * (1 - a) + over.greenF() * a, under.blueF() * (1 - a) + over.blueF() * a);
}

bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString colourText(const QColor& c)
{
    return c.name(QColor::HexArgb);
}

// The first point of `view` (scanning its rows) where `href` is the link.
std::optional<QPoint> findLink(MarkdownBlocksView* view, const QString& href)
{
    for (int y = 2; y < view->height(); y += 3) {
        for (int x = 1; x < view->width(); x += 2) {
            if (view->linkAt(QPoint(x, y)) == href)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// A handler that records what it was asked to do.
struct RecordingHandler {
    RecordingHandler()
    {
        handler.setRouteCheck([](const QString& location) {
            return location.startsWith(QLatin1String("/tasks/"))
                || location.startsWith(QLatin1String("/goals/"));
        });
        handler.setExternalLauncher([this](const QUrl& url) {
            launched.append(url.toString());
            return true;
        });
        QObject::connect(&handler, &MarkdownLinkHandler::routeRequested, &handler,
            [this](const QString& location) { routed.append(location); });
    }
    MarkdownLinkHandler handler;
    QStringList launched;
    QStringList routed;
};

QString repeatParagraphs(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("Paragraph %1 with some words to wrap across the line.\n\n").arg(i);
    return text;
}

} // namespace

class TestMarkdownWidget : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppTheme::loadFonts(); }
    void init()
    {
        ThemeController::instance().setDark(false, false);
        KitImageSource::setFetcher({});
    }

    void blankDataShowsNothing_data()
    {
        QTest::addColumn<QString>("data");
        QTest::newRow("empty") << "";
        QTest::newRow("whitespace") << "  \n\t \n";
    }

    void blankDataShowsNothing()
    {
        QFETCH(QString, data);
        Host host;
        host.widget->setPadding(QMargins(10, 10, 10, 10));
        host.show(QStringLiteral("Something first"));
        host.show(data);
        QCOMPARE(host.widget->path(), UnifiedMarkdownWidget::Path::empty);
        QVERIFY(host.widget->views().isEmpty());
        QCOMPARE(host.widget->sizeHint(), QSize(0, 0));
        QCOMPARE(host.widget->height(), 0);
    }

    void plainTextIsOneRendererInsideThePadding()
    {
        Host host;
        host.widget->setPadding(QMargins(10, 20, 30, 40));
        host.show(QStringLiteral("Hello **world**\n\n- one\n- two"));
        QCOMPARE(host.widget->path(), UnifiedMarkdownWidget::Path::single);
        QCOMPARE(host.widget->views().size(), 1);
        MarkdownBlocksView* view = host.view();
        QCOMPARE(view->markdown(), QStringLiteral("Hello **world**\n\n- one\n- two"));
        QCOMPARE(view->geometry().topLeft(), QPoint(10, 20));
        QCOMPARE(view->width(), host.widget->width() - 40);
        QCOMPARE(host.widget->height(), view->height() + 60);
    }

    void specialLinesGiveAColumnWithoutPadding()
    {
        Host host;
        host.widget->setPadding(QMargins(10, 20, 30, 40));
        host.show(QStringLiteral("Para one.\n**Relevance**: 8/10\nPara two."));
        QCOMPARE(host.widget->path(), UnifiedMarkdownWidget::Path::sections);
        const auto sections = host.widget->sectionWidgets();
        QCOMPARE(sections.size(), 3);
        QVERIFY(qobject_cast<MarkdownInfoBox*>(sections[1]));
        QCOMPARE(
            qobject_cast<MarkdownInfoBox*>(sections[1])->markdown(), QStringLiteral("**Relevance**: 8/10"));
        QCOMPARE(sections[0]->x(), 0);
        QCOMPARE(sections[0]->y(), 0);
        QCOMPARE(sections[0]->width(), host.widget->width());
        // Markdown sections carry 4 px above and below their text.
        QCOMPARE(host.widget->views().first()->y(), 4);
    }

    void boxesKeepTheThemeTextColour()
    {
        Host host;
        host.widget->setTextColor(QColor(Qt::red));
        host.show(QStringLiteral("Intro\n**Source**: the wire\n"));
        const auto views = host.widget->views();
        QCOMPARE(views.size(), 2);
        QCOMPARE(views[0]->textColor(), std::optional<QColor>(QColor(Qt::red)));
        QCOMPARE(views[1]->textColor(), std::nullopt);
    }

    void cardsAndAddressBoxesUseTheLinkRule()
    {
        RecordingHandler rec;
        Host host;
        host.widget->setLinkHandler(&rec.handler);
        host.show(QStringLiteral("Look:\n\n[Q3 goal](/goals/42)\n\nhttps://example.com/article\n"));
        const auto sections = host.widget->sectionWidgets();
        QCOMPARE(sections.size(), 3);
        auto* card = qobject_cast<MarkdownLinkCard*>(sections[1]);
        auto* box = qobject_cast<MarkdownUrlBox*>(sections[2]);
        QVERIFY(card);
        QVERIFY(box);
        QCOMPARE(card->detailText(), QStringLiteral("Goal"));
        QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, card->rect().center());
        QCOMPARE(rec.routed, QStringList { QStringLiteral("/goals/42") });
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        QCOMPARE(rec.launched, QStringList { QStringLiteral("https://example.com/article") });
    }

    void installedCardBuilderIsUsed()
    {
        MarkdownLinkHandler handler;
        handler.setLinkCardBuilder([](const QString& url, const QString& label, QWidget* parent) {
            auto* w = new QWidget(parent);
            w->setObjectName(label + QLatin1Char('@') + url);
            return w;
        });
        Host host;
        host.widget->setLinkHandler(&handler);
        host.show(QStringLiteral("[Plan](/playbooks/p1)"));
        QCOMPARE(host.widget->sectionWidgets().first()->objectName(), QStringLiteral("Plan@/playbooks/p1"));
    }

    void linksInTextGoThroughTheHandler_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("launched");
        QTest::addColumn<QString>("routed");
        QTest::newRow("web") << "https://example.com/"
                             << "https://example.com/"
                             << "";
        QTest::newRow("in-app") << "/tasks/7"
                                << ""
                                << "/tasks/7";
        QTest::newRow("script") << "javascript:alert(1)"
                                << ""
                                << "";
    }

    void linksInTextGoThroughTheHandler()
    {
        QFETCH(QString, href);
        QFETCH(QString, launched);
        QFETCH(QString, routed);
        RecordingHandler rec;
        Host host;
        host.widget->setLinkHandler(&rec.handler);
        host.show(QStringLiteral("Go to [the place](%1) now.").arg(href));
        MarkdownBlocksView* view = host.view();
        const auto at = findLink(view, href);
        QVERIFY(at);
        QSignalSpy activated(host.widget, &UnifiedMarkdownWidget::linkActivated);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *at);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(rec.launched, launched.isEmpty() ? QStringList {} : QStringList { launched });
        QCOMPARE(rec.routed, routed.isEmpty() ? QStringList {} : QStringList { routed });
    }

    void streamingReparsesAndRelaysOnlyTheTail()
    {
        Host host;
        const QString full
            = QStringLiteral("# Title\n\nFirst paragraph of the reply.\n\n- a point\n- another\n\n"
                             "```js\nlet x = 1;\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\nLast words.");
        std::vector<int> layoutsBefore;
        for (int end = 3; end < full.size() + 3; end += 3) {
            MarkdownBlocksView* view = host.view();
            const int blocksBefore = view ? view->blockCount() : 0;
            layoutsBefore.clear();
            for (int i = 0; view && i < blocksBefore; ++i)
                layoutsBefore.push_back(view->blockLayoutCount(i));
            const std::vector<int> startsBefore = view ? view->document().blockStarts() : std::vector<int> {};

            host.show(full.left(end));
            view = host.view();
            QVERIFY(view);
            if (startsBefore.size() >= 2)
                QVERIFY(view->document().stats().lastParseStart >= startsBefore[startsBefore.size() - 2]);
            // Blocks above the last two were neither parsed nor laid out again.
            for (int i = 0; i + 2 < blocksBefore; ++i)
                QCOMPARE(view->blockLayoutCount(i), layoutsBefore[size_t(i)]);
        }
        QCOMPARE(host.view()->blockCount(), 6);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(host.view()->blockLayoutCount(i), 1);
    }

    void streamedUpdatesAreCoalesced()
    {
        Host host;
        host.show(QStringLiteral("Start"));
        const int applied = host.widget->appliedUpdates();
        QString text = QStringLiteral("Start");
        for (int i = 0; i < 200; ++i) {
            text += QStringLiteral(" tok%1").arg(i);
            host.widget->setData(text);
        }
        // At most the first change went through at once; the rest wait for the frame.
        QVERIFY(host.widget->appliedUpdates() - applied <= 1);
        QVERIFY(host.widget->hasPendingUpdate());
        QTRY_VERIFY(!host.widget->hasPendingUpdate());
        QVERIFY(host.widget->appliedUpdates() - applied <= 2);
        QCOMPARE(host.view()->markdown(), text);
    }

    void copyControlPutsTheCodeOnTheClipboard()
    {
        Host host;
        host.show(QStringLiteral("```\n  keep leading\ncode   \n\n\n```"));
        const auto controls = host.view()->copyControls();
        QCOMPARE(controls.size(), 1);
        CodeBlockCopyWrapper* control = controls.first();
        QVERIFY(control->isVisible());
        QCOMPARE(control->currentTooltip(), QStringLiteral("Copy"));
        QTest::mouseClick(
            control->button(), Qt::LeftButton, Qt::NoModifier, control->button()->rect().center());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("  keep leading\ncode"));
        QVERIFY(control->isCopied());
        QCOMPARE(control->currentTooltip(), QStringLiteral("Copied"));
        QTRY_VERIFY_WITH_TIMEOUT(!control->isCopied(), 5000);
        QCOMPARE(control->currentTooltip(), QStringLiteral("Copy"));
    }

    void secondCopyRestartsTheConfirmation()
    {
        CodeBlockCopyWrapper control(QStringLiteral("x"), {});
        control.handleCopy();
        QTRY_VERIFY(control.resetTimer()->remainingTime() < control.resetTimer()->interval() - 100);
        const int remainingAfterFirst = control.resetTimer()->remainingTime();
        control.handleCopy();
        QVERIFY(control.isCopied());
        QVERIFY(control.resetTimer()->remainingTime() > remainingAfterFirst);
    }

    void everyCodeBlockHasItsOwnControl()
    {
        Host host;
        host.show(QStringLiteral("```\none\n```\n\n- item\n\n  ```\n  two\n  ```"));
        const auto controls = host.view()->copyControls();
        QCOMPARE(controls.size(), 2);
        controls[1]->handleCopy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("two"));
        QVERIFY(controls[1]->isCopied());
        QVERIFY(!controls[0]->isCopied());
        // The control of the nested block sits at its block's top right.
        QVERIFY(controls[1]->y() > controls[0]->y());
        QVERIFY(controls[1]->geometry().right() < host.view()->width());
    }

    void languageIsShownOnlyInPaper_data()
    {
        QTest::addColumn<bool>("paper");
        QTest::addColumn<QString>("language");
        QTest::newRow("paper") << true << "python";
        QTest::newRow("standard") << false << "";
    }

    void languageIsShownOnlyInPaper()
    {
        QFETCH(bool, paper);
        QFETCH(QString, language);
        Host host;
        host.widget->setPaperStyle(paper);
        host.show(QStringLiteral("```python\nprint(1)\n```"));
        const auto controls = host.view()->copyControls();
        QCOMPARE(controls.size(), 1);
        QCOMPARE(controls.first()->language(), language);
    }

    void paperHeadingsReadInCapitals_data()
    {
        QTest::addColumn<bool>("paper");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("paper") << true
                               << QStringList { "h1(Main title)", "h2(SECOND LEVEL)", "h3(THIRD ONE)",
                                      "h4(Fourth)" };
        QTest::newRow("standard") << false
                                  << QStringList { "h1(Main title)", "h2(Second level)", "h3(Third one)",
                                         "h4(Fourth)" };
    }

    void paperHeadingsReadInCapitals()
    {
        QFETCH(bool, paper);
        QFETCH(QStringList, expected);
        Host host;
        host.widget->setPaperStyle(paper);
        host.show(QStringLiteral("# Main title\n\n## Second level\n\n### Third one\n\n#### Fourth"));
        QCOMPARE(host.view()->describeBlocks(), expected);
        // Copying gives the text as written.
        host.view()->selectAll();
        QVERIFY(host.view()->selectedText().contains(QStringLiteral("Second level")));
    }

    void paperQuoteForms_data()
    {
        QTest::addColumn<bool>("paper");
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("note admonition") << true << "> [!NOTE]\n> Read this first."
                                         << "admonition[NOTE](p(Read this first.))";
        QTest::newRow("caution on one line") << true << "> [!CAUTION] Hot"
                                             << "admonition[CAUTION](p( Hot))";
        QTest::newRow("lower-case tag is a plain quote") << true << "> [!note]\n> x"
                                                         << "quote(p([!note] x))";
        QTest::newRow("emoji quote") << true << QString::fromUtf8("> 🚀 Launch soon")
                                     << QString::fromUtf8("emojiQuote(p(🚀 Launch soon))");
        QTest::newRow("letter quote") << true << "> Plain words"
                                      << "quote(p(Plain words))";
        QTest::newRow("outside paper the tag stays") << false << "> [!NOTE]\n> x"
                                                     << "quote(p([!NOTE] x))";
    }

    void paperQuoteForms()
    {
        QFETCH(bool, paper);
        QFETCH(QString, markdown);
        QFETCH(QString, expected);
        Host host;
        host.widget->setPaperStyle(paper);
        host.show(markdown);
        QCOMPARE(host.view()->describeBlocks(), QStringList { expected });
    }

    void orderedListIndentAndMarkers_data()
    {
        QTest::addColumn<MarkdownWidgetVariant>("variant");
        QTest::addColumn<QString>("expected");
        QTest::newRow("standard") << MarkdownWidgetVariant::standard << "ol[30](1. p(a); 2. p(b); 3. p(c))";
        QTest::newRow("compact") << MarkdownWidgetVariant::compact << "ol[26](1. p(a); 2. p(b); 3. p(c))";
        QTest::newRow("reasoning") << MarkdownWidgetVariant::reasoning << "ol[26](1. p(a); 2. p(b); 3. p(c))";
        QTest::newRow("digest") << MarkdownWidgetVariant::digest << "ol[30](1. p(a); 2. p(b); 3. p(c))";
    }

    void orderedListIndentAndMarkers()
    {
        QFETCH(MarkdownWidgetVariant, variant);
        QFETCH(QString, expected);
        Host host;
        host.widget->setVariant(variant);
        host.show(QStringLiteral("1. a\n2. b\n3. c"));
        QCOMPARE(host.view()->describeBlocks(), QStringList { expected });
    }

    void paperCheckboxesDrawTheirStateAndIgnoreClicks()
    {
        Host host;
        host.widget->setPaperStyle(true);
        host.show(QStringLiteral("- [x] done\n- [ ] open"));
        MarkdownBlocksView* view = host.view();
        QCOMPARE(view->describeBlocks(), QStringList { QStringLiteral("ul[30]([x] p(done); [ ] p(open))") });
        const QImage before = render(view);
        // The checked box is filled with the accent; the open one is empty inside.
        const QColor accent = AppTheme::accentAdapted(view, QColor::fromRgba(AppTheme::accent));
        QVERIFY2(near(before.pixelColor(9, 5), accent), qPrintable(colourText(before.pixelColor(9, 5))));
        QVERIFY2(near(before.pixelColor(14, 48), AppTheme::bg(view)),
            qPrintable(colourText(before.pixelColor(14, 48))));
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(14, 9));
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(14, 48));
        QCOMPARE(render(view), before);
    }

    void renderedColoursFollowTheTheme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void renderedColoursFollowTheTheme()
    {
        QFETCH(bool, dark);
        ThemeController::instance().setDark(dark, false);
        Host host;
        host.show(QStringLiteral("# Title\n\n```\ncode\n```"));
        MarkdownBlocksView* view = host.view();
        const QImage image = render(view);
        // The rule under a first-level heading: 1 px of the fixed light rule.
        QVERIFY2(near(image.pixelColor(200, 35), QColor::fromRgba(0xFFD7DDE3), 3),
            qPrintable(colourText(image.pixelColor(200, 35))));
        // Inside the code block: the secondary text colour at 8 % over the page.
        const int codeTop = view->blockTop(1);
        const QColor fill
            = blend(AppTheme::bg(view), AppTheme::withAlpha(AppTheme::txtSecondary(view), 0.08));
        const QPoint inside(view->width() / 2, codeTop + 8 + 4);
        QVERIFY2(near(image.pixelColor(inside), fill), qPrintable(colourText(image.pixelColor(inside))));
        // Between the blocks: the page itself.
        QVERIFY(near(image.pixelColor(view->width() / 2, codeTop - 3), AppTheme::bg(view)));
    }

    void paperCodeBlockFollowsTheThemeSwitch()
    {
        Host host;
        host.widget->setPaperStyle(true);
        host.show(QStringLiteral("```\ncode\n```"));
        MarkdownBlocksView* view = host.view();
        const QPoint inside(view->width() / 2, 8 + 4);
        QVERIFY(near(render(view).pixelColor(inside), AppTheme::bgSecondary(view)));
        ThemeController::instance().setDark(true, false);
        host.settle();
        QVERIFY2(near(render(view).pixelColor(inside), AppTheme::bgCard(view)),
            qPrintable(colourText(render(view).pixelColor(inside))));
    }

    void wideContentScrollsSideways_data()
    {
        QTest::addColumn<bool>("paper");
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("bars");
        const QString table
            = QStringLiteral("| one two three | four five six | seven eight | nine ten |\n|---|---|---|---|\n"
                             "| a b c d e | f g h i | j k l | m n o |");
        QTest::newRow("table in paper") << true << table << 1;
        QTest::newRow("table outside paper wraps") << false << table << 0;
        QTest::newRow("long code line")
            << false << QStringLiteral("```\n") + QString(200, QLatin1Char('x')) + QStringLiteral("\n```")
            << 1;
        QTest::newRow("short code") << false << QStringLiteral("```\nshort\n```") << 0;
    }

    void wideContentScrollsSideways()
    {
        QFETCH(bool, paper);
        QFETCH(QString, markdown);
        QFETCH(int, bars);
        Host host(380, 600);
        host.widget->setPaperStyle(paper);
        host.show(markdown);
        MarkdownBlocksView* view = host.view();
        QCOMPARE(view->horizontalScrollBars().size(), bars);
        if (bars == 0)
            return;
        QScrollBar* bar = view->horizontalScrollBars().first();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        // A sideways wheel over the content scrolls it; the picture moves.
        const QImage before = render(view);
        const QPointF over(view->width() / 2.0, bar->y() - 12);
        QWheelEvent wheel(over, view->mapToGlobal(over), QPoint(), QPoint(-240, 0), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        QVERIFY(bar->value() > 0);
        bar->setValue(bar->maximum());
        QVERIFY(render(view) != before);
        // A vertical wheel is left to the page.
        const int value = bar->value();
        QWheelEvent down(over, view->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &down);
        QCOMPARE(bar->value(), value);
    }

    void pictures_data()
    {
        QTest::addColumn<bool>("paper");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("serverHasIt");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relative source fails at once")
            << true << "images/a.png" << true << "img[failed](Alt text)";
        QTest::newRow("file source is never read")
            << true << "file:///etc/hostname" << true << "img[failed](Alt text)";
        QTest::newRow("load error") << true << "https://cdn.test/missing.png" << false
                                    << "img[failed](Alt text)";
        QTest::newRow("loaded") << true << "https://cdn.test/a.png" << true << "img[loaded](Alt text)";
        QTest::newRow("loaded outside paper")
            << false << "https://cdn.test/a.png" << true << "img[loaded](Alt text)";
    }

    void pictures()
    {
        QFETCH(bool, paper);
        QFETCH(QString, source);
        QFETCH(bool, serverHasIt);
        QFETCH(QString, expected);
        QStringList asked;
        KitImageSource::setFetcher([&](const QUrl& url, QObject* context, KitImageSource::Done done) {
            asked.append(url.toString());
            QImage image;
            if (serverHasIt) {
                image = QImage(40, 20, QImage::Format_ARGB32);
                image.fill(Qt::red);
            }
            QTimer::singleShot(0, context, [done, image] { done(image); });
        });
        Host host;
        host.widget->setPaperStyle(paper);
        host.show(QStringLiteral("![Alt text](%1)").arg(source));
        QTRY_COMPARE(host.view()->describeBlocks(), QStringList { expected });
        QCOMPARE(asked.isEmpty(), !source.startsWith(QLatin1String("http")));
    }

    void tappingAPaperPictureOpensTheViewer()
    {
        KitImageSource::setFetcher([](const QUrl&, QObject* context, KitImageSource::Done done) {
            QImage image(80, 40, QImage::Format_ARGB32);
            image.fill(Qt::blue);
            QTimer::singleShot(0, context, [done, image] { done(image); });
        });
        Host host;
        host.widget->setPaperStyle(true);
        host.show(QStringLiteral("![Chart](https://cdn.test/chart.png)"));
        QTRY_COMPARE(host.view()->describeBlocks(), QStringList { QStringLiteral("img[loaded](Chart)") });
        host.settle();
        OverlayHost* overlays = OverlayHost::of(&host.window);
        QTest::mouseClick(host.view(), Qt::LeftButton, Qt::NoModifier, QPoint(host.view()->width() / 2, 20));
        auto* viewer = qobject_cast<PaperImageViewer*>(overlays->topEntry());
        QVERIFY(viewer);
        QVERIFY(viewer->hasImage());
        QVERIFY(viewer->imageRect().width() > 0);
        // A tap on the backdrop closes it.
        QTest::mouseClick(viewer, Qt::LeftButton, Qt::NoModifier, QPoint(3, viewer->height() - 3));
        QTRY_VERIFY(!overlays->topEntry());
    }

    void viewerCloseButtonCloses()
    {
        Host host;
        QImage image(30, 30, QImage::Format_ARGB32);
        image.fill(Qt::green);
        PaperImageViewer* viewer
            = PaperImageViewer::open(&host.window, QStringLiteral("https://x.test/p.png"), image);
        QVERIFY(viewer);
        QPointer<PaperImageViewer> guard(viewer);
        QTest::mouseClick(
            viewer->closeButton(), Qt::LeftButton, Qt::NoModifier, viewer->closeButton()->rect().center());
        QTRY_VERIFY(!guard || guard->isFinished());
    }

    void contentsListUpToTheThirdLevelAndJump()
    {
        MarkdownTocController toc;
        Host host(700, 400);
        host.widget->setTocController(&toc);
        host.show(QStringLiteral("# Alpha\n\n") + repeatParagraphs(20) + QStringLiteral("## Beta\n\n")
            + repeatParagraphs(20) + QStringLiteral("#### Hidden\n\n### Gamma\n\n") + repeatParagraphs(20));
        QCOMPARE(host.widget->path(), UnifiedMarkdownWidget::Path::document);
        const QList<MarkdownTocController::Entry> expected { { 1, QStringLiteral("Alpha") },
            { 2, QStringLiteral("Beta") }, { 3, QStringLiteral("Gamma") } };
        QCOMPARE(toc.entries(), expected);
        QScrollArea* scroll = host.widget->scrollArea();
        QVERIFY(scroll);
        QApplication::processEvents();
        toc.jumpTo(2);
        QApplication::processEvents();
        const auto heads = host.view()->headings(3);
        QCOMPARE(scroll->verticalScrollBar()->value(),
            qMin(scroll->verticalScrollBar()->maximum(), host.view()->blockTop(heads[2].blockIndex)));
        QCOMPARE(toc.currentIndex(), 2);
        scroll->verticalScrollBar()->setValue(0);
        QCOMPARE(toc.currentIndex(), 0);
    }

    void longDocumentsAreReadInSlicesToTheSameBlocks()
    {
        // Pieces whose blank lines fall inside blocks: a fence, a loose list,
        // a quote, a table and a setext heading; slices end at blank lines.
        const QString unit
            = QStringLiteral("## Part\n\nA paragraph with **bold** and a [link](https://example.com).\n\n"
                             "```js\nlet a = 1;\n\nlet b = 2;\n```\n\n- one\n\n- two\n\n  still two\n\n"
                             "> quoted\n>\n> more\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\nTitle\n=====\n\n");
        QString text;
        while (text.size() < 3 * MarkdownBlocksView::gradualThreshold)
            text += unit;
        MarkdownTocController toc;
        Host host(700, 500);
        host.widget->setTocController(&toc);
        host.widget->setData(text);
        host.widget->flushPendingUpdate();
        MarkdownBlocksView* view = host.view();
        QVERIFY(view);
        // The first screens at once; the height counts the rest meanwhile.
        QVERIFY(!view->isParseComplete());
        QCOMPARE(view->markdown(), text);
        const std::vector<MarkdownBlock> whole = MarkdownDocument::parse(text);
        QVERIFY(size_t(view->blockCount()) < whole.size());
        QVERIFY(view->heightForWidth(700) > 20 * 500);
        QTRY_VERIFY(view->isParseComplete());
        QCOMPARE(size_t(view->blockCount()), whole.size());
        for (size_t i = 0; i < whole.size(); ++i)
            QVERIFY2(*view->document().blocks()[i] == whole[i], qPrintable(QString::number(i)));
        const int parts = int(text.count(QStringLiteral("## Part")));
        QCOMPARE(toc.entries().size(), parts + parts); // "Part" and "Title"

        // Asking for every heading reads the rest at once.
        MarkdownTocController other;
        Host second(700, 500);
        second.widget->setTocController(&other);
        second.widget->setData(text + QStringLiteral("## Last\n"));
        second.widget->flushPendingUpdate();
        QVERIFY(!second.view()->isParseComplete());
        other.requestAllEntries();
        QVERIFY(second.view()->isParseComplete());
        QCOMPARE(other.entries().last().text, QStringLiteral("Last"));
    }

    void selectionCopiesTheShownText()
    {
        Host host;
        host.show(QStringLiteral(
            "# Title\n\nPara **bold** and `code`.\n\n- item one\n\n| h | i |\n|---|---|\n| 1 | 2 |"));
        MarkdownBlocksView* view = host.view();
        view->selectAll();
        QCOMPARE(view->selectedText(), QStringLiteral("Title\nPara bold and code.\nitem one\nh\ni\n1\n2"));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), view->selectedText());
        // Dragging across the first two blocks selects from the first.
        view->clearSelection();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(1, 10));
        QTest::mouseMove(view, QPoint(view->width() - 2, view->blockTop(1) + 10));
        QTest::mouseRelease(
            view, Qt::LeftButton, Qt::NoModifier, QPoint(view->width() - 2, view->blockTop(1) + 10));
        QVERIFY(view->selectedText().startsWith(QStringLiteral("Title\nPara")));
    }

    void hostileInputRenders_data()
    {
        QTest::addColumn<QString>("markdown");
        QString quotes;
        for (int i = 0; i < 300; ++i)
            quotes += QStringLiteral(">");
        QTest::newRow("deep quotes") << quotes + QStringLiteral(" bottom");
        QString lists;
        for (int i = 0; i < 150; ++i)
            lists += QString(i * 2, QLatin1Char(' ')) + QStringLiteral("- level\n");
        QTest::newRow("deep lists") << lists;
        QString table = QStringLiteral("| a | b | c | d | e | f |\n|---|---|---|---|---|---|\n");
        for (int i = 0; i < 5000; ++i)
            table += QStringLiteral("| %1 | x | y | z | w | v |\n").arg(i);
        QTest::newRow("huge table") << table;
        QTest::newRow("one huge line") << QStringLiteral("word").repeated(200000);
        QTest::newRow("long code line") << QStringLiteral("```\n") + QString(300000, QLatin1Char('x'));
        QTest::newRow("unclosed fence of many lines")
            << QStringLiteral("```c\n") + QStringLiteral("int x;\n").repeated(20000);
        QTest::newRow("many code blocks") << QStringLiteral("```\nx\n```\n\n").repeated(300);
        QTest::newRow("many links") << QStringLiteral("[a](https://x.test) ").repeated(5000);
        QTest::newRow("special lines everywhere") << QStringLiteral("**Source**: s\n").repeated(200);
        QTest::newRow("raw html") << QStringLiteral("<script>alert(1)</script><img src=x onerror=y>");
    }

    void hostileInputRenders()
    {
        QFETCH(QString, markdown);
        Host host(600, 500);
        host.widget->setPaperStyle(true);
        host.show(markdown);
        QVERIFY(host.widget->path() != UnifiedMarkdownWidget::Path::empty);
        for (MarkdownBlocksView* view : host.widget->views()) {
            QVERIFY(view->isLayoutComplete());
            QVERIFY(view->height() > 0);
        }
        // Paint what is on screen once.
        const QImage image = render(host.area->viewport());
        QVERIFY(!image.isNull());
    }

    void galleryPageBuilds()
    {
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        addMarkdownDemos(&page, layout);
        page.resize(800, 600);
        page.show();
        QApplication::processEvents();
        QVERIFY(page.findChildren<UnifiedMarkdownWidget*>().size() >= 5);
        QCOMPARE(page.findChildren<CopyableCodeBlock*>().size(), 1);
    }
};

VESK_TEST_MAIN(TestMarkdownWidget)
#include "tst_markdown_widget.moc"
