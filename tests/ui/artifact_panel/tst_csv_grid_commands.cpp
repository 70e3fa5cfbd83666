// The CSV grid's row and column commands and its clipboard text, driven on
// the table model and its display alone, without a view: what each command
// leaves in the table, which commands reshape it (the grid rebuilds then),
// and what a selection copies.

#include "data/artifacts/csv_buffer.h"
#include "test_environment.h"
#include "ui/artifact_panel/csv_grid_commands.h"
#include "ui/artifact_panel/csv_grid_models.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Type = CsvColumnFilter::Type;

// A buffer, its model and display, and the commands over them.
struct Grid {
    explicit Grid(const QByteArray& csv)
        : buffer(CsvBuffer::fromBytes(csv))
        , model(buffer.get())
        , commands(&model, &display)
    {
        display.setSourceModel(&model);
        display.setSortRole(Qt::DisplayRole);
    }

    int id(int position) const { return buffer->rowAt(position).id; }
    QModelIndex at(int row, int column) const { return display.index(row, column); }
    // Display cells from `from` to `to`, each given as (column, row).
    QItemSelection range(QPoint from, QPoint to) const
    {
        return QItemSelection(at(from.y(), from.x()), at(to.y(), to.x()));
    }
    // The header, then each row, values joined by commas.
    QStringList table() const
    {
        QStringList lines { buffer->headers().join(QLatin1Char(',')) };
        for (int r = 0; r < buffer->rowCount(); ++r)
            lines << buffer->rowAt(r).cells().join(QLatin1Char(','));
        return lines;
    }

    std::unique_ptr<CsvBuffer> buffer;
    CsvTableModel model;
    CsvDisplayModel display;
    CsvGridCommands commands;
};

using Step = std::function<void(Grid&)>;

const QByteArray kNumbers = "a,b,c\n1,2,3\n4,5,6\n7,8,9\n";
const QList<int> kAllColumns { 0, 1, 2 };

} // namespace

Q_DECLARE_METATYPE(Step)

class TstCsvGridCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandsLeaveTheTable_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<Step>("step");
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<int>("reshapes");
        const QStringList numbers { "a,b,c", "1,2,3", "4,5,6", "7,8,9" };

        // Rows.
        QTest::newRow("insert row above")
            << kNumbers << Step([](Grid& g) { g.commands.insertRow(g.id(0), false); })
            << QStringList { "a,b,c", ",,", "1,2,3", "4,5,6", "7,8,9" } << 0;
        QTest::newRow("insert row below the last")
            << kNumbers << Step([](Grid& g) { g.commands.insertRow(g.id(2), true); })
            << QStringList { "a,b,c", "1,2,3", "4,5,6", "7,8,9", ",," } << 0;
        QTest::newRow("an empty table's first row")
            << QByteArray("a,b\n") << Step([](Grid& g) { g.commands.appendRow(); })
            << QStringList { "a,b", "," } << 0;
        QTest::newRow("insert beside an unknown row")
            << kNumbers << Step([](Grid& g) { g.commands.insertRow(12345, true); }) << numbers << 0;
        QTest::newRow("duplicate row") << kNumbers << Step([](Grid& g) { g.commands.duplicateRow(g.id(1)); })
                                       << QStringList { "a,b,c", "1,2,3", "4,5,6", "4,5,6", "7,8,9" } << 0;
        QTest::newRow("copied row pasted above") << kNumbers << Step([](Grid& g) {
            g.commands.copyRow(g.id(2));
            g.commands.pasteRow(g.id(0), false);
        }) << QStringList { "a,b,c", "7,8,9", "1,2,3", "4,5,6", "7,8,9" }
                                                 << 0;
        // The copy keeps its values by position, cut to the table's width.
        QTest::newRow("row copied before a column went") << kNumbers << Step([](Grid& g) {
            g.commands.copyRow(g.id(0));
            g.commands.deleteColumn(2);
            g.commands.pasteRow(g.id(0), true);
        }) << QStringList { "a,b", "1,2", "1,2", "4,5", "7,8" }
                                                         << 1;
        QTest::newRow("row pasted before any copy")
            << kNumbers << Step([](Grid& g) { g.commands.pasteRow(g.id(0), true); }) << numbers << 0;
        QTest::newRow("delete rows, an unknown id among them") << kNumbers << Step([](Grid& g) {
            g.commands.deleteRows({ g.id(0), g.id(2), 12345 });
        }) << QStringList { "a,b,c", "4,5,6" } << 0;
        QTest::newRow("rows a filter hides are not deleted") << kNumbers << Step([](Grid& g) {
            g.display.setFilters({ { 0, Type::equals, "4" } });
            g.commands.deleteRows({ g.id(0), g.id(1), g.id(2) });
        }) << QStringList { "a,b,c", "1,2,3", "7,8,9" } << 0;

        // Columns.
        QTest::newRow("insert column right of A")
            << kNumbers << Step([](Grid& g) { g.commands.insertColumn(1); })
            << QStringList { "a,column_4,b,c", "1,,2,3", "4,,5,6", "7,,8,9" } << 1;
        QTest::newRow("delete column") << kNumbers << Step([](Grid& g) { g.commands.deleteColumn(0); })
                                       << QStringList { "b,c", "2,3", "5,6", "8,9" } << 1;
        QTest::newRow("delete the only column")
            << QByteArray("only\n1\n") << Step([](Grid& g) { g.commands.deleteColumn(0); })
            << QStringList { "only", "1" } << 1;
        QTest::newRow("move column right") << kNumbers << Step([](Grid& g) { g.commands.moveColumn(0, 1); })
                                           << QStringList { "b,a,c", "2,1,3", "5,4,6", "8,7,9" } << 1;
        QTest::newRow("move the first column left")
            << kNumbers << Step([](Grid& g) { g.commands.moveColumn(0, -1); }) << numbers << 0;
        QTest::newRow("rename, trimmed")
            << kNumbers << Step([](Grid& g) { g.commands.renameColumn(1, " Price "); })
            << QStringList { "a,Price,c", "1,2,3", "4,5,6", "7,8,9" } << 1;
        QTest::newRow("rename to blanks")
            << kNumbers << Step([](Grid& g) { g.commands.renameColumn(1, "   "); }) << numbers << 0;
        QTest::newRow("copied column pasted after A") << kNumbers << Step([](Grid& g) {
            g.commands.copyColumn(2);
            g.commands.pasteColumn(0, true);
        }) << QStringList { "a,c (copy),b,c", "1,3,2,3", "4,6,5,6", "7,9,8,9" }
                                                      << 1;
        QTest::newRow("column pasted before any copy")
            << kNumbers << Step([](Grid& g) { g.commands.pasteColumn(0, false); }) << numbers << 0;

        // Pasting text, from the current display cell on.
        QTest::newRow("paste a block")
            << kNumbers
            << Step([](Grid& g) { g.commands.paste("x\ty\r\nz\tw\r\n", g.at(1, 1), {}, kAllColumns); })
            << QStringList { "a,b,c", "1,2,3", "4,x,y", "7,z,w" } << 0;
        QTest::newRow("a block past the end is cut, the table never grows")
            << kNumbers << Step([](Grid& g) { g.commands.paste("p\tq\nr\ts", g.at(2, 2), {}, kAllColumns); })
            << QStringList { "a,b,c", "1,2,3", "4,5,6", "7,8,p" } << 0;
        QTest::newRow("a value fills the selected range") << kNumbers << Step([](Grid& g) {
            g.commands.paste("x", g.at(1, 1), g.range({ 0, 0 }, { 1, 1 }), kAllColumns);
        }) << QStringList { "a,b,c", "x,x,3", "x,x,6", "7,8,9" }
                                                          << 0;
        QTest::newRow("shown columns only, in their order") << kNumbers << Step([](Grid& g) {
            g.commands.paste("x\ty\tz", g.at(0, 2), {}, { 2, 0 });
        }) << QStringList { "a,b,c", "y,2,x", "4,5,6", "7,8,9" }
                                                            << 0;
        QTest::newRow("a current cell in a hidden column takes nothing") << kNumbers << Step([](Grid& g) {
            g.commands.paste("x", g.at(0, 1), {}, { 0, 2 });
        }) << numbers << 0;
        QTest::newRow("into a filtered display, its rows only") << kNumbers << Step([](Grid& g) {
            g.display.setFilters({ { 0, Type::greaterThan, "3" } });
            g.commands.paste("x\ny\nz", g.at(0, 1), {}, kAllColumns);
        }) << QStringList { "a,b,c", "1,2,3", "4,x,6", "7,y,9" } << 0;
        QTest::newRow("into a sorted display, in its order") << kNumbers << Step([](Grid& g) {
            g.display.sort(0, Qt::DescendingOrder);
            g.commands.paste("x\ny", g.at(0, 2), {}, kAllColumns);
        }) << QStringList { "a,b,c", "1,2,3", "4,5,y", "7,8,x" }
                                                             << 0;
    }

    void commandsLeaveTheTable()
    {
        QFETCH(QByteArray, csv);
        QFETCH(Step, step);
        QFETCH(QStringList, table);
        QFETCH(int, reshapes);
        Grid g(csv);
        // Without a grid, a reshape resets the model.
        QSignalSpy resets(&g.model, &QAbstractItemModel::modelReset);
        step(g);
        QCOMPARE(g.table(), table);
        QCOMPARE(resets.size(), reshapes);
        // The display follows the model through every command.
        QCOMPARE(g.display.columnCount(), g.buffer->columnCount());
    }

    void aReshapeCanBeTheGridsOwn()
    {
        Grid g(kNumbers);
        int rebuilt = 0;
        g.commands.setReshape([&] {
            // The buffer has changed by then.
            QCOMPARE(g.buffer->columnCount(), 4);
            g.model.resetFromBuffer();
            ++rebuilt;
        });
        g.commands.insertColumn(0);
        QCOMPARE(rebuilt, 1);
    }

    void theClipboardsRememberWhatWasCopied()
    {
        Grid g(kNumbers);
        QVERIFY(!g.commands.hasCopiedRow() && !g.commands.hasCopiedColumn());
        g.commands.copyRow(12345);
        g.commands.copyColumn(3);
        QVERIFY(!g.commands.hasCopiedRow() && !g.commands.hasCopiedColumn());
        g.commands.copyRow(g.id(1));
        g.commands.copyColumn(0);
        QVERIFY(g.commands.hasCopiedRow() && g.commands.hasCopiedColumn());
        // A copy is a copy: later edits of the row do not reach it.
        g.buffer->setCellById(g.id(1), 0, "changed");
        g.commands.pasteRow(g.id(2), true);
        QCOMPARE(g.buffer->rowAt(3).cells(), (QStringList { "4", "5", "6" }));
    }

    void copyText_data()
    {
        QTest::addColumn<Step>("setup");
        QTest::addColumn<QPoint>("current"); // column, row; (-1, -1) for none
        QTest::addColumn<QPoint>("to"); // the selection's other end; = current for none
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QString>("text");
        const Step plain = [](Grid&) {};
        QTest::newRow("a range") << plain << QPoint(0, 0) << QPoint(2, 1) << kAllColumns
                                 << QStringLiteral("1\t2\t3\n4\t5\t6");
        QTest::newRow("the current cell alone")
            << plain << QPoint(1, 2) << QPoint(1, 2) << kAllColumns << QStringLiteral("8");
        QTest::newRow("nothing") << plain << QPoint(-1, -1) << QPoint(-1, -1) << kAllColumns << QString();
        QTest::newRow("columns as shown, hidden ones left out")
            << plain << QPoint(0, 0) << QPoint(2, 1) << QList<int> { 2, 0 } << QStringLiteral("3\t1\n6\t4");
        QTest::newRow("the rows a filter shows") << Step([](Grid& g) {
            g.display.setFilters({ { 0, Type::atLeast, "4" } });
        }) << QPoint(0, 0) << QPoint(2, 1) << kAllColumns
                                                 << QStringLiteral("4\t5\t6\n7\t8\t9");
        QTest::newRow("the rows in sorted order")
            << Step([](Grid& g) { g.display.sort(0, Qt::DescendingOrder); }) << QPoint(0, 0) << QPoint(1, 1)
            << kAllColumns << QStringLiteral("7\t8\n4\t5");
    }

    void copyText()
    {
        QFETCH(Step, setup);
        QFETCH(QPoint, current);
        QFETCH(QPoint, to);
        QFETCH(QList<int>, shown);
        QFETCH(QString, text);
        Grid g(kNumbers);
        setup(g);
        const QModelIndex at = g.at(current.y(), current.x());
        const QItemSelection selection = to == current ? QItemSelection() : g.range(current, to);
        QCOMPARE(g.commands.copyText(at, selection, shown), text);
    }

    void theRowsOfASelectionRunFromTheCurrentRow()
    {
        Grid g("a\n1\n2\n3\n4\n5\n");
        QCOMPARE(g.commands.rowIds({}, g.range({ 0, 1 }, { 0, 2 })), QList<int> {});
        // The current row below the selected ones: all of them, in order.
        QCOMPARE(g.commands.rowIds(g.at(4, 0), g.range({ 0, 1 }, { 0, 2 })),
            (QList<int> { g.id(1), g.id(2), g.id(3), g.id(4) }));
        g.display.sort(0, Qt::DescendingOrder);
        QCOMPARE(
            g.commands.rowIds(g.at(0, 0), g.range({ 0, 0 }, { 0, 1 })), (QList<int> { g.id(4), g.id(3) }));
        QCOMPARE(g.commands.displayIndexOfRowId(g.id(4)), 0);
        g.display.setFilters({ { 0, Type::lessThan, "5" } });
        QCOMPARE(g.commands.displayIndexOfRowId(g.id(4)), -1);
    }

    void aRowOrderIsWrittenOnlyWhole()
    {
        Grid g(kNumbers);
        g.display.sort(1, Qt::DescendingOrder);
        QList<int> shown;
        for (int r = 0; r < g.display.rowCount(); ++r)
            shown << g.at(r, 0).data(CsvTableModel::RowIdRole).toInt();
        QVERIFY(!g.commands.applyRowOrder(shown.mid(1)));
        QCOMPARE(g.table(), (QStringList { "a,b,c", "1,2,3", "4,5,6", "7,8,9" }));
        QVERIFY(g.commands.applyRowOrder(shown));
        QCOMPARE(g.table(), (QStringList { "a,b,c", "7,8,9", "4,5,6", "1,2,3" }));
    }
};

VESK_TEST_MAIN(TstCsvGridCommands)
#include "tst_csv_grid_commands.moc"
