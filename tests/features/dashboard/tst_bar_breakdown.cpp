#include "features/dashboard/tile_charts.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

#include <cmath>
#include <limits>

class TstBarBreakdown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columnsStackTheSeriesAndKeepTheirSign_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<double>>("series");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<double>>("fills");
        QTest::newRow("series shorter than the labels")
            << QStringList { "a", "b", "c" } << QList<double> { 4, 2 } << QStringList { "4", "2", "0" }
            << QList<double> { 1, 0.5, 0 };
        QTest::newRow("a negative total")
            << QStringList { "a", "b", "c" } << QList<double> { 10, -20, 5 }
            << QStringList { "10", "-20", "5" } << QList<double> { 0.5, 1, 0.25 };
        QTest::newRow("all zero") << QStringList { "a", "b" } << QList<double> { 0, 0 }
                                  << QStringList { "0", "0" } << QList<double> { 0, 0 };
        QTest::newRow("halves away from zero")
            << QStringList { "a", "b", "c" } << QList<double> { 12.5, -2.5, 1500 }
            << QStringList { "13", "-3", "1500" } << QList<double> { 12.5 / 1500, 2.5 / 1500, 1 };
    }
    void columnsStackTheSeriesAndKeepTheirSign()
    {
        QFETCH(QStringList, labels);
        QFETCH(QList<double>, series);
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, fills);
        const QList<tile_charts::BarColumn> columns
            = tile_charts::barColumns(labels, series, {}, std::nullopt);
        QCOMPARE(columns.size(), labels.size());
        for (int i = 0; i < columns.size(); ++i) {
            QCOMPARE(columns.at(i).valueText, texts.at(i));
            QVERIFY2(std::abs(columns.at(i).fraction - fills.at(i)) < 1e-9, qPrintable(QString::number(i)));
        }
    }

    void multiSeriesStackPerCategoryAndLabelsFallBackToTotals()
    {
        const QList<HomeWidgetMultiSeries> multi { { QStringLiteral("Organic"), { 2, 3 } },
            { QStringLiteral("Paid"), { 1 } } };
        const auto columns
            = tile_charts::barColumns({ "Mon", "Tue" }, { 99 }, multi, QStringList { "three" });
        QCOMPARE(columns.at(0).stack, QList<double>({ 2, 1 }));
        QCOMPARE(columns.at(1).stack, QList<double>({ 3, 0 }));
        QCOMPARE(columns.at(0).valueText, QStringLiteral("three"));
        QCOMPARE(columns.at(1).valueText, QStringLiteral("3"));
        QCOMPARE(tile_charts::barValueText(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NaN"));
        QCOMPARE(tile_charts::barValueText(-0.4), QStringLiteral("0"));
        QCOMPARE(tile_charts::barPalette(true).at(0), QRgb(0xFFE2670F));
        QCOMPARE(tile_charts::barPalette(false).at(2), QRgb(0xFF047857));
    }
};

VESK_TEST_MAIN(TstBarBreakdown)
#include "tst_bar_breakdown.moc"
