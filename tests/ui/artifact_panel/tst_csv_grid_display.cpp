// What the CSV grid shows and how it is driven: frozen panes (drag
// selections across them, panes too narrow for their columns), rows added
// while sorted, the filter row and dialog, row drags that keep the display,
// keys (F3, F4, Alt with Page Up or Down, arrows at the ends of a cell's
// text), pasting over a selected range, hover tooltips and row stripes. Set
// VESK_GRID_SHOTS to a folder to also write the grid's pictures there (light
// and dark, wide and narrow).

#include "data/artifacts/csv_buffer.h"
#include "test_environment.h"
#include "ui/artifact_panel/csv_frozen_pane.h"
#include "ui/artifact_panel/csv_grid.h"
#include "ui/artifact_panel/csv_grid_headers.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/style/app_theme.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Twelve columns a..l, five rows; cell (r, c) holds the letter and the row.
QByteArray wideCsv(int rows = 5)
{
    QByteArray out = "a,b,c,d,e,f,g,h,i,j,k,l\n";
    for (int r = 0; r < rows; ++r) {
        QByteArrayList cells;
        for (char c = 'a'; c <= 'l'; ++c)
            cells << QByteArray(1, c) + QByteArray::number(r);
        out += cells.join(',') + "\n";
    }
    return out;
}

} // namespace

class TstCsvGridDisplay : public QObject {
    Q_OBJECT

    std::unique_ptr<CsvBuffer> _buffer;
    std::unique_ptr<CsvGrid> _grid;

    CsvGrid& grid(const QByteArray& csv, QSize size = { 900, 500 })
    {
        _grid.reset();
        _buffer.reset(CsvBuffer::fromBytes(csv));
        _grid = std::make_unique<CsvGrid>(_buffer.get());
        _grid->resize(size);
        _grid->show();
        if (!QTest::qWaitForWindowExposed(_grid.get()))
            qFatal("the grid's window was never exposed");
        return *_grid;
    }
    QModelIndex cell(int row, int c) const { return _grid->displayModel()->index(row, c); }
    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    // The widget a person would click at a point of the table's viewport.
    QWidget* topmostAt(QWidget* from, QPoint pos) const
    {
        return _grid->childAt(from->mapTo(_grid.get(), pos));
    }
    void escapeEditor()
    {
        QTRY_VERIFY(editor());
        QTest::keyClick(editor(), Qt::Key_Escape);
    }

private Q_SLOTS:
    void initTestCase() { AppTheme::loadFonts(); }

    // Tab walks the cells, and leaves the grid after the last cell (Shift
    // with Tab before the first); Control with Tab leaves from anywhere.
    void tabNeverKeepsTheKeyboardInside()
    {
        auto* before = new QPushButton(QStringLiteral("before"));
        auto* after = new QPushButton(QStringLiteral("after"));
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        column->addWidget(before);
        _buffer.reset(CsvBuffer::fromBytes("a,b\n1,2\n3,4\n"));
        auto* g = new CsvGrid(_buffer.get());
        column->addWidget(g);
        column->addWidget(after);
        host.resize(700, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTableView* table = g->table();
        const auto at = [g](int row, int c) { return g->displayModel()->index(row, c); };
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(at(1, 0)).center());
        QTRY_VERIFY(editor());
        QTest::keyClick(editor(), Qt::Key_Tab);
        QTRY_COMPARE(table->currentIndex(), at(1, 1));
        QTRY_VERIFY(editor());
        QTest::keyClick(editor(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), after);
        QCOMPARE(_buffer->rowAt(1).cells(), (QStringList { "3", "4" }));

        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(at(0, 0)).center());
        QTRY_VERIFY(editor());
        QTest::keyClick(editor(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), before);

        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(at(0, 1)).center());
        QTRY_VERIFY(editor());
        QTest::keyClick(editor(), Qt::Key_Tab, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), after);
    }

    void cleanup()
    {
        _grid.reset();
        _buffer.reset();
        ThemeController::instance().setDark(false, false);
    }

    void frozenColumnsStayPinnedWhileScrollingSideways()
    {
        CsvGrid& g = grid(wideCsv());
        QTableView* table = g.table();
        CsvFrozenPane* start = g.frozenPane(CsvGrid::Freeze::start);
        CsvFrozenPane* end = g.frozenPane(CsvGrid::Freeze::end);
        QVERIFY(start->isHidden() && end->isHidden());

        g.freezeColumn(2, CsvGrid::Freeze::start);
        g.freezeColumn(0, CsvGrid::Freeze::start);
        g.freezeColumn(5, CsvGrid::Freeze::end);
        QCOMPARE(start->columns(), (QList<int> { 2, 0 }));
        QCOMPARE(end->columns(), (QList<int> { 5 }));
        QVERIFY(!start->isHidden() && !end->isHidden());
        const QRect viewport = table->viewport()->geometry();
        QCOMPARE(start->geometry().left(), viewport.left());
        QCOMPARE(start->width(), 2 * 160);
        QCOMPARE(end->geometry().right(), viewport.right());
        // The pane shows its columns in the order they were frozen.
        QCOMPARE(start->horizontalHeader()->logicalIndexAt(10), 2);

        // Scrolled all the way right: the same columns stand at both edges,
        // above whatever scrolled beneath them.
        QScrollBar* sideways = table->horizontalScrollBar();
        QVERIFY(sideways->maximum() > 0);
        for (const int value : { sideways->maximum() / 2, sideways->maximum() }) {
            sideways->setValue(value);
            QCOMPARE(start->geometry().left(), viewport.left());
            QCOMPARE(topmostAt(table->viewport(), QPoint(40, 40)), start->viewport());
            QCOMPARE(topmostAt(table->viewport(), QPoint(viewport.width() - 40, 40)), end->viewport());
            QCOMPARE(start->indexAt(QPoint(40, 40)).column(), 2);
            QCOMPARE(end->indexAt(QPoint(40, 40)).column(), 5);
        }

        // Up and down together.
        _grid->resize(900, 220);
        QTRY_VERIFY(table->verticalScrollBar()->maximum() > 0);
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        QCOMPARE(start->verticalScrollBar()->value(), table->verticalScrollBar()->value());
        start->verticalScrollBar()->setValue(0);
        QCOMPARE(table->verticalScrollBar()->value(), 0);

        // Widths follow either way; a hidden frozen column leaves the pane.
        table->horizontalHeader()->resizeSection(2, 200);
        QCOMPARE(start->width(), 360);
        end->horizontalHeader()->resizeSection(5, 240);
        QCOMPARE(table->horizontalHeader()->sectionSize(5), 240);
        QCOMPARE(end->width(), 240);
        g.hideColumn(0);
        QCOMPARE(start->columns(), (QList<int> { 2 }));
        g.setVisibleColumns({ 0, 1, 2, 3, 4, 6, 7 });
        QVERIFY(end->isHidden());
        g.setVisibleColumns({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
        QVERIFY(!end->isHidden());

        // However much is frozen, a column's worth of the table stays in sight.
        for (const int column : { 1, 3, 4, 6 })
            g.freezeColumn(column, CsvGrid::Freeze::start);
        auto shownWidth = [](QWidget* pane) { return pane->isHidden() ? 0 : pane->width(); };
        QVERIFY(shownWidth(start) + shownWidth(end) <= table->viewport()->width() - 80);
        for (const int column : { 1, 3, 4, 6 })
            g.freezeColumn(column, CsvGrid::Freeze::none);

        // Unfreezing or a table column command empties the panes.
        g.freezeColumn(5, CsvGrid::Freeze::none);
        QVERIFY(end->isHidden());
        g.runColumnAction(CsvGrid::ColumnAction::insertRight, 11);
        QVERIFY(start->isHidden());
        QVERIFY(start->columns().isEmpty());
    }

    // Rows added beside a row stay beside it while a sort is on; a new sort
    // puts them where it says. Rows: c, a, d, b (sorted a, b, c, d).
    void rowsAddedWhileSortedStandBesideTheirRow_data()
    {
        QTest::addColumn<int>("action"); // a RowAction; -1 for the toolbar's append
        QTest::addColumn<QString>("beside"); // the clicked row's name
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("shown");
        using A = CsvGrid::RowAction;
        QTest::newRow("below") << int(A::insertBelow) << "b" << false
                               << QStringList { "a", "b", "", "c", "d" };
        QTest::newRow("above") << int(A::insertAbove) << "c" << false
                               << QStringList { "a", "b", "", "c", "d" };
        QTest::newRow("below, descending")
            << int(A::insertBelow) << "b" << true << QStringList { "d", "c", "b", "", "a" };
        QTest::newRow("above the first")
            << int(A::insertAbove) << "d" << true << QStringList { "", "d", "c", "b", "a" };
        QTest::newRow("pasted below")
            << int(A::pasteBelow) << "a" << false << QStringList { "a", "d", "b", "c", "d" };
        QTest::newRow("appended") << -1 << "" << false << QStringList { "a", "b", "c", "d", "" };
    }

    void rowsAddedWhileSortedStandBesideTheirRow()
    {
        QFETCH(int, action);
        QFETCH(QString, beside);
        QFETCH(bool, descending);
        QFETCH(QStringList, shown);
        CsvGrid& g = grid("name,n\nc,3\na,1\nd,4\nb,2\n");
        auto shownNames = [&] {
            QStringList names;
            for (int r = 0; r < g.displayModel()->rowCount(); ++r)
                names << cell(r, 0).data().toString();
            return names;
        };
        auto idOf = [&](const QString& name) {
            for (int r = 0; r < _buffer->rowCount(); ++r)
                if (_buffer->rowAt(r).cells().at(0) == name)
                    return _buffer->rowAt(r).id;
            return -1;
        };
        g.runRowAction(CsvGrid::RowAction::copy, idOf("d"));
        g.toggleSort(0);
        if (descending)
            g.toggleSort(0);
        const auto sorted = g.sortState();
        if (action < 0)
            g.insertRowFromToolbar();
        else
            g.runRowAction(CsvGrid::RowAction(action), idOf(beside));
        QCOMPARE(shownNames(), shown);
        QCOMPARE(_buffer->rowCount(), 5);
        // The sort stays on; typing into the new row leaves it in place.
        QVERIFY(g.sortState() == sorted);
        const int added = int(shown.indexOf(action == int(CsvGrid::RowAction::pasteBelow) ? "d" : ""));
        g.table()->setCurrentIndex(cell(added, 0));
        QTRY_VERIFY(editor());
        editor()->selectAll();
        QTest::keyClicks(editor(), "zz");
        QCOMPARE(cell(added, 0).data().toString(), QStringLiteral("zz"));
        escapeEditor();
        // Sorting again sorts everything.
        g.toggleSort(1);
        QCOMPARE(shownNames().size(), 5);
        QStringList byNumber;
        for (int r = 0; r < 5; ++r)
            byNumber << cell(r, 1).data().toString();
        QStringList expected = byNumber;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(byNumber, expected);
    }

    // With a row filtered out, the rows it hides come back where the sort
    // puts them once the filter goes.
    void aRowAddedWhileSortedAndFilteredKeepsTheHiddenRowsSorted()
    {
        CsvGrid& g = grid("name,n\nc,3\na,1\nd,4\nb,2\n");
        g.toggleSort(0);
        g.setFilter({ 1, CsvColumnFilter::Type::lessThan, "4" });
        QCOMPARE(g.displayModel()->rowCount(), 3);
        g.runRowAction(CsvGrid::RowAction::insertBelow, _buffer->rowAt(1).id); // a
        auto shownNames = [&] {
            QStringList names;
            for (int r = 0; r < g.displayModel()->rowCount(); ++r)
                names << cell(r, 0).data().toString();
            return names;
        };
        QCOMPARE(shownNames(), (QStringList { "a", "", "b", "c" }));
        g.resetFilter();
        QCOMPARE(shownNames(), (QStringList { "a", "", "b", "c", "d" }));
    }

    // A mouse drag spans a range over the frozen panes and the scrolling
    // columns alike, in the order they are shown; copying gives that order.
    void dragSelectionCrossesTheFrozenPanes()
    {
        CsvGrid& g = grid(wideCsv());
        QTableView* table = g.table();
        CsvFrozenPane* start = g.frozenPane(CsvGrid::Freeze::start);
        CsvFrozenPane* end = g.frozenPane(CsvGrid::Freeze::end);
        g.freezeColumn(2, CsvGrid::Freeze::start); // shown c, a, b, d, ...
        g.freezeColumn(11, CsvGrid::Freeze::end);
        QHeaderView* columns = table->horizontalHeader();
        auto drag = [&](QAbstractItemView* from, const QModelIndex& pressed, QAbstractItemView* over,
                        const QModelIndex& released) {
            QWidget* grabbed = from->viewport();
            const QPoint target
                = grabbed->mapFromGlobal(over->viewport()->mapToGlobal(over->visualRect(released).center()));
            QTest::mousePress(grabbed, Qt::LeftButton, {}, from->visualRect(pressed).center());
            QTest::mouseMove(grabbed, (from->visualRect(pressed).center() + target) / 2);
            QTest::mouseMove(grabbed, target);
            QTest::mouseRelease(grabbed, Qt::LeftButton, {}, target);
        };
        // The columns selected on the current cell's row, as shown.
        auto selectedColumns = [&] {
            const int row = table->currentIndex().row();
            QList<int> out;
            for (int visual = 0; visual < columns->count(); ++visual) {
                const int logical = columns->logicalIndex(visual);
                if (table->selectionModel()->isSelected(cell(row, logical)))
                    out << logical;
            }
            return out;
        };

        // From the pinned c into the table's d, two rows down.
        drag(start, cell(1, 2), table, cell(3, 3));
        QCOMPARE(table->currentIndex(), cell(1, 2));
        QVERIFY(!editor());
        QCOMPARE(selectedColumns(), (QList<int> { 2, 0, 1, 3 }));
        QVERIFY(table->selectionModel()->isSelected(cell(3, 3)));
        QVERIFY(!table->selectionModel()->isSelected(cell(4, 3)));
        QCOMPARE(g.copySelection(), QStringLiteral("c1\ta1\tb1\td1\nc2\ta2\tb2\td2\nc3\ta3\tb3\td3"));
        QCOMPARE(g.selectedRowIds().size(), 3);

        // Back from the scrolled table onto both panes: whatever lies under
        // a pane is not what is picked.
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum() / 2);
        const int scrolled = columns->logicalIndexAt(start->width() + 200);
        QVERIFY(scrolled > 3 && scrolled < 11);
        drag(table, cell(2, scrolled), start, cell(0, 2));
        QCOMPARE(table->currentIndex(), cell(2, scrolled));
        QCOMPARE(selectedColumns().value(0, -1), 2);
        QCOMPARE(selectedColumns().value(selectedColumns().size() - 1, -1), scrolled);
        QVERIFY(table->selectionModel()->isSelected(cell(0, 2)));
        drag(table, cell(2, scrolled), end, cell(4, 11));
        QCOMPARE(selectedColumns().value(0, -1), scrolled);
        QCOMPARE(selectedColumns().value(selectedColumns().size() - 1, -1), 11);
        QVERIFY(table->selectionModel()->isSelected(cell(4, 11)));
        QVERIFY(!table->selectionModel()->isSelected(cell(2, 2)));
        QVERIFY(!table->selectionModel()->isSelected(cell(1, 11)));

        // A press that stays on its cell still opens the editor there.
        QTest::mouseClick(end->viewport(), Qt::LeftButton, {}, end->visualRect(cell(1, 11)).center());
        QTRY_VERIFY(editor() && editor()->parentWidget() == end->viewport());
    }

    // Frozen columns wider than their room: the pane scrolls them, so none
    // is out of reach, and both sides keep a share of the room.
    void frozenColumnsWiderThanTheirRoomScrollInThePane()
    {
        CsvGrid& g = grid(wideCsv(30), { 900, 400 });
        QTableView* table = g.table();
        CsvFrozenPane* start = g.frozenPane(CsvGrid::Freeze::start);
        CsvFrozenPane* end = g.frozenPane(CsvGrid::Freeze::end);
        for (const int column : { 0, 1, 2, 3, 4, 5 })
            g.freezeColumn(column, CsvGrid::Freeze::start);
        QVERIFY(start->scrollsSideways());
        QVERIFY(start->width() < start->columnsWidth());
        // Its rows stay level with the table's, at the bottom too.
        QCOMPARE(start->viewport()->height(), table->viewport()->height());
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        QCOMPARE(start->verticalScrollBar()->value(), table->verticalScrollBar()->value());
        QCOMPARE(start->visualRect(cell(29, 0)).top(), table->visualRect(cell(29, 6)).top());
        table->verticalScrollBar()->setValue(0);

        // The last frozen column comes into sight in the pane when it is
        // current, and stays there while the table scrolls sideways.
        auto inSight = [&](int column) {
            return start->viewport()->rect().contains(start->visualRect(cell(1, column)));
        };
        QVERIFY(!inSight(5));
        table->setCurrentIndex(cell(1, 5));
        QTRY_VERIFY(editor() && editor()->parentWidget() == start->viewport());
        QVERIFY(inSight(5));
        escapeEditor();
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        QVERIFY(inSight(5));

        // A sideways wheel over the pane scrolls the pane, not the table.
        const int tableSideways = table->horizontalScrollBar()->value();
        for (const int delta : { 480, -480 }) {
            const int before = start->horizontalScrollBar()->value();
            QWheelEvent wheel(QPointF(20, 20), start->viewport()->mapToGlobal(QPointF(20, 20)), {},
                QPoint(delta, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(start->viewport(), &wheel);
            QCOMPARE(start->horizontalScrollBar()->value() < before, delta > 0);
            QCOMPARE(table->horizontalScrollBar()->value(), tableSideways);
        }

        // Frozen at the end too: the end pane keeps its columns in sight
        // rather than being squeezed out by the start pane.
        g.freezeColumn(11, CsvGrid::Freeze::end);
        g.freezeColumn(10, CsvGrid::Freeze::end);
        QVERIFY(!end->isHidden());
        QCOMPARE(end->width(), 2 * 160);
        QVERIFY(!end->scrollsSideways());
        QVERIFY(start->width() + end->width() <= table->viewport()->width() - 80);
        // Narrow: each side gets half the room and scrolls what it cannot show.
        _grid->resize(520, 400);
        QTRY_VERIFY(end->scrollsSideways());
        QVERIFY(start->scrollsSideways());
        QVERIFY(std::abs(start->width() - end->width()) <= 1);
        QVERIFY(end->width() > 0);

        // Unfrozen to what fits: no scroll bar of its own any more.
        for (const int column : { 1, 2, 3, 4, 5, 10, 11 })
            g.freezeColumn(column, CsvGrid::Freeze::none);
        QVERIFY(!start->scrollsSideways());
        QCOMPARE(start->width(), 160);
        QCOMPARE(start->horizontalScrollBar()->value(), 0);
    }

    void aNarrowTableKeepsItsEndColumnsBesideIt()
    {
        CsvGrid& g = grid("a,b,c\n1,2,3\n");
        QTableView* table = g.table();
        g.freezeColumn(0, CsvGrid::Freeze::end);
        CsvFrozenPane* end = g.frozenPane(CsvGrid::Freeze::end);
        // The table's three columns leave room: the pane lies over the last
        // of them, not at the viewport's far edge with a gap before it.
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(end->geometry().left(), table->viewport()->geometry().left() + 2 * 160);
        QCOMPARE(end->indexAt(QPoint(20, 20)).column(), 0);
    }

    void pinnedCellsAreEditedInThePaneAndTheCursorCrossesOver()
    {
        CsvGrid& g = grid(wideCsv());
        QTableView* table = g.table();
        CsvFrozenPane* start = g.frozenPane(CsvGrid::Freeze::start);
        CsvFrozenPane* end = g.frozenPane(CsvGrid::Freeze::end);
        g.freezeColumn(0, CsvGrid::Freeze::start);
        g.freezeColumn(11, CsvGrid::Freeze::end);
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum() / 2);

        // A click on the pinned column opens its editor in the pane.
        QTest::mouseClick(start->viewport(), Qt::LeftButton, {}, start->visualRect(cell(1, 0)).center());
        QTRY_VERIFY(editor());
        QCOMPARE(editor()->parentWidget(), start->viewport());
        QCOMPARE(g.nameBoxText(), QStringLiteral("A2"));
        editor()->selectAll();
        QTest::keyClicks(editor(), "pinned");
        QCOMPARE(_buffer->rowAt(1).cells().at(0), QStringLiteral("pinned"));

        // Escape closes it there; Enter opens it there again.
        QTest::keyClick(editor(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key_Return);
        QTRY_VERIFY(editor() && editor()->parentWidget() == start->viewport());

        // Tab goes on to column B in the table, scrolled clear of the pane.
        QTest::keyClick(editor(), Qt::Key_Tab);
        QTRY_COMPARE(table->currentIndex().column(), 1);
        QTRY_VERIFY(editor() && editor()->parentWidget() == table->viewport());
        QVERIFY(table->columnViewportPosition(1) >= start->width());

        // End goes to the last column, which the end pane shows and edits.
        QTest::keyClick(editor(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTRY_COMPARE(table->currentIndex().column(), 11);
        QTRY_VERIFY(editor() && editor()->parentWidget() == end->viewport());
        // Left from there reaches the scrolling column beside it, in sight.
        QTest::keyClick(editor(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTRY_COMPARE(table->currentIndex().column(), 10);
        QTRY_VERIFY(editor() && editor()->parentWidget() == table->viewport());
        const int x = table->columnViewportPosition(10);
        QVERIFY(x + table->columnWidth(10) <= table->viewport()->width() - end->width());

        // A title click in the pane sorts, and every header shows it.
        g.freezeColumn(1, CsvGrid::Freeze::start);
        _buffer->setCellById(_buffer->rowAt(0).id, 1, "zz");
        QHeaderView* paneHeader = start->horizontalHeader();
        const QPoint title(paneHeader->sectionViewportPosition(1) + 30, CsvLetterHeader::letterBand + 10);
        QTest::mouseClick(paneHeader->viewport(), Qt::LeftButton, {}, title);
        QTRY_VERIFY(g.sortState().has_value());
        QCOMPARE(g.sortState()->first, 1);
        QCOMPARE(g.sortState()->second, Qt::AscendingOrder);
        QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), 1);
        QCOMPARE(cell(4, 1).data().toString(), QStringLiteral("zz"));
    }

    void theFilterRowFiltersItsColumn()
    {
        CsvGrid& g = grid("name,price\nTea,3\nteapot,12\nCake,5\nJam,2\n");
        QTableView* table = g.table();
        auto* header = static_cast<CsvLetterHeader*>(table->horizontalHeader());
        QCOMPARE(header->height(),
            CsvLetterHeader::letterBand + CsvLetterHeader::titleRow + CsvLetterHeader::filterRow);

        // A click on the field opens it; typing filters after a pause.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->filterFieldRect(0).center());
        QTRY_VERIFY(g.filterEditor() && g.filterEditor()->hasFocus());
        QCOMPARE(g.filterEditorColumn(), 0);
        QCOMPARE(g.filterEditor()->geometry(), header->filterFieldRect(0));
        QTest::keyClicks(g.filterEditor(), "TEA");
        QCOMPARE(g.displayModel()->rowCount(), 4);
        QTRY_COMPARE(g.displayModel()->rowCount(), 2);
        QCOMPARE(g.filterRowText(0), QStringLiteral("TEA"));

        // Tab walks on to the next field; Enter goes back to the grid.
        QTest::keyClick(g.filterEditor(), Qt::Key_Tab);
        QCOMPARE(g.filterEditorColumn(), 1);
        QTest::keyClicks(g.filterEditor(), "1");
        QTest::keyClick(g.filterEditor(), Qt::Key_Return);
        QVERIFY(!g.filterEditor());
        QCOMPARE(g.displayModel()->rowCount(), 1);
        QCOMPARE(cell(0, 0).data().toString(), QStringLiteral("teapot"));
        QVERIFY(table->hasFocus());

        // The row edits the value and keeps a kind chosen in the dialog.
        g.setFilter({ 1, CsvColumnFilter::Type::atLeast, "4" });
        QCOMPARE(g.filterRowText(1), QStringLiteral("≥ 4"));
        g.editFilter(1);
        QCOMPARE(g.filterEditor()->text(), QStringLiteral("4"));
        g.filterEditor()->selectAll();
        QTest::keyClicks(g.filterEditor(), "5");
        QTest::keyClick(g.filterEditor(), Qt::Key_Escape);
        QCOMPARE(g.filters().size(), 2);
        QCOMPARE(g.filters().last().type, CsvColumnFilter::Type::atLeast);
        QCOMPARE(g.filters().last().value, QStringLiteral("5"));
        QCOMPARE(g.displayModel()->rowCount(), 1);

        // Emptied, the field drops its condition; none of it is saved.
        g.editFilter(0);
        g.filterEditor()->clear();
        QTest::keyClick(g.filterEditor(), Qt::Key_Return);
        QCOMPARE(g.filters().size(), 1);
        QCOMPARE(g.displayModel()->rowCount(), 2);
        QVERIFY(!_buffer->isDirty());
    }

    void keysOfTheGrid()
    {
        CsvGrid& g = grid("n,m\nb,1\nc,2\na,3\n");
        QTableView* table = g.table();
        table->setCurrentIndex(cell(0, 1));
        QTRY_VERIFY(editor());

        // F4 cycles the current column's sort, also from an open editor.
        QTest::keyClick(editor(), Qt::Key_F4);
        QCOMPARE(g.sortState(), std::make_optional(std::pair { 1, Qt::AscendingOrder }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QCOMPARE(g.sortState(), std::make_optional(std::pair { 1, Qt::DescendingOrder }));
        QCOMPARE(cell(0, 0).data().toString(), QStringLiteral("a"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QVERIFY(!g.sortState());
        QCOMPARE(cell(0, 0).data().toString(), QStringLiteral("b"));
        QVERIFY(!_buffer->isDirty());

        // F3 opens the filter field of the current column.
        table->setCurrentIndex(cell(1, 1));
        QTRY_VERIFY(editor());
        QTest::keyClick(editor(), Qt::Key_F3);
        QTRY_COMPARE(g.filterEditorColumn(), 1);
        QVERIFY(g.filterEditor()->hasFocus());
        QTest::keyClick(g.filterEditor(), Qt::Key_Escape);

        // Alt with Page Down or Page Up moves a page sideways.
        CsvGrid& wide = grid(wideCsv(), { 500, 400 });
        wide.table()->setCurrentIndex(cell(0, 0));
        escapeEditor();
        QTest::keyClick(wide.table(), Qt::Key_PageDown, Qt::AltModifier);
        const int paged = wide.table()->currentIndex().column();
        QVERIFY(paged >= 2 && paged < 11);
        QCOMPARE(wide.table()->currentIndex().row(), 0);
        escapeEditor();
        QTest::keyClick(wide.table(), Qt::Key_PageUp, Qt::AltModifier);
        QCOMPARE(wide.table()->currentIndex().column(), 0);
    }

    void aDraggedRowKeepsTheDisplayAndWritesItsOrder()
    {
        CsvGrid& g = grid("n,m,o\nb,1,x\nc,2,y\na,3,z\n");
        QHeaderView* numbers = g.table()->verticalHeader();
        g.freezeColumn(2, CsvGrid::Freeze::start);
        g.hideColumn(1);
        g.toggleSort(0); // a, b, c
        // The first displayed row (a) is dragged below the second (b).
        numbers->moveSection(0, 1);
        QCOMPARE(_buffer->serialize(), QByteArray("n,m,o\r\nb,1,x\r\na,3,z\r\nc,2,y"));
        QCOMPARE(cell(0, 0).data().toString(), QStringLiteral("b"));
        QCOMPARE(cell(1, 0).data().toString(), QStringLiteral("a"));
        // The numbers stand in line again; the sort gave way to the order.
        for (int r = 0; r < 3; ++r)
            QCOMPARE(numbers->visualIndex(r), r);
        QVERIFY(!g.sortState());
        QCOMPARE(g.pinnedColumns(CsvGrid::Freeze::start), (QList<int> { 2 }));
        QCOMPARE(g.visibleColumns(), (QList<int> { 0, 2 }));

        // With a filter hiding a row, a drag writes nothing and keeps it.
        g.setFilter({ 1, CsvColumnFilter::Type::atMost, "2" });
        QCOMPARE(g.displayModel()->rowCount(), 2);
        const QByteArray saved = _buffer->serialize();
        numbers->moveSection(0, 1);
        QCOMPARE(_buffer->serialize(), saved);
        QCOMPARE(g.filters().size(), 1);
        QCOMPARE(numbers->visualIndex(0), 0);
    }

    void arrowsLeaveACellOnlyAtTheEndsOfItsText()
    {
        CsvGrid& g = grid("a,b,c\nxy,pq,uv\n");
        QTableView* table = g.table();
        table->setCurrentIndex(cell(0, 1));
        QTRY_VERIFY(editor());
        editor()->setCursorPosition(1);
        QTest::keyClick(editor(), Qt::Key_Right);
        QCOMPARE(table->currentIndex().column(), 1);
        QCOMPARE(editor()->cursorPosition(), 2);
        QTest::keyClick(editor(), Qt::Key_Right);
        QTRY_COMPARE(table->currentIndex().column(), 2);
        QTRY_VERIFY(editor() && editor()->text() == QStringLiteral("uv"));
        editor()->setCursorPosition(0);
        QTest::keyClick(editor(), Qt::Key_Left);
        QTRY_COMPARE(table->currentIndex().column(), 1);
        // Shift with an arrow selects text, never leaves.
        QTRY_VERIFY(editor());
        editor()->setCursorPosition(0);
        QTest::keyClick(editor(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(table->currentIndex().column(), 1);
        QVERIFY(!_buffer->isDirty());
    }

    void aRestingPointerShowsTheWholeValue()
    {
        QWidget window;
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString longValue = QStringLiteral("A long note ") + QString(200, QLatin1Char('x'));
        _buffer.reset(CsvBuffer::fromBytes("a,b\nshort," + longValue.toUtf8() + "\n" + "c,d\n"));
        auto* g = new CsvGrid(_buffer.get(), &window);
        g->setGeometry(0, 0, 900, 600);
        g->show();
        QTableView* table = g->table();
        auto bubble = [&]() -> QLabel* {
            for (QLabel* label : window.findChildren<QLabel*>(QStringLiteral("KitTooltipBubble")))
                if (label->isVisible())
                    return label;
            return nullptr;
        };
        const QRect target = table->visualRect(g->displayModel()->index(1, 1));
        QTest::mouseMove(table->viewport(), target.center());
        QTest::qWait(150); // well inside the rest before the bubble: none yet
        QVERIFY(!bubble());
        QTRY_VERIFY(bubble());
        QCOMPARE(bubble()->text(), QStringLiteral("d"));
        // On a cell of the first row, well below the window's top: above it.
        const QRect first = table->visualRect(g->displayModel()->index(0, 1));
        QTest::mouseMove(table->viewport(), first.center());
        QTRY_VERIFY(bubble() && bubble()->text() == longValue);
        const QPoint cellTop = table->viewport()->mapTo(&window, first.topLeft());
        QVERIFY(bubble()->geometry().bottom() < cellTop.y());
        QVERIFY(bubble()->geometry().right() < window.width());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, first.center());
        QVERIFY(!bubble());
    }

    void theFirstOfEveryTwoRowsIsStriped()
    {
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            CsvGrid& g = grid("a,b\n,\n,\n,\n");
            QTableView* table = g.table();
            const QImage image = table->viewport()->grab().toImage();
            const QPalette palette = table->palette();
            auto at = [&](int row) { return image.pixel(table->visualRect(cell(row, 1)).center()); };
            QCOMPARE(at(0), palette.color(QPalette::AlternateBase).rgb());
            QCOMPARE(at(1), palette.color(QPalette::Base).rgb());
            QCOMPARE(at(2), palette.color(QPalette::AlternateBase).rgb());
            QVERIFY(at(0) != at(1));
        }
    }

    void pastingOverASelectedRange_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QPoint>("from"); // column, row of the current cell
        QTest::addColumn<QPoint>("to"); // the selection's other end; = from for none
        QTest::addColumn<QStringList>("table");
        // A 4-row, 3-column table of dots.
        QTest::newRow("one cell, no range")
            << "x" << QPoint(1, 1) << QPoint(1, 1) << QStringList { "...", ".x.", "...", "..." };
        QTest::newRow("one value fills the range")
            << "x" << QPoint(0, 1) << QPoint(1, 2) << QStringList { "...", "xx.", "xx.", "..." };
        QTest::newRow("a block repeats down the range")
            << "p\tq\nr\ts" << QPoint(0, 0) << QPoint(1, 3) << QStringList { "pq.", "rs.", "pq.", "rs." };
        QTest::newRow("a block larger than the range is written whole")
            << "p\tq\nr\ts" << QPoint(1, 1) << QPoint(1, 1) << QStringList { "...", ".pq", ".rs", "..." };
        QTest::newRow("the range from its top left, whichever end is current")
            << "x" << QPoint(2, 3) << QPoint(1, 2) << QStringList { "...", "...", ".xx", ".xx" };
        QTest::newRow("never past the last row or column")
            << "p\tq\tr\ns\tt\tu" << QPoint(2, 3) << QPoint(2, 3)
            << QStringList { "...", "...", "...", "..p" };
    }

    void pastingOverASelectedRange()
    {
        QFETCH(QString, clip);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QStringList, table);
        CsvGrid& g = grid("a,b,c\n.,.,.\n.,.,.\n.,.,.\n.,.,.\n");
        g.table()->setCurrentIndex(cell(from.y(), from.x()));
        escapeEditor();
        g.table()->selectionModel()->select(QItemSelection(cell(from.y(), from.x()), cell(to.y(), to.x())),
            QItemSelectionModel::ClearAndSelect);
        g.pasteText(clip);
        QStringList rows;
        for (int r = 0; r < _buffer->rowCount(); ++r)
            rows << _buffer->rowAt(r).cells().join(QString());
        QCOMPARE(rows, table);
    }

    void theFilterDialogUsesTheKitsControls()
    {
        QWidget window;
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OverlayHost::install(&window);
        _buffer.reset(CsvBuffer::fromBytes("name,price\nTea,3\nteapot,12\nCake,5\n"));
        auto* g = new CsvGrid(_buffer.get(), &window);
        g->resize(1000, 600);
        g->show();
        g->runGridColumnAction(CsvGrid::GridColumnAction::setFilter, 1);
        ElegantSelect* column = nullptr;
        QTRY_VERIFY((column = window.findChild<ElegantSelect*>(QStringLiteral("filterColumn"))));
        auto* type = window.findChild<ElegantSelect*>(QStringLiteral("filterType"));
        auto* value = window.findChild<ElegantTextField*>(QStringLiteral("filterValue"));
        QVERIFY(type && value);
        QVERIFY(column->shownLabel().endsWith(QStringLiteral("price")));
        QCOMPARE(type->shownLabel(), QStringLiteral("Contains"));
        const QList<ElegantSelectOption> kinds = type->options();
        QCOMPARE(kinds.at(4).label, QStringLiteral("Greater than"));
        type->choose(kinds.at(4).value);
        QCOMPARE(type->shownLabel(), QStringLiteral("Greater than"));
        value->setText(QStringLiteral("4"));
        QTRY_VERIFY(value->isEditorFocused());
        QTest::keyClick(value->editor(), Qt::Key_Return);
        QTRY_COMPARE(g->filters().size(), 1);
        QCOMPARE(g->filters().first().type, CsvColumnFilter::Type::greaterThan);
        QCOMPARE(g->filters().first().column, 1);
        QCOMPARE(g->displayModel()->rowCount(), 2); // teapot 12, Cake 5
        QCOMPARE(g->filterRowText(1), QStringLiteral("> 4"));
    }

    void looks_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light, wide") << false << QSize(1280, 640);
        QTest::newRow("dark, wide") << true << QSize(1280, 640);
        QTest::newRow("light, narrow") << false << QSize(560, 600);
        QTest::newRow("dark, narrow") << true << QSize(560, 600);
    }

    void looks()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        ThemeController::instance().setDark(dark, false);
        CsvGrid& g = grid(wideCsv(12), size);
        g.freezeColumn(0, CsvGrid::Freeze::start);
        g.freezeColumn(11, CsvGrid::Freeze::end);
        g.setFilter({ 4, CsvColumnFilter::Type::contains, "e" });
        g.setFilter({ 11, CsvColumnFilter::Type::atLeast, "l1" });
        g.table()->horizontalScrollBar()->setValue(g.table()->horizontalScrollBar()->maximum() / 2);
        g.table()->setCurrentIndex(cell(1, 4));
        QTRY_VERIFY(editor());
        g.editFilter(4);
        QTest::keyClicks(g.filterEditor(), "1");

        // The seam beside the start pane is drawn over the scrolled cells.
        CsvFrozenPane* start = g.frozenPane(CsvGrid::Freeze::start);
        const QPoint seam = start->mapTo(&g, QPoint(start->width(), start->height() - 10));
        const QColor canvas = AppTheme::documentCanvas(&g);
        QImage image;
        QTRY_VERIFY((image = g.grab().toImage()).pixelColor(seam) != canvas);
        if (const QByteArray folder = qgetenv("VESK_GRID_SHOTS"); !folder.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(folder));
            image.save(
                QDir(QString::fromLocal8Bit(folder))
                    .filePath(QStringLiteral("csv_grid_%1_%2.png")
                                  .arg(dark ? "dark" : "light", size.width() > 800 ? "wide" : "narrow")));
        }
    }
};

VESK_TEST_MAIN(TstCsvGridDisplay)
#include "tst_csv_grid_display.moc"
