#include "test_environment.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QTest>

#include <cmath>
#include <limits>

// The one width-class rule: widths in logical pixels, read through the zoom
// of the pane a widget sits in.
class TstLayoutBreakpoint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void widthClasses_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("breakpoint");
        QTest::newRow("840") << 840.0 << int(LayoutBreakpoint::expanded);
        QTest::newRow("839.9") << 839.9 << int(LayoutBreakpoint::medium);
        QTest::newRow("600") << 600.0 << int(LayoutBreakpoint::medium);
        QTest::newRow("599.9") << 599.9 << int(LayoutBreakpoint::compact);
        QTest::newRow("nan") << std::nan("") << int(LayoutBreakpoint::compact);
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity()
                                  << int(LayoutBreakpoint::compact);
    }
    void widthClasses()
    {
        QFETCH(double, width);
        QFETCH(int, breakpoint);
        QCOMPARE(int(layout_breakpoint::forWidth(width)), breakpoint);
    }

    void zoomedPaneDecides_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("paneWidth");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("breakpoint");
        // The narrow layout is due at 1.25 in a 1000-pixel pane (800 logical).
        QTest::newRow("1000 px pane at 1.25") << 1280 << 1000 << 1.25 << int(LayoutBreakpoint::medium);
        QTest::newRow("1100 px pane at 1.25") << 1280 << 1100 << 1.25 << int(LayoutBreakpoint::expanded);
        QTest::newRow("1000 px pane at 0.9") << 1280 << 1000 << 0.9 << int(LayoutBreakpoint::expanded);
        QTest::newRow("unzoomed pane: the window") << 1280 << 700 << 1.0 << int(LayoutBreakpoint::expanded);
        QTest::newRow("narrow window unzoomed") << 800 << 700 << 1.0 << int(LayoutBreakpoint::medium);
        QTest::newRow("1000 px pane at 2") << 1280 << 1000 << 2.0 << int(LayoutBreakpoint::compact);
    }
    void zoomedPaneDecides()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, paneWidth);
        QFETCH(double, zoom);
        QFETCH(int, breakpoint);
        QWidget window;
        window.resize(windowWidth, 700);
        auto* pane = new ZoomScope(&window);
        pane->setGeometry(0, 0, paneWidth, 700);
        pane->setFactor(zoom);
        auto* page = new QWidget(pane);
        auto* inner = new QWidget(page);
        QCOMPARE(int(layout_breakpoint::of(inner)), breakpoint);
        QCOMPARE(layout_breakpoint::isExpanded(inner), breakpoint == int(LayoutBreakpoint::expanded));
        // A widget outside the pane reads the window.
        auto* outside = new QWidget(&window);
        QCOMPARE(layout_breakpoint::zoomedWidth(outside), double(windowWidth));
    }

    void noWidgetIsCompact()
    {
        QCOMPARE(int(layout_breakpoint::of(nullptr)), int(LayoutBreakpoint::compact));
        QVERIFY(!layout_breakpoint::isExpanded(nullptr));
    }
};

VESK_TEST_MAIN(TstLayoutBreakpoint)
#include "tst_layout_breakpoint.moc"
