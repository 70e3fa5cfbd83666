#include "test_environment.h"
#include "ui/artifact_viewers/crop_overlay.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_roles.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

using crop_overlay::Corner;

Q_DECLARE_METATYPE(Corner)

namespace {

void dragOn(QWidget* widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QMouseEvent move(
        QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

} // namespace

// The crop rectangle's drags in pixels of a 200 × 100 area, and the
// overlay's handles, reports and empty area.
class TstCropOverlay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cornerDrags_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<Corner>("corner");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<QRectF>("result");
        const QRectF quarter(QPointF(50, 25), QPointF(150, 75));
        QTest::newRow("top left far past the other corner") << QRectF(0, 0, 200,
            100) << Corner::topLeft << QPointF(1000, 1000) << QRectF(QPointF(190, 95), QPointF(200, 100));
        QTest::newRow("bottom right far past the other corner")
            << quarter << Corner::bottomRight << QPointF(-500, -500)
            << QRectF(QPointF(50, 25), QPointF(60, 30));
        QTest::newRow("top right out of the area")
            << quarter << Corner::topRight << QPointF(100, -100) << QRectF(QPointF(50, 0), QPointF(200, 75));
        QTest::newRow("bottom left moves its two edges only")
            << quarter << Corner::bottomLeft << QPointF(-10, 5) << QRectF(QPointF(40, 25), QPointF(150, 80));
        QTest::newRow("a rectangle under the minimum grows to it")
            << QRectF(QPointF(100, 50), QPointF(104, 52)) << Corner::topLeft << QPointF(1, 1)
            << QRectF(QPointF(94, 47), QPointF(104, 52));
        QTest::newRow("crossed bounds keep the edge")
            << QRectF(QPointF(195, 20), QPointF(198, 60)) << Corner::bottomRight << QPointF(1, 0)
            << QRectF(QPointF(195, 20), QPointF(198, 60));
    }
    void cornerDrags()
    {
        QFETCH(QRectF, rect);
        QFETCH(Corner, corner);
        QFETCH(QPointF, delta);
        QFETCH(QRectF, result);
        QCOMPARE(crop_overlay::draggedCorner(rect, corner, delta.x(), delta.y(), 200, 100), result);
    }

    void bodyDrags_data()
    {
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<QRectF>("result");
        const QRectF start(QPointF(100, 25), QPointF(180, 75));
        QTest::newRow("stops at the right edge") << QPointF(50, 0) << start.translated(20, 0);
        QTest::newRow("the other way moves freely") << QPointF(-60, 0) << start.translated(-60, 0);
        QTest::newRow("stops at the top and the left") << QPointF(-500, -500) << start.translated(-100, -25);
        QTest::newRow("stops at the bottom") << QPointF(0, 40) << start.translated(0, 25);
    }
    void bodyDrags()
    {
        QFETCH(QPointF, delta);
        QFETCH(QRectF, result);
        QCOMPARE(crop_overlay::movedBody(
                     QRectF(QPointF(100, 25), QPointF(180, 75)), delta.x(), delta.y(), 200, 100),
            result);
    }

    void fractions()
    {
        const std::array<double, 4> full { 0, 0, 1, 1 };
        QCOMPARE(crop_overlay::toPixels(full, 200, 100), QRectF(0, 0, 200, 100));
        const std::array<double, 4> back
            = crop_overlay::toFractions(QRectF(QPointF(-5, 10), QPointF(100, 120)), 200, 100);
        QCOMPARE(back, (std::array<double, 4> { 0, 0.1, 0.5, 1 }));
    }

    // The overlay reports every drag and shows only what it is given back;
    // with no space it shows and reports nothing.
    void theOverlay()
    {
        QList<std::array<double, 4>> reports;
        CropOverlay overlay([&reports](std::array<double, 4> crop) { reports << crop; });
        overlay.resize(200, 100);
        overlay.setCrop({ 0.25, 0.25, 0.75, 0.75 });
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        QCOMPARE(overlay.handleRect(Corner::bottomRight), QRect(139, 64, 22, 22));

        dragOn(&overlay, QPoint(150, 75), QPoint(170, 85));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.last(), (std::array<double, 4> { 0.25, 0.25, 0.85, 0.85 }));
        QCOMPARE(overlay.crop(), (std::array<double, 4> { 0.25, 0.25, 0.75, 0.75 }));

        dragOn(&overlay, QPoint(100, 50), QPoint(90, 45));
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports.last(), (std::array<double, 4> { 0.2, 0.2, 0.7, 0.7 }));

        overlay.resize(0, 100);
        QVERIFY(overlay.cropRect().isNull());
        dragOn(&overlay, QPoint(0, 50), QPoint(10, 60));
        QCOMPARE(reports.size(), 2);
    }

    // With nothing cropped yet every corner lies on the picture's edge; its
    // handle still lies whole inside the overlay, its dot is drawn on the
    // handle, and a drag from it moves that corner inward.
    void edgeCornersCanBeGrabbed_data()
    {
        QTest::addColumn<Corner>("corner");
        QTest::addColumn<QPoint>("inward");
        QTest::addColumn<QRect>("handle");
        QTest::addColumn<QString>("moved"); // the fractions after the drag
        QTest::newRow("top left") << Corner::topLeft << QPoint(20, 10) << QRect(0, 0, 22, 22)
                                  << QStringLiteral("0.1 0.1 1 1");
        QTest::newRow("top right") << Corner::topRight << QPoint(-20, 10) << QRect(178, 0, 22, 22)
                                   << QStringLiteral("0 0.1 0.9 1");
        QTest::newRow("bottom left") << Corner::bottomLeft << QPoint(20, -10) << QRect(0, 78, 22, 22)
                                     << QStringLiteral("0.1 0 1 0.9");
        QTest::newRow("bottom right") << Corner::bottomRight << QPoint(-20, -10) << QRect(178, 78, 22, 22)
                                      << QStringLiteral("0 0 0.9 0.9");
    }
    void edgeCornersCanBeGrabbed()
    {
        QFETCH(Corner, corner);
        QFETCH(QPoint, inward);
        QFETCH(QRect, handle);
        QFETCH(QString, moved);
        QList<std::array<double, 4>> reports;
        CropOverlay overlay([&reports](std::array<double, 4> crop) { reports << crop; });
        overlay.resize(200, 100);
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        QCOMPARE(overlay.handleRect(corner), handle);
        // The dot's ring, in the accent: the middle of the accent pixels
        // around the handle is the handle's middle.
        QImage drawn(overlay.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        overlay.render(&drawn);
        const QColor accent = AppTheme::role(&overlay, ThemeRoles::mediaAccent);
        QRect ring;
        const QRect around = handle.adjusted(-8, -8, 8, 8) & drawn.rect();
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                if (c.alpha() == 255 && qAbs(c.red() - accent.red()) < 8
                    && qAbs(c.green() - accent.green()) < 8 && qAbs(c.blue() - accent.blue()) < 8)
                    ring |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!ring.isEmpty());
        const QPointF offset = QRectF(ring).center() - QRectF(handle).center();
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
            qPrintable(QStringLiteral("dot off its handle by %1, %2").arg(offset.x()).arg(offset.y())));
        const QPoint from = handle.center();
        dragOn(&overlay, from, from + inward);
        QCOMPARE(reports.size(), 1);
        QStringList got;
        for (const double fraction : reports.last())
            got << QString::number(fraction);
        QCOMPARE(got.join(QLatin1Char(' ')), moved);
    }
};

VESK_TEST_MAIN(TstCropOverlay)
#include "tst_crop_overlay.moc"
