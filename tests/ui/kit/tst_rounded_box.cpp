// The rounded box painted from its kept corners matches the rounded rect the
// painter draws itself, pixel for pixel (within rounding), at any size,
// radius, colours and device pixel ratio.
#include "test_environment.h"
#include "ui/kit/rounded_box.h"

#include <QPainter>
#include <QTest>

#include <algorithm>

namespace {

QImage canvas(QSize size, int dpr)
{
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(QColor(40, 90, 160));
    return image;
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            worst = std::max(
                { worst, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                    std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x])) });
        }
    }
    return worst;
}

} // namespace

class TestRoundedBox : public QObject {
    Q_OBJECT
private slots:
    void matchesTheDrawnRoundedRect_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border"); // invalid: none
        QTest::addColumn<int>("dpr");
        QTest::addColumn<QPoint>("offset"); // the painter's translation

        const QColor card(250, 250, 248);
        const QColor hairline(0, 0, 0, 30);
        const QColor tint(200, 40, 40, 60);
        // A card's frame: its edges on pixel centres.
        QTest::newRow("card with hairline")
            << QRectF(0.5, 0.5, 299, 419) << 14.0 << card << hairline << 1 << QPoint(16, 24);
        QTest::newRow("card at twice the pixels")
            << QRectF(0.5, 0.5, 299, 219) << 14.0 << card << hairline << 2 << QPoint(16, 24);
        QTest::newRow("translucent fill, opaque border")
            << QRectF(10.5, 4.5, 120, 80) << 8.0 << tint << QColor(20, 20, 20) << 1 << QPoint();
        QTest::newRow("fractional radius")
            << QRectF(0.5, 0.5, 200, 60) << 6.5 << card << hairline << 1 << QPoint(3, 0);
        // A fill without a border: its edges on whole pixels.
        QTest::newRow("fill only") << QRectF(16, 18, 36, 36) << 10.0 << tint << QColor() << 1 << QPoint(5, 7);
        QTest::newRow("fill only at twice the pixels")
            << QRectF(16, 18, 36, 36) << 10.0 << card << QColor() << 2 << QPoint(5, 7);
        // Drawn as the painter draws it: off the pixel grid, or too small.
        QTest::newRow("off the grid")
            << QRectF(3.3, 2.7, 150, 90) << 12.0 << card << hairline << 1 << QPoint();
        QTest::newRow("smaller than its corners")
            << QRectF(0.5, 0.5, 20, 20) << 12.0 << card << hairline << 1 << QPoint();
        QTest::newRow("no radius") << QRectF(0.5, 0.5, 90, 40) << 0.0 << card << hairline << 1 << QPoint();
    }
    void matchesTheDrawnRoundedRect()
    {
        QFETCH(QRectF, rect);
        QFETCH(qreal, radius);
        QFETCH(QColor, fill);
        QFETCH(QColor, border);
        QFETCH(int, dpr);
        QFETCH(QPoint, offset);
        const QSize size(340, 460);

        QImage expected = canvas(size, dpr);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(offset);
            p.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
            p.setBrush(fill);
            p.drawRoundedRect(rect, radius, radius);
        }
        QImage painted = canvas(size, dpr);
        {
            QPainter p(&painted);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(offset);
            const QPen pen(Qt::green);
            p.setPen(pen);
            KitPaint::drawRoundedBox(
                p, rect, radius, fill, border.isValid() ? std::optional<QColor>(border) : std::nullopt);
            QCOMPARE(p.pen(), pen); // the caller's pen is kept
        }
        QVERIFY2(largestDifference(expected, painted) <= 2,
            qPrintable(QStringLiteral("differs by %1").arg(largestDifference(expected, painted))));
    }

    // The same colours and radius twice, then other colours: each box is
    // its own, not the kept corners of the one before.
    void keptCornersFollowTheColours()
    {
        const QRectF rect(0.5, 0.5, 99, 59);
        QImage first = canvas(QSize(100, 60), 1);
        QImage second = canvas(QSize(100, 60), 1);
        for (QImage* image : { &first, &second }) {
            QPainter p(image);
            p.setRenderHint(QPainter::Antialiasing);
            KitPaint::drawRoundedBox(p, rect, 10, QColor(250, 250, 250), QColor(0, 0, 0, 40));
        }
        QCOMPARE(first, second);
        QImage other = canvas(QSize(100, 60), 1);
        {
            QPainter p(&other);
            p.setRenderHint(QPainter::Antialiasing);
            KitPaint::drawRoundedBox(p, rect, 10, QColor(20, 20, 20), QColor(255, 255, 255, 40));
        }
        QCOMPARE(other.pixelColor(50, 30), QColor(20, 20, 20));
        QCOMPARE(other.pixelColor(2, 2), QColor(40, 90, 160)); // outside the arc: the page
    }
};

VESK_TEST_MAIN(TestRoundedBox)
#include "tst_rounded_box.moc"
