#include "ui/content/icon_grid.h"
#include "ui/style/app_theme.h"

#include "test_environment.h"

#include <QTest>

namespace {

QList<IconGridItem> items(int count, QList<int>* taps = nullptr)
{
    QList<IconGridItem> list;
    for (int i = 0; i < count; ++i) {
        IconGridItem item;
        item.icon = QStringLiteral("test-square");
        item.label = QStringLiteral("Item %1").arg(i);
        if (taps)
            item.onTap = [taps, i] { taps->append(i); };
        list.append(item);
    }
    return list;
}

QColor blend(const QColor& over, const QColor& under)
{
    const qreal a = over.alphaF();
    return QColor::fromRgbF(over.redF() * a + under.redF() * (1 - a),
        over.greenF() * a + under.greenF() * (1 - a), over.blueF() * a + under.blueF() * (1 - a));
}

bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TstIconGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fourColumnsShareTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("itemWidth");
        QTest::newRow("400") << 400 << qreal(88);
        QTest::newRow("248") << 248 << qreal(50);
        QTest::newRow("1000") << 1000 << qreal(238);
    }
    void fourColumnsShareTheWidth()
    {
        QFETCH(int, width);
        QFETCH(qreal, itemWidth);
        IconGrid grid(items(6));
        grid.resize(width, grid.heightForWidth(width));
        QCOMPARE(grid.itemWidth(), itemWidth);
        QCOMPARE(grid.itemRect(3).right(), qreal(width));
        // The fifth item starts the second row, 20 pixels below the first.
        const QRectF first = grid.itemRect(0);
        const QRectF fifth = grid.itemRect(4);
        const QRectF sixth = grid.itemRect(5);
        QCOMPARE(fifth.left(), 0.0);
        QCOMPARE(fifth.top(), first.bottom() + 20);
        QCOMPARE(sixth.left(), itemWidth + 16);
    }

    void heightFollowsTheRows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("four") << 4 << 1;
        QTest::newRow("five") << 5 << 2;
        QTest::newRow("nine") << 9 << 3;
    }
    void heightFollowsTheRows()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        IconGrid grid(items(count));
        IconGrid one(items(1));
        one.resize(400, 100);
        const qreal row = one.itemRect(0).height();
        QCOMPARE(grid.heightForWidth(400), rows == 0 ? 0 : int(std::ceil(rows * row + (rows - 1) * 20)));
    }

    void tapsCallTheirItem()
    {
        QList<int> taps;
        IconGrid grid(items(6, &taps));
        grid.resize(400, grid.heightForWidth(400));
        grid.show();
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.itemRect(5).center().toPoint());
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.itemRect(0).center().toPoint());
        QCOMPARE(taps, (QList<int> { 5, 0 }));
        // A press that ends on another item, or in the gap between two, taps nothing.
        QTest::mousePress(&grid, Qt::LeftButton, {}, grid.itemRect(1).center().toPoint());
        QTest::mouseRelease(&grid, Qt::LeftButton, {}, grid.itemRect(2).center().toPoint());
        const QPoint gap(int(grid.itemRect(0).right() + 8), int(grid.itemRect(0).center().y()));
        QTest::mouseClick(&grid, Qt::LeftButton, {}, gap);
        QCOMPARE(taps.size(), 2);
    }

    void tapThatReplacesTheItemsIsSafe()
    {
        IconGrid grid(items(2));
        grid.resize(400, grid.heightForWidth(400));
        grid.show();
        QList<IconGridItem> list = items(2);
        list[0].onTap = [&grid] { grid.setItems({}); };
        grid.setItems(list);
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.itemRect(0).center().toPoint());
        QVERIFY(grid.items().isEmpty());
    }

    void badgeSitsOnTheIconCorner_data()
    {
        QTest::addColumn<bool>("badge");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("default colour") << true << QColor::fromRgba(0xFFD97548);
        QTest::newRow("own colour") << true << QColor(Qt::blue);
        QTest::newRow("no badge") << false << QColor();
    }
    void badgeSitsOnTheIconCorner()
    {
        QFETCH(bool, badge);
        QFETCH(QColor, colour);
        ThemeController::instance().setDark(false, false);
        QList<IconGridItem> list = items(1);
        list[0].icon = QStringLiteral("missing-icon");
        list[0].showBadge = badge;
        if (badge && colour != QColor::fromRgba(0xFFD97548))
            list[0].badgeColor = colour;
        IconGrid grid(list);
        grid.resize(400, grid.heightForWidth(400) + 12);
        const QRectF icon = grid.iconRect(0);
        const QRectF dot = grid.badgeRect(0);
        QCOMPARE(dot.size(), QSizeF(10, 10));
        QCOMPARE(dot.left(), icon.right() - 4);
        QCOMPARE(dot.bottom(), icon.top() + 4);
        const QImage shot = grid.grab().toImage();
        const QColor centre = shot.pixelColor(dot.center().toPoint());
        if (badge)
            QVERIFY2(near(centre, colour), qPrintable(centre.name()));
        else
            QCOMPARE(centre.rgb(), grid.palette().window().color().rgb());
    }

    void iconIsTintedPrimaryAtEightyPercent()
    {
        ThemeController::instance().setDark(false, false);
        IconGrid grid(items(1));
        QCOMPARE(IconGrid::iconAssetPath(QStringLiteral("test-square")),
            QStringLiteral("assets/icons/test-square.svg"));
        grid.resize(400, grid.heightForWidth(400));
        const QImage shot = grid.grab().toImage();
        const QColor got = shot.pixelColor(grid.iconRect(0).center().toPoint());
        const QColor expected
            = blend(AppTheme::withAlpha(AppTheme::txtPrimary(&grid), 0.8), grid.palette().window().color());
        QVERIFY2(near(got, expected), qPrintable(got.name() + QLatin1Char(' ') + expected.name()));
    }

    // An icon the application ships no picture for draws its fallback
    // glyph; without one the place stays empty.
    void aMissingPictureDrawsTheFallback_data()
    {
        QTest::addColumn<bool>("fallback");
        QTest::newRow("fallback") << true;
        QTest::newRow("none") << false;
    }
    void aMissingPictureDrawsTheFallback()
    {
        QFETCH(bool, fallback);
        ThemeController::instance().setDark(false, false);
        QList<IconGridItem> list = items(1);
        list[0].icon = QStringLiteral("missing-icon");
        if (fallback)
            list[0].fallback = KitIcon::circle;
        IconGrid grid(list);
        grid.resize(400, grid.heightForWidth(400));
        const QImage shot = grid.grab().toImage();
        const QRect icon = grid.iconRect(0).toAlignedRect();
        const QRgb ground = grid.palette().window().color().rgb();
        int inked = 0;
        for (int y = icon.top(); y <= icon.bottom(); ++y) {
            for (int x = icon.left(); x <= icon.right(); ++x)
                inked += shot.pixel(x, y) != ground ? 1 : 0;
        }
        QCOMPARE(inked > 20, fallback);
    }
};

VESK_TEST_MAIN(TstIconGrid)
#include "tst_icon_grid.moc"
