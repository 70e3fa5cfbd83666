// QPixmapCache::totalUsed(), how much the cache holds, is declared for tests.
#define Q_TEST_QPIXMAPCACHE

#include "paint_regions.h"
#include "test_environment.h"
#include "ui/style/scroll_bar_style.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QStyleOptionSlider barOption(int length, int minimum, int maximum, int page, int value)
{
    QStyleOptionSlider option;
    option.orientation = Qt::Vertical;
    option.rect = QRect(0, 0, ScrollBarStyle::extent, length);
    option.minimum = minimum;
    option.maximum = maximum;
    option.pageStep = page;
    option.sliderPosition = value;
    option.sliderValue = value;
    option.state = QStyle::State_Enabled;
    return option;
}

} // namespace

class TestScrollBarStyle : public QObject {
    Q_OBJECT
private slots:
    void thumb_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("value");
        QTest::addColumn<QRect>("thumb");
        // The thumb covers the visible share of the content.
        QTest::newRow("half visible, top") << 400 << 100 << 100 << 0 << QRect(0, 0, 10, 200);
        QTest::newRow("half visible, end") << 400 << 100 << 100 << 100 << QRect(0, 200, 10, 200);
        QTest::newRow("half visible, middle") << 400 << 100 << 100 << 50 << QRect(0, 100, 10, 200);
        // Long content keeps a thumb that can still be grabbed.
        QTest::newRow("long content") << 400 << 100000 << 10 << 100000 << QRect(0, 368, 10, 32);
        // Nothing to scroll: the thumb fills the bar.
        QTest::newRow("no range") << 400 << 0 << 10 << 0 << QRect(0, 0, 10, 400);
        // A bar shorter than the minimum thumb.
        QTest::newRow("tiny bar") << 20 << 50 << 10 << 0 << QRect(0, 0, 10, 20);
    }
    void thumb()
    {
        QFETCH(int, length);
        QFETCH(int, maximum);
        QFETCH(int, page);
        QFETCH(int, value);
        QFETCH(QRect, thumb);
        ScrollBarStyle style;
        const QStyleOptionSlider option = barOption(length, 0, maximum, page, value);
        QCOMPARE(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider), thumb);
        // The pages on either side of the thumb fill the rest of the bar, without arrow buttons.
        const QRect before = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubPage);
        const QRect after = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddPage);
        QCOMPARE(before.height() + thumb.height() + after.height(), length);
        QVERIFY(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine).isEmpty());
        QVERIFY(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine).isEmpty());
    }

    // Under the app's style the Tab key passes over a scroll area that holds
    // widgets to the controls in it, as over the list of rows; a text view
    // and an area that asked for the focus stay stops.
    void scrollAreasHoldingWidgetsAreNoTabStops()
    {
        const QString before = QApplication::style()->name();
        QApplication::setStyle(new ScrollBarStyle);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* first = new QPushButton(QStringLiteral("Back"));
        auto* area = new QScrollArea;
        auto* inside = new QPushButton(QStringLiteral("Inside"));
        area->setWidget(inside);
        auto* text = new QPlainTextEdit;
        text->setTabChangesFocus(true);
        auto* chosen = new QScrollArea;
        chosen->setFocusPolicy(Qt::TabFocus);
        chosen->setWidget(new QWidget);
        for (QWidget* w : { static_cast<QWidget*>(first), static_cast<QWidget*>(area),
                 static_cast<QWidget*>(text), static_cast<QWidget*>(chosen) })
            column->addWidget(w);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus(Qt::TabFocusReason);
        QList<QWidget*> stops;
        for (int step = 0; step < 3; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << QApplication::focusWidget();
        }
        QApplication::setStyle(before);
        QCOMPARE(stops, (QList<QWidget*> { inside, text, chosen }));
    }

    void realScrollBarFollowsTheStyle()
    {
        ScrollBarStyle style;
        QScrollBar bar(Qt::Vertical);
        bar.setStyle(&style);
        bar.setRange(0, 300);
        bar.setPageStep(100);
        bar.resize(bar.sizeHint().width(), 400);
        QCOMPARE(bar.sizeHint().width(), ScrollBarStyle::extent);
        // A click on the track jumps there instead of paging.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(5, 390));
        QCOMPARE(bar.value(), 300);
        // The thumb is painted, the track stays clear.
        QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        bar.render(&image, {}, {}, QWidget::DrawChildren);
        QVERIFY(qAlpha(image.pixel(5, 350)) > 0);
        QCOMPARE(qAlpha(image.pixel(5, 20)), 0);
    }

    // Every page's scroll bars come with palettes of their own, each with
    // its own cache key: the base style keeps a picture of a bar's arrows
    // for every one of them (the cache grows a little with every page
    // shown, up to its limit), the app's style draws no arrows and keeps
    // nothing.
    void barsOfManyPalettesKeepNoPictures()
    {
        const auto keptAfterPainting = [](QStyle* style, int palettes) {
            QPixmapCache::clear();
            for (int i = 0; i < palettes; ++i) {
                QScrollBar bar(Qt::Vertical);
                bar.setStyle(style);
                QPalette palette = bar.palette();
                palette.setColor(QPalette::Window, QColor::fromHsv(i % 360, 40, 240));
                bar.setPalette(palette);
                bar.setRange(0, 300);
                bar.setPageStep(100);
                bar.resize(14, 400);
                QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                bar.render(&image, {}, {}, QWidget::DrawChildren);
            }
            return QPixmapCache::totalUsed();
        };
        std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
        // What the check would miss: more palettes, more pictures (the cache
        // tells what it holds in whole megabytes; an arrow costs a kilobyte).
        QVERIFY(keptAfterPainting(base.get(), 1) > 0);
        QVERIFY(keptAfterPainting(base.get(), 600) > keptAfterPainting(base.get(), 1));
        ScrollBarStyle style;
        QCOMPARE(keptAfterPainting(&style, 40), 0);
        QPixmapCache::clear();
    }

    // A bar whose content grows a line at a time, held at its end, paints
    // where its thumb moved and not its whole track; the screen shows what a
    // fresh paint of the bar shows after every step, also when the thumb
    // jumps, shrinks to its minimum or goes.
    void thumbBarRepaintsWhereTheThumbMoved()
    {
        ScrollBarStyle style;
        QWidget window;
        window.setAutoFillBackground(true);
        window.setGeometry(0, 0, 40, 420);
        auto* bar = new ThumbScrollBar(Qt::Vertical, &window);
        bar->setStyle(&style);
        bar->setGeometry(10, 10, ScrollBarStyle::extent, 400);
        bar->setPageStep(400);
        bar->setRange(0, 400);
        bar->setValue(400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        QVERIFY(showsAFreshPaint(window));

        PaintRegions regions;
        bar->installEventFilter(&regions);
        for (int step = 1; step <= 20; ++step) {
            regions.painted = {};
            bar->setRange(0, 400 + 20 * step);
            bar->setValue(bar->maximum());
            QApplication::processEvents();
            QVERIFY(!regions.painted.isEmpty());
            int rows = 0;
            for (const QRect& r : regions.painted)
                rows += r.height();
            QVERIFY2(rows <= 60,
                qPrintable(QStringLiteral("step %1 painted %2 rows of the bar").arg(step).arg(rows)));
            QVERIFY2(showsAFreshPaint(window), qPrintable(QStringLiteral("after step %1").arg(step)));
        }
        bar->setValue(0); // a jump to the top
        QVERIFY(showsAFreshPaint(window));
        bar->setRange(0, 100000); // the thumb at its minimum length
        QVERIFY(showsAFreshPaint(window));
        bar->setValue(50000);
        QVERIFY(showsAFreshPaint(window));
        bar->setRange(0, 0); // nothing to scroll: no thumb
        QVERIFY(showsAFreshPaint(window));
        bar->setRange(0, 400); // and back
        QVERIFY(showsAFreshPaint(window));
    }
};

VESK_TEST_MAIN(TestScrollBarStyle)
#include "tst_scroll_bar_style.moc"
