#include "kit_test_helpers.h"
#include "test_environment.h"

#include "ui/kit/bound_rules_table.h"
#include "ui/kit/elegant_page_table.h"
#include "ui/kit/elegant_table.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"

#include <QScrollArea>
#include <QSignalSpy>

namespace {
struct Person {
    QString name;
    int age;
};

QList<ElegantTableOf<Person>::Column> personColumns(ElegantColumnSize nameSize = ElegantColumnSize::flex(1))
{
    return {
        { QStringLiteral("Name"), [](const Person& p) { return p.name; },
            [](const Person& p) { return QVariant(p.name); }, nameSize },
        { QStringLiteral("Age"), [](const Person& p) { return QString::number(p.age); },
            [](const Person& p) { return QVariant(p.age); }, ElegantColumnSize::fixed(120), Qt::AlignRight },
    };
}
} // namespace

class TestKitTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useTheme(false); }

    void columnSizing()
    {
        KitHost host(800, 600);
        auto* table = host.add(new ElegantTableOf<Person>);
        QList<ElegantTableOf<Person>::Column> cols = personColumns(ElegantColumnSize::content());
        cols.append({ QStringLiteral("Notes"), [](const Person&) { return QStringLiteral("…"); }, {},
            ElegantColumnSize::flex(2) });
        table->setTableColumns(cols);
        table->setItems({ { QStringLiteral("Ada"), 36 }, { QStringLiteral("Grace Brewster Hopper"), 85 } });
        host.show();
        const QList<qreal> widths = table->columnWidths(table->width());
        QCOMPARE(widths[1], 120.0);
        // Content column as wide as its widest cell; flex takes what is left after 12-pixel gaps and the
        // padding.
        QVERIFY(widths[0] > table->columnWidths(table->width())[1] / 3);
        QCOMPARE(widths[0] + widths[1] + widths[2] + 2 * 12 + 32, qreal(table->width()));
        // Header and cells line up.
        QCOMPARE(table->headerCellRect(1).left(), table->cellRect(0, 1).left());
        QCOMPARE(table->cellRect(0, 1).width(), 120.0);
    }

    void sortCycles()
    {
        ElegantTable table;
        QList<ElegantTableColumn> cols(2);
        cols[0].label = QStringLiteral("A");
        cols[0].sortValue = [](int r) { return QVariant(r); };
        cols[1].label = QStringLiteral("B");
        table.setColumns(cols);
        QCOMPARE(table.nextSort(0),
            std::optional<ElegantTableSort>(ElegantTableSort { 0, ElegantSortDirection::descending }));
        table.setSort(ElegantTableSort { 0, ElegantSortDirection::descending });
        QCOMPARE(table.nextSort(0),
            std::optional<ElegantTableSort>(ElegantTableSort { 0, ElegantSortDirection::ascending }));
        table.setSort(ElegantTableSort { 0, ElegantSortDirection::ascending });
        QCOMPARE(table.nextSort(0), std::optional<ElegantTableSort>());
        // A column without a sort value changes nothing.
        QCOMPARE(table.nextSort(1), table.sort());
    }

    void headerClickSortsItems()
    {
        KitHost host(700, 500);
        auto* table = host.add(new ElegantTableOf<Person>);
        table->setTableColumns(personColumns());
        table->setItems(
            { { QStringLiteral("Bo"), 30 }, { QStringLiteral("Al"), 50 }, { QStringLiteral("Cy"), 40 } });
        host.show();
        const QPoint ageHeader = table->headerCellRect(1).center().toPoint();
        click(table, ageHeader);
        QCOMPARE(table->item(0).name, QStringLiteral("Al")); // descending first
        click(table, ageHeader);
        QCOMPARE(table->item(0).name, QStringLiteral("Bo")); // ascending
        click(table, ageHeader);
        QVERIFY(!table->sort());
        QCOMPARE(table->item(0).name, QStringLiteral("Bo")); // the given order back
        QCOMPARE(table->item(1).name, QStringLiteral("Al"));
    }

    void rowClicksAndKeys()
    {
        KitHost host(700, 500);
        auto* table = host.add(new ElegantTableOf<Person>);
        table->setTableColumns(personColumns());
        table->setItems(
            { { QStringLiteral("Bo"), 30 }, { QStringLiteral("Al"), 50 }, { QStringLiteral("Cy"), 40 } });
        host.show();
        QSignalSpy spy(table, &ElegantTable::rowActivated);
        // Between two cells still hits the row.
        const QRectF a = table->cellRect(2, 0), b = table->cellRect(2, 1);
        click(table, QPoint(int((a.right() + b.left()) / 2), int(a.center().y())));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().first().toInt(), 2);
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Home);
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(spy.last().first().toInt(), 1);
    }

    void hoverReplacesStripe()
    {
        KitHost host(700, 500);
        auto* table = host.add(new ElegantTableOf<Person>);
        table->setTableColumns(personColumns());
        table->setItems(
            { { QStringLiteral("Bo"), 30 }, { QStringLiteral("Al"), 50 }, { QStringLiteral("Cy"), 40 } });
        host.show();
        QCOMPARE(table->rowBackground(0), QColor(Qt::transparent));
        QCOMPARE(table->rowBackground(1).alpha(), 6); // black at 2.5 %
        QTest::mouseMove(table, table->cellRect(1, 0).center().toPoint());
        QTRY_COMPARE(table->hoveredRow(), 1);
        QCOMPARE(table->rowBackground(1), AppTheme::subtleOverlay(table, 0.05));
        QTest::mouseMove(table, table->cellRect(2, 0).center().toPoint());
        QTRY_COMPARE(table->hoveredRow(), 2);
        QCOMPARE(table->rowBackground(1).alpha(), 6);
    }

    void emptyTableSaysSo()
    {
        KitHost host(500, 400);
        auto* table = host.add(new ElegantTableOf<Person>);
        table->setTableColumns(personColumns());
        table->setItems({});
        host.show();
        QCOMPARE(table->height(), int(table->headerHeight() + 48 + std::ceil(14 * 1.4)));
    }

    // A huge table paints only the rows in view, inside a scroll area or on its own.
    void hugeTablePaintsOnlyVisibleRows()
    {
        QList<Person> many;
        many.reserve(200000);
        for (int i = 0; i < 200000; ++i)
            many.append({ QStringLiteral("Row %1").arg(i), i });

        KitHost host(800, 600);
        auto* table = new ElegantTableOf<Person>;
        table->setTableColumns(personColumns());
        table->setItems(many);
        table->setFixedHeight(400); // less than it needs: it scrolls by itself
        host.add(table);
        host.show();
        QImage image(table->size(), QImage::Format_ARGB32_Premultiplied);
        table->render(&image);
        const auto [first, last] = table->lastPaintedRows();
        QCOMPARE(first, 0);
        QVERIFY(last - first < 20);
        QTest::keyClick(table, Qt::Key_End);
        table->render(&image);
        QCOMPARE(table->lastPaintedRows().second, 199999);
        QVERIFY(table->lastPaintedRows().first > 199980);
    }

    void pageTableShading()
    {
        KitHost host(500, 400);
        auto* one = host.add(new ElegantPageTable);
        one->addRow(new KitLabel(QStringLiteral("Only")));
        auto* three = host.add(new ElegantPageTable);
        for (int i = 0; i < 3; ++i)
            three->addRow(new KitLabel(QStringLiteral("Row %1").arg(i)));
        auto* none = host.add(new ElegantPageTable);
        host.show();
        QVERIFY(!one->isShaded(0));
        QVERIFY(!three->isShaded(0));
        QVERIFY(three->isShaded(1));
        QVERIFY(!three->isShaded(2));
        QCOMPARE(none->sizeHint(), QSize(0, 0));
        QVERIFY(!none->isVisible());
        QSignalSpy spy(three, &ElegantPageTable::rowActivated);
        click(three->row(2));
        QCOMPARE(spy.first().first().toInt(), 2);
    }

    void boundRulesNavigation()
    {
        KitHost host(700, 500);
        auto* empty = host.add(new BoundRulesTable({}, QStringLiteral("No rules yet.")));
        auto* rules = host.add(new BoundRulesTable(
            { { QStringLiteral("r/1"), QStringLiteral("Reply to reviews"), QStringLiteral("Reviews"), true },
                { QStringLiteral("r2"), QStringLiteral("Skip spam"), QStringLiteral("Inbox"),
                    std::nullopt } },
            QStringLiteral("No rules yet.")));
        host.show();
        QVERIFY(!empty->table());
        QSignalSpy emptySpy(empty, &BoundRulesTable::navigationRequested);
        click(empty->seeAllLink());
        QCOMPARE(emptySpy.first().first().toString(), QStringLiteral("/decisions"));

        QSignalSpy spy(rules, &BoundRulesTable::navigationRequested);
        click(rules->table()->row(0));
        // The id stays one path segment.
        QCOMPARE(spy.first().first().toString(), QStringLiteral("/decisions/r%2F1"));
        QCOMPARE(rules->table()->rowCount(), 2);
        QVERIFY(rules->table()->row(0)->findChildren<ElegantToneChip*>().size() == 2);
        QVERIFY(rules->table()->row(1)->findChildren<ElegantToneChip*>().size() == 1);
    }
};

VESK_TEST_MAIN(TestKitTables)
#include "tst_kit_tables.moc"
