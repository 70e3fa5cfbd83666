// The CSV grid over its buffer: editing in place, the commands of the
// toolbar and the menus, display-only sorting and the grid's clipboards.

#include "data/artifacts/csv_buffer.h"
#include "fake_wait.h"
#include "paint_regions.h"
#include "test_environment.h"
#include "ui/artifact_panel/csv_grid.h"
#include "ui/artifact_panel/csv_grid_dialogs.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {

QStringList column(const CsvBuffer& buffer, int c)
{
    return buffer.columnCells(c);
}

} // namespace

class TstCsvGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<CsvBuffer> _buffer;
    std::unique_ptr<CsvGrid> _grid;

    CsvGrid& grid(const QByteArray& csv)
    {
        _grid.reset();
        _buffer.reset(CsvBuffer::fromBytes(csv));
        _grid = std::make_unique<CsvGrid>(_buffer.get());
        _grid->resize(900, 500);
        _grid->show();
        if (!QTest::qWaitForWindowExposed(_grid.get()))
            qFatal("the grid's window was never exposed");
        return *_grid;
    }
    QModelIndex cell(int row, int c) const { return _grid->displayModel()->index(row, c); }
    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    int idAt(int row) const { return cell(row, 0).data(CsvTableModel::RowIdRole).toInt(); }

private Q_SLOTS:
    void cleanup()
    {
        _grid.reset();
        _buffer.reset();
    }

    void selectingACellEditsItAndEveryKeystrokeReachesTheBuffer()
    {
        CsvGrid& g = grid("name,price\nTea,3\nCake,5\nJam,2\n");
        QCOMPARE(g.nameBoxText(), QStringLiteral("—"));
        QTableView* table = g.table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell(2, 1)).center());
        QTRY_VERIFY(editor());
        QCOMPARE(g.nameBoxText(), QStringLiteral("B3"));
        editor()->selectAll();
        QTest::keyClicks(editor(), "42");
        // Saved before Enter: the buffer already holds the typed text.
        QCOMPARE(_buffer->rowAt(2).cells().at(1), QStringLiteral("42"));
        QVERIFY(_buffer->isDirty());

        // Escape puts the old text back; the unsaved mark stays.
        QTest::keyClick(editor(), Qt::Key_Escape);
        QCOMPARE(_buffer->rowAt(2).cells().at(1), QStringLiteral("2"));
        QVERIFY(_buffer->isDirty());
        QCOMPARE(cell(2, 1).data().toString(), QStringLiteral("2"));
    }

    void enterCommitsAndMovesDownWithTheEditorOpen()
    {
        CsvGrid& g = grid("a\n1\n2\n3\n");
        g.table()->setCurrentIndex(cell(0, 0));
        QTRY_VERIFY(editor());
        editor()->setText(QString());
        QTest::keyClicks(editor(), "x");
        QTest::keyClick(editor(), Qt::Key_Return);
        QCOMPARE(_buffer->rowAt(0).cells().first(), QStringLiteral("x"));
        QTRY_COMPARE(g.table()->currentIndex().row(), 1);
        QTRY_VERIFY(editor());
        QTest::keyClick(editor(), Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE(g.table()->currentIndex().row(), 0);
    }

    void clickingARowNumberOpensNoEditor()
    {
        CsvGrid& g = grid("a,b\n1,2\n");
        QHeaderView* numbers = g.table()->verticalHeader();
        QTest::mouseClick(
            numbers->viewport(), Qt::LeftButton, {}, QPoint(10, numbers->sectionViewportPosition(0) + 5));
        QVERIFY(fakeSettle());
        QVERIFY(!editor());
    }

    void columnCommands()
    {
        CsvGrid& g = grid("a,b,c\n1,2,3\n4,5,6\n");
        g.runColumnAction(CsvGrid::ColumnAction::insertRight, 0);
        QCOMPARE(_buffer->headers(), (QStringList { "a", "column_4", "b", "c" }));
        QCOMPARE(column(*_buffer, 1), (QStringList { "", "" }));
        g.runColumnAction(CsvGrid::ColumnAction::remove, 1);
        g.runColumnAction(CsvGrid::ColumnAction::insertLeft, 0);
        // Numbered by the count, not by the names already there.
        QCOMPARE(_buffer->headers().first(), QStringLiteral("column_4"));
        g.runColumnAction(CsvGrid::ColumnAction::remove, 0);

        // Moving: the first column cannot go left; B swaps with A.
        g.runColumnAction(CsvGrid::ColumnAction::moveLeft, 0);
        QCOMPARE(_buffer->headers(), (QStringList { "a", "b", "c" }));
        g.runColumnAction(CsvGrid::ColumnAction::moveLeft, 1);
        QCOMPARE(_buffer->headers(), (QStringList { "b", "a", "c" }));
        QCOMPARE(_buffer->rowAt(0).cells(), (QStringList { "2", "1", "3" }));

        // The column clipboard: paste only once copied; each paste adds a copy.
        QVERIFY(!g.columnMenuEntries().at(6).second);
        g.runColumnAction(CsvGrid::ColumnAction::pasteAfter, 0);
        QCOMPARE(_buffer->columnCount(), 3);
        g.runColumnAction(CsvGrid::ColumnAction::copy, 2);
        QVERIFY(g.columnMenuEntries().at(6).second && g.columnMenuEntries().at(7).second);
        g.runColumnAction(CsvGrid::ColumnAction::pasteBefore, 0);
        g.runColumnAction(CsvGrid::ColumnAction::pasteAfter, 3);
        QCOMPARE(_buffer->headers(), (QStringList { "c (copy)", "b", "a", "c", "c (copy)" }));
        QCOMPARE(column(*_buffer, 4), (QStringList { "3", "6" }));

        // Renaming through the dialog: blanks or a cancel change nothing.
        QList<std::optional<QString>> answers { QStringLiteral("   "), std::nullopt,
            QStringLiteral(" Price ") };
        g.setNameAsker([&](const QString&, std::function<void(std::optional<QString>)> done) {
            done(answers.takeFirst());
        });
        const int epoch = g.gridEpoch();
        g.runColumnAction(CsvGrid::ColumnAction::rename, 1);
        g.runColumnAction(CsvGrid::ColumnAction::rename, 1);
        QCOMPARE(g.gridEpoch(), epoch);
        g.runColumnAction(CsvGrid::ColumnAction::rename, 1);
        QCOMPARE(_buffer->headers().at(1), QStringLiteral("Price"));
        QCOMPARE(g.gridEpoch(), epoch + 1);
    }

    void deletingTheLastColumnResetsOnlyTheGrid()
    {
        CsvGrid& g = grid("only\n1\n");
        g.table()->setCurrentIndex(cell(0, 0));
        QCOMPARE(g.cellRef(), QStringLiteral("A1"));
        g.deleteColumnFromToolbar();
        QCOMPARE(_buffer->columnCount(), 1);
        QVERIFY(!_buffer->isDirty());
        QCOMPARE(g.nameBoxText(), QStringLiteral("—"));
        // Without a current cell the column buttons do nothing, insert appends.
        g.moveColumnFromToolbar(1);
        g.insertColumnFromToolbar();
        QCOMPARE(_buffer->headers(), (QStringList { "only", "column_2" }));
    }

    void rowCommands()
    {
        CsvGrid& g = grid("a,b\n1,2\n3,4\n5,6\n");
        const int first = idAt(0);
        g.runRowAction(CsvGrid::RowAction::insertAbove, first);
        QCOMPARE(_buffer->rowAt(0).cells(), (QStringList { "", "" }));
        QCOMPARE(g.displayModel()->rowCount(), 4);
        g.runRowAction(CsvGrid::RowAction::duplicate, first);
        QCOMPARE(_buffer->rowAt(2).cells(), (QStringList { "1", "2" }));
        QVERIFY(!g.rowMenuEntries().at(4).second);
        g.runRowAction(CsvGrid::RowAction::copy, first);
        QVERIFY(g.rowMenuEntries().at(4).second);
        // A row copied before a column was inserted pastes by position.
        _buffer->insertColumn(1, "mid");
        g.model()->resetFromBuffer();
        g.runRowAction(CsvGrid::RowAction::pasteBelow, first);
        QCOMPARE(_buffer->rowAt(2).cells(), (QStringList { "1", "2", "" }));
        const int rows = _buffer->rowCount();
        g.runRowAction(CsvGrid::RowAction::insertBelow, 12345); // unknown id
        QCOMPARE(_buffer->rowCount(), rows);
    }

    void deletingRowsFollowsTheSelection()
    {
        CsvGrid& g = grid("a\n1\n2\n3\n4\n5\n");
        QTableView* table = g.table();
        table->setCurrentIndex(cell(1, 0));
        QTRY_VERIFY(editor());
        QTest::keyClick(editor(), Qt::Key_Escape);
        table->selectionModel()->select(
            QItemSelection(cell(1, 0), cell(3, 0)), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(g.selectedRowIds().size(), 3);
        // A row outside the range: only that row.
        g.runRowAction(CsvGrid::RowAction::remove, idAt(4));
        QCOMPARE(column(*_buffer, 0), (QStringList { "1", "2", "3", "4" }));
        // A row inside the range: the whole range.
        g.runRowAction(CsvGrid::RowAction::remove, idAt(2));
        QCOMPARE(column(*_buffer, 0), (QStringList { "1" }));
    }

    void insertRowBelowGivesAnEmptyTableItsFirstRow()
    {
        CsvGrid& g = grid("a,b\n");
        QCOMPARE(_buffer->rowCount(), 0);
        g.insertRowFromToolbar();
        QCOMPARE(_buffer->rowCount(), 1);
        QCOMPARE(_buffer->rowAt(0).cells(), (QStringList { "", "" }));
        QCOMPARE(g.displayModel()->rowCount(), 1);
    }

    void sortingIsDisplayOnlyUntilARowIsDragged()
    {
        CsvGrid& g = grid("n\nb\nc\na\n");
        g.displayModel()->sort(0, Qt::AscendingOrder);
        QCOMPARE(cell(0, 0).data().toString(), QStringLiteral("a"));
        QCOMPARE(_buffer->serialize(), QByteArray("n\r\nb\r\nc\r\na"));
        // A drag writes the whole display order, the sort included.
        QList<int> order { idAt(1), idAt(0), idAt(2) };
        g.applyDisplayOrder(order);
        QCOMPARE(_buffer->serialize(), QByteArray("n\r\nb\r\na\r\nc"));
        // A display that hides rows (a filter) writes nothing.
        g.applyDisplayOrder({ idAt(0) });
        QCOMPARE(_buffer->serialize(), QByteArray("n\r\nb\r\na\r\nc"));
    }

    void copyAndPasteBlocks()
    {
        CsvGrid& g = grid("a,b,c\n1,2,3\n4,5,6\n7,8,9\n");
        QTableView* table = g.table();
        table->setCurrentIndex(cell(0, 0));
        QTRY_VERIFY(editor());
        QTest::keyClick(editor(), Qt::Key_Escape);
        table->selectionModel()->select(
            QItemSelection(cell(0, 0), cell(1, 2)), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(g.copySelection(), QStringLiteral("1\t2\t3\n4\t5\t6"));

        table->setCurrentIndex(cell(1, 1));
        QTRY_VERIFY(editor());
        QTest::keyClick(editor(), Qt::Key_Escape);
        g.pasteText("x\ty\r\nz\tw\r\n");
        QCOMPARE(_buffer->rowAt(1).cells(), (QStringList { "4", "x", "y" }));
        QCOMPARE(_buffer->rowAt(2).cells(), (QStringList { "7", "z", "w" }));
        // At the last row only that row is written, never past the columns.
        table->setCurrentIndex(cell(2, 2));
        QTRY_VERIFY(editor());
        QTest::keyClick(editor(), Qt::Key_Escape);
        g.pasteText("p\tq\nr\ts");
        QCOMPARE(_buffer->rowAt(2).cells(), (QStringList { "7", "z", "p" }));
        QCOMPARE(_buffer->rowCount(), 3);
    }

    void filterConditions_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("shown");
        using T = CsvColumnFilter::Type;
        // Names: Tea, teapot, Cake, Jam; prices 3, 12, 5, n/a.
        QTest::newRow("contains ignores case")
            << 0 << int(T::contains) << "TEA" << QStringList { "Tea", "teapot" };
        QTest::newRow("equals") << 0 << int(T::equals) << "tea" << QStringList { "Tea" };
        QTest::newRow("starts with") << 0 << int(T::startsWith) << "ca" << QStringList { "Cake" };
        QTest::newRow("ends with") << 0 << int(T::endsWith) << "M" << QStringList { "Jam" };
        // Numbers compare as numbers (12 > 5), not as text ("12" < "5").
        QTest::newRow("greater than")
            << 1 << int(T::greaterThan) << "4" << QStringList { "teapot", "Cake", "Jam" };
        QTest::newRow("at least") << 1 << int(T::atLeast) << "5" << QStringList { "teapot", "Cake", "Jam" };
        QTest::newRow("less than") << 1 << int(T::lessThan) << "5" << QStringList { "Tea" };
        QTest::newRow("at most") << 1 << int(T::atMost) << "12" << QStringList { "Tea", "teapot", "Cake" };
        QTest::newRow("all columns") << -1 << int(T::contains) << "a"
                                     << QStringList { "Tea", "teapot", "Cake", "Jam" };
        QTest::newRow("all columns, one match") << -1 << int(T::equals) << "5" << QStringList { "Cake" };
    }

    void filterConditions()
    {
        QFETCH(int, column);
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QStringList, shown);
        CsvGrid& g = grid("name,price\nTea,3\nteapot,12\nCake,5\nJam,n/a\n");
        g.setFilter({ column, CsvColumnFilter::Type(type), value });
        QStringList names;
        for (int r = 0; r < g.displayModel()->rowCount(); ++r)
            names << cell(r, 0).data().toString();
        QCOMPARE(names, shown);
        // The buffer keeps every row.
        QCOMPARE(_buffer->rowCount(), 4);
        QVERIFY(!_buffer->isDirty());
    }

    void displayOnlyColumnCommands()
    {
        CsvGrid& g = grid("a,b,c,d\n1,2,3,4\n5,6,7,8\n");
        const QByteArray saved = _buffer->serialize();
        QHeaderView* header = g.table()->horizontalHeader();
        using A = CsvGrid::GridColumnAction;
        auto labels = [&](int column) {
            QStringList out;
            for (const auto& entry : g.gridColumnMenuEntries(column))
                out << entry.second;
            return out;
        };
        QCOMPARE(labels(0),
            (QStringList { "Freeze to start", "Freeze to end", "Auto fit", "Hide column", "Set columns",
                "Set filter" }));

        // Freezing moves a column to its edge; unfreezing puts it back among
        // the unfrozen columns in table order.
        auto displayOrder = [&] {
            QList<int> order;
            for (int visual = 0; visual < header->count(); ++visual)
                order << header->logicalIndex(visual);
            return order;
        };
        g.runGridColumnAction(A::freezeStart, 2);
        g.runGridColumnAction(A::freezeEnd, 0);
        QCOMPARE(displayOrder(), (QList<int> { 2, 1, 3, 0 }));
        QCOMPARE(labels(2).first(), QStringLiteral("Unfreeze"));
        g.runGridColumnAction(A::unfreeze, 2);
        QCOMPARE(displayOrder(), (QList<int> { 1, 2, 3, 0 }));
        g.runGridColumnAction(A::unfreeze, 0);
        QCOMPARE(displayOrder(), (QList<int> { 0, 1, 2, 3 }));

        // Hiding keeps at least one column.
        g.runGridColumnAction(A::hide, 1);
        QCOMPARE(g.visibleColumns(), (QList<int> { 0, 2, 3 }));
        g.setVisibleColumns({ 3 });
        g.hideColumn(3);
        QCOMPARE(g.visibleColumns(), (QList<int> { 3 }));
        g.setVisibleColumns({});
        QCOMPARE(g.visibleColumns(), (QList<int> { 3 }));
        g.setVisibleColumns({ 0, 1, 2, 3 });

        // Pasting skips hidden columns and follows the display order.
        g.runGridColumnAction(A::freezeEnd, 0);
        g.hideColumn(1);
        g.table()->setCurrentIndex(cell(0, 2));
        QTRY_VERIFY(editor());
        QTest::keyClick(editor(), Qt::Key_Escape);
        g.pasteText("x\ty\tz");
        QCOMPARE(_buffer->rowAt(0).cells(), (QStringList { "z", "2", "x", "y" }));
        _buffer->setCellById(idAt(0), 0, "1");
        _buffer->setCellById(idAt(0), 2, "3");
        _buffer->setCellById(idAt(0), 3, "4");
        g.setVisibleColumns({ 0, 1, 2, 3 });
        g.runGridColumnAction(A::unfreeze, 0);

        g.setFilter({ 1, CsvColumnFilter::Type::equals, "6" });
        QCOMPARE(g.displayModel()->rowCount(), 1);
        QCOMPARE(labels(0).last(), QStringLiteral("Reset filter"));
        // None of it reached the file.
        QCOMPARE(_buffer->serialize(), saved);

        // A table column command starts the display afresh.
        g.runGridColumnAction(A::freezeStart, 3);
        g.hideColumn(0);
        g.runColumnAction(CsvGrid::ColumnAction::insertRight, 3);
        QCOMPARE(g.displayModel()->rowCount(), 2);
        QVERIFY(g.filters().isEmpty());
        QCOMPARE(g.visibleColumns(), (QList<int> { 0, 1, 2, 3, 4 }));
        for (int c = 0; c < 5; ++c)
            QCOMPARE(header->visualIndex(c), c);
        QCOMPARE(g.frozenSide(3), CsvGrid::Freeze::none);
    }

    void aFilteredDisplayDeletesOnlyItsOwnRows()
    {
        CsvGrid& g = grid("a\nkeep\ndrop\nkeep\ndrop\n");
        QList<int> all;
        for (int r = 0; r < 4; ++r)
            all << idAt(r);
        g.setFilter({ 0, CsvColumnFilter::Type::equals, "drop" });
        g.deleteRows(all);
        QCOMPARE(column(*_buffer, 0), (QStringList { "keep", "keep" }));
        g.resetFilter();
        QCOMPARE(g.displayModel()->rowCount(), 2);
        // An empty value removes the column's condition.
        g.setFilter({ 0, CsvColumnFilter::Type::equals, "none" });
        QCOMPARE(g.displayModel()->rowCount(), 0);
        g.setFilter({ 0, CsvColumnFilter::Type::equals, "" });
        QCOMPARE(g.displayModel()->rowCount(), 2);
    }

    void enterInTheRenameFieldConfirms()
    {
        QWidget window;
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OverlayHost::install(&window);
        _buffer.reset(CsvBuffer::fromBytes("a,b\n1,2\n"));
        auto* g = new CsvGrid(_buffer.get(), &window);
        g->resize(900, 500);
        g->show();
        g->runColumnAction(CsvGrid::ColumnAction::rename, 1);
        QLineEdit* field = nullptr;
        QTRY_VERIFY((field = window.findChild<QLineEdit*>()) && field->isVisible());
        QCOMPARE(field->text(), QStringLiteral("b"));
        field->selectAll();
        QTest::keyClicks(field, "  Price ");
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(_buffer->headers().at(1), QStringLiteral("Price"));
        QTRY_VERIFY(!window.findChild<QLineEdit*>() || !window.findChild<QLineEdit*>()->isVisible());
    }

    // What the screen shows of the "Set columns" dialog (the window's
    // backing store, not a fresh render): the column list shows the
    // dialog's card, as its heading does, not the page that was there
    // before the dialog opened.
    void theColumnListPaintsOnTheDialogsCard()
    {
        MagentaPage window;
        window.resize(900, 600);
        OverlayHost::install(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        askCsvVisibleColumns(&window, { "Name", "Price", "Stock" }, { 0, 2 }, [](const QList<int>&) {});
        const auto columnTitle = [&window]() -> QLabel* {
            for (QLabel* label : window.findChildren<QLabel*>()) {
                if (label->text() == QStringLiteral("Column title"))
                    return label;
            }
            return nullptr;
        };
        QLabel* heading = nullptr;
        QTRY_VERIFY((heading = columnTitle()) && heading->isVisible());
        QTest::qWait(400); // the dialog's entrance
        const QList<QCheckBox*> boxes = window.findChildren<QCheckBox*>();
        QCOMPARE(boxes.size(), 3);
        const ShownPixels shown(window);
        const QColor card = shown.at(heading, QPoint(heading->width() - 4, heading->height() / 2));
        QVERIFY(card != QColor(Qt::magenta));
        for (const QCheckBox* box : boxes)
            QCOMPARE(shown.at(box, QPoint(box->width() - 4, box->height() / 2)), card);
    }

    void aLongValueIsItsOwnTooltip()
    {
        grid("a\n" + QByteArray(300, 'x') + "\n");
        QCOMPARE(cell(0, 0).data(Qt::ToolTipRole).toString().size(), 300);
    }

    void theToolbarFollowsTheZoomItSitsUnder_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("1.0") << 1.0;
        QTest::newRow("1.5") << 1.5;
    }

    void theToolbarFollowsTheZoomItSitsUnder()
    {
        QFETCH(double, zoom);
        _buffer.reset(CsvBuffer::fromBytes("a,b\n1,2\n"));
        ZoomScope scope;
        scope.resize(900, 500);
        auto* shown = new CsvGrid(_buffer.get(), &scope);
        shown->resize(900, 500);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        scope.setFactor(zoom);
        auto* toolbar = shown->findChild<QWidget*>(QStringLiteral("csvToolbar"));
        auto* nameBox = shown->findChild<QLabel*>(QStringLiteral("csvNameBox"));
        QVERIFY(toolbar && nameBox);
        QCOMPARE(toolbar->height(), qRound(40 * zoom));
        QCOMPARE(nameBox->width(), qRound(64 * zoom));
        QCOMPARE(toolbar->layout()->contentsMargins(),
            QMargins(qRound(8 * zoom), qRound(4 * zoom), qRound(8 * zoom), qRound(4 * zoom)));
        QLabel* hint = nullptr;
        for (QLabel* label : toolbar->findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("Click a column letter")))
                hint = label;
        }
        QVERIFY(hint);
        QCOMPARE(hint->font().pixelSize(), AppTheme::text(&scope, TextRole::labelSmall).font.pixelSize());
        QCOMPARE(hint->font().pixelSize(), qRound(12 * zoom));
        // The name box's text fits the row at this zoom.
        QVERIFY(nameBox->fontMetrics().height() <= toolbar->height());
    }
};

VESK_TEST_MAIN(TstCsvGrid)
#include "tst_csv_grid.moc"
