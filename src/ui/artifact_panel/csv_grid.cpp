#include "ui/artifact_panel/csv_grid.h"

#include "data/artifacts/csv_buffer.h"
#include "ui/artifact_panel/csv_frozen_pane.h"
#include "ui/artifact_panel/csv_grid_commands.h"
#include "ui/artifact_panel/csv_grid_dialogs.h"
#include "ui/artifact_panel/csv_grid_filter_row.h"
#include "ui/artifact_panel/csv_grid_headers.h"
#include "ui/artifact_panel/csv_grid_toolbar.h"
#include "ui/artifact_panel/csv_grid_view.h"
#include "ui/artifact_panel/grid_config.h"
#include "ui/artifact_panel/panel_glyphs.h"
#include "ui/artifact_panel/panel_text_rules.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMenuWidth = 220;

} // namespace

// ---- The grid -------------------------------------------------------------

CsvGrid::CsvGrid(CsvBuffer* buffer, QWidget* parent)
    : QWidget(parent)
    , _buffer(buffer)
    , _model(new CsvTableModel(buffer, this))
    , _display(new CsvDisplayModel(this))
    , _view(new CsvGridView(this))
    , _toolbar(new CsvGridToolbar(this))
    , _commands(std::make_unique<CsvGridCommands>(_model, _display))
{
    _view->grid = this;
    _display->setSourceModel(_model);
    _display->setSortRole(Qt::DisplayRole);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(_toolbar);
    connect(_toolbar, &CsvGridToolbar::insertRowRequested, this, [this] { insertRowFromToolbar(); });
    connect(_toolbar, &CsvGridToolbar::duplicateRowRequested, this, [this] { duplicateCurrentRow(); });
    connect(_toolbar, &CsvGridToolbar::deleteRowsRequested, this, [this] { deleteSelectedRows(); });
    connect(_toolbar, &CsvGridToolbar::insertColumnRequested, this, [this] { insertColumnFromToolbar(); });
    connect(_toolbar, &CsvGridToolbar::renameColumnRequested, this, [this] { renameColumnFromToolbar(); });
    connect(_toolbar, &CsvGridToolbar::moveColumnRequested, this,
        [this](int step) { moveColumnFromToolbar(step); });
    connect(_toolbar, &CsvGridToolbar::deleteColumnRequested, this, [this] { deleteColumnFromToolbar(); });
    // Column commands rebuild the grid.
    _commands->setReshape([this] { rebuildGrid(); });
    _filterRow = new CsvGridFilterRow(
        _view, _display, [this](int column) { return filterHost(column); },
        [this](const CsvColumnFilter& filter) { setFilter(filter); }, this);

    auto* letters = makeHeader(_view);
    _view->setHorizontalHeader(letters);
    auto* numbers = new CsvRowNumberHeader(_view);
    numbers->onMenu = [this](int logical, QPoint global) {
        const QModelIndex index = _display->index(logical, 0);
        if (index.isValid())
            showRowMenu(index.data(CsvTableModel::RowIdRole).toInt(), global);
    };
    _view->setVerticalHeader(numbers);
    applyAiryGridConfig(_view, true);
    _view->setModel(_display);
    auto* cells = new CsvCellDelegate(_view, buffer);
    cells->covered = [this](int column) { return _view->pinned && _view->pinned(column); };
    _view->setItemDelegate(cells);
    _view->setSortingEnabled(false);
    _view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    _view->setSelectionBehavior(QAbstractItemView::SelectItems);
    _view->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
        | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    _view->setContextMenuPolicy(Qt::CustomContextMenu);
    _view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    // The frozen panes over the two edges of the table.
    for (CsvFrozenPane::Side side : { CsvFrozenPane::Side::start, CsvFrozenPane::Side::end }) {
        auto* pane = new CsvFrozenPane(_view, side, makeHeader(nullptr));
        pane->setItemDelegate(new CsvCellDelegate(_view, buffer));
        installCellHoverTooltips(pane);
        pane->moveCursorVia = [this](CsvFrozenPane::Navigation action, Qt::KeyboardModifiers modifiers) {
            return _view->navigate(action, modifiers);
        };
        pane->gridKeys = [this, pane](QKeyEvent* event) { return _view->handleGridKeys(pane, event); };
        connect(pane, &QWidget::customContextMenuRequested, this, [this, pane](const QPoint& pos) {
            const QModelIndex index = pane->indexAt(pos);
            if (index.isValid())
                showRowMenu(index.data(CsvTableModel::RowIdRole).toInt(), pane->viewport()->mapToGlobal(pos));
        });
        // A width dragged in the pane is the table's width too.
        connect(pane->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this, pane](int logical, int, int size) {
                if (pane->showsColumn(logical))
                    _view->horizontalHeader()->resizeSection(logical, size);
            });
        (side == CsvFrozenPane::Side::start ? _startPane : _endPane) = pane;
    }
    _dragSelection
        = std::make_unique<CsvGridDragSelection>(_view, QList<CsvFrozenPane*> { _startPane, _endPane });
    _view->pinned
        = [this](int logical) { return _startPane->showsColumn(logical) || _endPane->showsColumn(logical); };
    _view->pinnedInsets = [this] {
        return std::pair { _startPane->isHidden() ? 0 : _startPane->width(),
            _endPane->isHidden() ? 0 : _endPane->width() };
    };
    // The row-number column's title, in the corner above the numbers.
    auto* corner = new QLabel(QStringLiteral("#"), _view);
    corner->setAlignment(Qt::AlignCenter);
    corner->setAttribute(Qt::WA_TransparentForMouseEvents);
    _view->geometriesUpdated = [this, corner] {
        placeFrozenPanes();
        const QRect numbers = _view->verticalHeader()->geometry();
        corner->setGeometry(numbers.left(),
            _view->horizontalHeader()->geometry().top() + CsvLetterHeader::letterBand, numbers.width(),
            CsvLetterHeader::titleRow);
        corner->raise();
    };
    connect(letters, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        for (CsvFrozenPane* pane : { _startPane, _endPane }) {
            if (pane->showsColumn(logical))
                pane->horizontalHeader()->resizeSection(logical, size);
        }
        placeFrozenPanes();
        _filterRow->place();
    });
    connect(_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        placeFrozenPanes();
        _filterRow->place();
    });

    followTheme(this, [this, corner] {
        QFont title = font();
        title.setWeight(QFont::DemiBold);
        corner->setFont(title);
        QPalette cornerPalette = corner->palette();
        cornerPalette.setColor(QPalette::WindowText, AppTheme::txtSecondary(this));
        corner->setPalette(cornerPalette);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, AppTheme::documentCanvas(this));
        setPalette(palette);
        applyAiryGridConfig(_view, true);
        for (CsvFrozenPane* pane : { _startPane, _endPane })
            applyAiryGridConfig(pane, true);
        _filterRow->style();
    });
    connect(_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = _view->indexAt(pos);
        if (index.isValid())
            showRowMenu(index.data(CsvTableModel::RowIdRole).toInt(), _view->viewport()->mapToGlobal(pos));
    });
    // A dragged row number: the display order with the move goes into the
    // buffer, and the numbers go back in line with the rows they show.
    auto restoring = std::make_shared<bool>(false);
    connect(numbers, &QHeaderView::sectionMoved, this, [this, numbers, restoring](int, int from, int to) {
        if (*restoring)
            return;
        QList<int> ids;
        ids.reserve(numbers->count());
        for (int visual = 0; visual < numbers->count(); ++visual)
            ids << _display->index(numbers->logicalIndex(visual), 0).data(CsvTableModel::RowIdRole).toInt();
        *restoring = true;
        numbers->moveSection(to, from);
        *restoring = false;
        applyDisplayOrder(ids);
    });
    connect(_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateNameBox(); });

    // F3 puts the focus into the current column's filter; F4 toggles the
    // current column's sort. Both also while a cell editor is open.
    auto* focusFilter = new QShortcut(QKeySequence(Qt::Key_F3), this);
    focusFilter->setContext(Qt::WidgetWithChildrenShortcut);
    connect(focusFilter, &QShortcut::activated, this, [this] { focusFilterRow(); });
    auto* sortCurrent = new QShortcut(QKeySequence(Qt::Key_F4), this);
    sortCurrent->setContext(Qt::WidgetWithChildrenShortcut);
    connect(sortCurrent, &QShortcut::activated, this, [this] {
        if (const std::optional<int> current = currentColumn())
            toggleSort(*current);
    });
    column->addWidget(_view, 1);
    updateNameBox();
}

CsvLetterHeader* CsvGrid::makeHeader(QWidget* parent)
{
    auto* header = new CsvLetterHeader(parent);
    header->onMenu = [this](int logical, QPoint global) { showColumnMenu(logical, global); };
    header->onGridMenu = [this](int logical, QPoint global) { showGridColumnMenu(logical, global); };
    header->onFilterClicked = [this](int logical) { editFilter(logical); };
    header->isFrozen = [this](int logical) { return frozenSide(logical) != Freeze::none; };
    header->isFiltered = [this](int logical) { return _display->isColumnFiltered(logical); };
    header->filterText = [this](int logical) { return filterRowText(logical); };
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) { toggleSort(logical); });
    return header;
}

QList<QHeaderView*> CsvGrid::columnHeaders() const
{
    return { _view->horizontalHeader(), _startPane->horizontalHeader(), _endPane->horizontalHeader() };
}

void CsvGrid::toggleSort(int column)
{
    // Ascending, then descending, then the table's own order again.
    if (column < 0 || column >= _model->columnCount())
        return;
    if (_sortColumn == column && _sortOrder == Qt::DescendingOrder)
        setSort(-1, Qt::AscendingOrder);
    else
        setSort(column, _sortColumn == column ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void CsvGrid::setSort(int column, Qt::SortOrder order)
{
    _sortColumn = column;
    _sortOrder = order;
    for (QHeaderView* header : columnHeaders()) {
        header->setSortIndicator(column, order);
        header->viewport()->update();
    }
    _display->sort(column, order);
}

std::optional<std::pair<int, Qt::SortOrder>> CsvGrid::sortState() const
{
    if (_sortColumn < 0)
        return std::nullopt;
    return std::pair { _sortColumn, _sortOrder };
}

void CsvGrid::placeFrozenPanes()
{
    // However much is frozen, a column's worth of the scrolling columns
    // stays in sight. When both sides want more than that room, each keeps
    // at least half of it; a pane narrower than its columns scrolls them.
    const int room
        = std::max(0, _view->viewport()->width() - _view->horizontalHeader()->minimumSectionSize());
    const int startWants = _startPane->columns().isEmpty() ? 0 : _startPane->columnsWidth();
    const int endWants = _endPane->columns().isEmpty() ? 0 : _endPane->columnsWidth();
    const int startRoom = std::min(startWants, std::max(room / 2, room - endWants));
    _startPane->place(startRoom);
    _endPane->place(room - startRoom);
}

void CsvGrid::syncFrozenPanes()
{
    QHeaderView* header = _view->horizontalHeader();
    auto shown = [header](const QList<int>& columns) {
        QList<int> out;
        for (const int logical : columns) {
            if (logical < header->count() && !header->isSectionHidden(logical))
                out << logical;
        }
        return out;
    };
    _startPane->setColumns(shown(_frozenStart));
    _endPane->setColumns(shown(_frozenEnd));
    placeFrozenPanes();
    for (QHeaderView* h : columnHeaders())
        h->viewport()->update();
    if (_view->currentIndex().isValid())
        _view->scrollTo(_view->currentIndex());
}

QList<int> CsvGrid::pinnedColumns(Freeze side) const
{
    if (side == Freeze::none)
        return {};
    return (side == Freeze::start ? _startPane : _endPane)->columns();
}

CsvGrid::~CsvGrid()
{
    // The view and the filter editor are children: they are laid out once
    // more and lose focus as they go, after this part; and the drag
    // selection watching the views' viewports goes before them.
    _view->geometriesUpdated = nullptr;
    _filterRow->detach();
    _dragSelection.reset();
    if (_menuAnchor)
        _menuAnchor->deleteLater();
}

CsvBuffer* CsvGrid::buffer() const
{
    return _buffer;
}

QTableView* CsvGrid::table() const
{
    return _view;
}

void CsvGrid::setNameAsker(
    std::function<void(const QString&, std::function<void(std::optional<QString>)>)> ask)
{
    _askName = std::move(ask);
}

QString CsvGrid::cellRef() const
{
    const QModelIndex current = _view->currentIndex();
    if (!current.isValid())
        return {};
    return panel_text::columnLetter(current.column()) + QString::number(current.row() + 1);
}

QString CsvGrid::nameBoxText() const
{
    return _toolbar->nameBoxText();
}

void CsvGrid::updateNameBox()
{
    _toolbar->setCellRef(cellRef());
}

std::optional<int> CsvGrid::currentColumn() const
{
    const QModelIndex current = _view->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return current.column();
}

std::optional<int> CsvGrid::currentRowId() const
{
    const QModelIndex current = _view->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return current.data(CsvTableModel::RowIdRole).toInt();
}

QList<int> CsvGrid::selectedRowIds() const
{
    return _commands->rowIds(_view->currentIndex(), _view->selectionModel()->selection());
}

void CsvGrid::rebuildGrid()
{
    if (_view->isEditing())
        _view->closePersistentEditor(_view->currentIndex());
    if (QWidget* editor = _view->indexWidget(_view->currentIndex()))
        editor->hide();
    if (_menuAnchor)
        _menuAnchor->deleteLater();
    // A new grid: current cell, selection, sorting, filters, hidden and
    // frozen columns and widths start afresh.
    _filterRow->close(false);
    resetDisplayState();
    setSort(-1, Qt::AscendingOrder);
    _model->resetFromBuffer();
    for (int c = 0; c < _model->columnCount(); ++c)
        _view->horizontalHeader()->resizeSection(c, _view->horizontalHeader()->defaultSectionSize());
    _view->setCurrentIndex({});
    syncFrozenPanes();
    ++_gridEpoch;
    updateNameBox();
}

void CsvGrid::applyDisplayOrder(const QList<int>& displayIds)
{
    // An order without every row (a filtered display) is not the table's:
    // nothing changes.
    if (!_buffer || displayIds.size() != _buffer->rowCount())
        return;
    // Rows move without a rebuild: frozen, hidden and filtered columns and
    // widths stay; the sort is now the buffer's own order.
    _view->setCurrentIndex({});
    _view->selectionModel()->clearSelection();
    _commands->applyRowOrder(displayIds);
    setSort(-1, Qt::AscendingOrder);
    updateNameBox();
}

// ---- Commands --------------------------------------------------------------

void CsvGrid::renameColumnAt(int column)
{
    if (!_buffer || column < 0 || column >= _buffer->columnCount())
        return;
    QPointer<CsvGrid> self(this);
    auto done = [self, column](std::optional<QString> name) {
        if (self && name)
            self->_commands->renameColumn(column, *name);
    };
    if (_askName) {
        _askName(_buffer->headers().at(column), done);
        return;
    }
    askCsvColumnName(this, _buffer->headers().at(column), done);
}

void CsvGrid::runColumnAction(ColumnAction action, int column)
{
    if (!_buffer)
        return;
    switch (action) {
    case ColumnAction::insertLeft:
        _commands->insertColumn(column);
        break;
    case ColumnAction::insertRight:
        _commands->insertColumn(column + 1);
        break;
    case ColumnAction::moveLeft:
        _commands->moveColumn(column, -1);
        break;
    case ColumnAction::moveRight:
        _commands->moveColumn(column, 1);
        break;
    case ColumnAction::rename:
        renameColumnAt(column);
        break;
    case ColumnAction::copy:
        _commands->copyColumn(column);
        break;
    case ColumnAction::pasteBefore:
        _commands->pasteColumn(column, false);
        break;
    case ColumnAction::pasteAfter:
        _commands->pasteColumn(column, true);
        break;
    case ColumnAction::remove:
        _commands->deleteColumn(column);
        break;
    }
}

void CsvGrid::insertColumnFromToolbar()
{
    if (!_buffer)
        return;
    const std::optional<int> current = currentColumn();
    _commands->insertColumn(current ? *current + 1 : _buffer->columnCount());
}

void CsvGrid::renameColumnFromToolbar()
{
    if (const std::optional<int> current = currentColumn())
        renameColumnAt(*current);
}

void CsvGrid::moveColumnFromToolbar(int step)
{
    if (const std::optional<int> current = currentColumn())
        _commands->moveColumn(*current, step);
}

void CsvGrid::deleteColumnFromToolbar()
{
    if (const std::optional<int> current = currentColumn())
        runColumnAction(ColumnAction::remove, *current);
}

void CsvGrid::runRowAction(RowAction action, int rowId)
{
    if (!_buffer || _buffer->indexOfRowId(rowId) < 0)
        return;
    switch (action) {
    case RowAction::insertAbove:
        _commands->insertRow(rowId, false);
        break;
    case RowAction::insertBelow:
        _commands->insertRow(rowId, true);
        break;
    case RowAction::duplicate:
        _commands->duplicateRow(rowId);
        break;
    case RowAction::copy:
        _commands->copyRow(rowId);
        break;
    case RowAction::pasteAbove:
        _commands->pasteRow(rowId, false);
        break;
    case RowAction::pasteBelow:
        _commands->pasteRow(rowId, true);
        break;
    case RowAction::remove: {
        const QList<int> selected = selectedRowIds();
        deleteRows(selected.contains(rowId) ? selected : QList<int> { rowId });
        break;
    }
    }
}

void CsvGrid::insertRowFromToolbar()
{
    if (!_buffer)
        return;
    if (const std::optional<int> id = currentRowId()) {
        _commands->insertRow(*id, true);
        return;
    }
    _commands->appendRow();
}

void CsvGrid::duplicateCurrentRow()
{
    if (const std::optional<int> id = currentRowId())
        _commands->duplicateRow(*id);
}

void CsvGrid::deleteSelectedRows()
{
    deleteRows(selectedRowIds());
}

void CsvGrid::deleteRows(const QList<int>& ids)
{
    if (!_buffer || ids.isEmpty())
        return;
    if (_view->isEditing())
        _view->setCurrentIndex({});
    _commands->deleteRows(ids);
    updateNameBox();
}

// ---- Clipboard -------------------------------------------------------------

QString CsvGrid::copySelection() const
{
    return _commands->copyText(
        _view->currentIndex(), _view->selectionModel()->selection(), _view->shownColumns());
}

void CsvGrid::pasteText(const QString& text)
{
    _commands->paste(
        text, _view->currentIndex(), _view->selectionModel()->selection(), _view->shownColumns());
}

// ---- Menus ---------------------------------------------------------------

QList<std::pair<QString, bool>> CsvGrid::columnMenuEntries() const
{
    const bool paste = _commands->hasCopiedColumn();
    return { { QStringLiteral("Insert column left"), true }, { QStringLiteral("Insert column right"), true },
        { QStringLiteral("Move column left"), true }, { QStringLiteral("Move column right"), true },
        { QStringLiteral("Rename column"), true }, { QStringLiteral("Copy column"), true },
        { QStringLiteral("Paste column before"), paste }, { QStringLiteral("Paste column after"), paste },
        { QStringLiteral("Delete column"), true } };
}

QList<std::pair<QString, bool>> CsvGrid::rowMenuEntries() const
{
    const bool paste = _commands->hasCopiedRow();
    return { { QStringLiteral("Insert row above"), true }, { QStringLiteral("Insert row below"), true },
        { QStringLiteral("Duplicate row"), true }, { QStringLiteral("Copy row"), true },
        { QStringLiteral("Paste row above"), paste }, { QStringLiteral("Paste row below"), paste },
        { QStringLiteral("Delete row(s)"), true } };
}

void CsvGrid::openMenu(const QList<std::pair<QString, bool>>& entries, const QList<int>& destructive,
    const QPoint& globalPos, std::function<void(int)> chosen, const QList<KitIcon>& icons)
{
    if (_menuAnchor)
        _menuAnchor->deleteLater();
    QWidget* top = window();
    const QPoint local = top->mapFromGlobal(globalPos);
    const QPoint origin = panel_text::contextMenuOrigin(local, top->size(), kMenuWidth, int(entries.size()));
    auto* anchor = new QWidget(top);
    anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    anchor->setGeometry(origin.x(), origin.y() - 1, 1, 1);
    anchor->show();
    _menuAnchor = anchor;
    QList<ElegantPopupItem<int>> items;
    for (int i = 0; i < entries.size(); ++i) {
        ElegantPopupItem<int> item;
        item.value = i;
        item.label = entries.at(i).first;
        item.enabled = entries.at(i).second;
        item.destructive = destructive.contains(i);
        item.icon = i < icons.size() ? icons.at(i) : KitIcon::none;
        items << item;
    }
    ElegantPopupOptions options;
    options.menuWidth = kMenuWidth;
    options.align = PopupAlign::start;
    QPointer<QWidget> anchorGuard(anchor);
    showElegantPopup<int>(
        anchor, items,
        [chosen, anchorGuard](const int& index) {
            if (anchorGuard)
                anchorGuard->deleteLater();
            chosen(index);
        },
        options);
}

void CsvGrid::showColumnMenu(int column, const QPoint& globalPos)
{
    QPointer<CsvGrid> self(this);
    openMenu(columnMenuEntries(), { 8 }, globalPos,
        [self, column](int index) {
            if (self)
                self->runColumnAction(static_cast<ColumnAction>(index), column);
        },
        { PanelGlyphs::columnInsert, PanelGlyphs::columnInsert, PanelGlyphs::moveLeft, PanelGlyphs::moveRight,
            PanelGlyphs::rename, KitIcon::copy, PanelGlyphs::paste, PanelGlyphs::paste, KitIcon::trash });
}

void CsvGrid::showRowMenu(int rowId, const QPoint& globalPos)
{
    QPointer<CsvGrid> self(this);
    openMenu(rowMenuEntries(), { 6 }, globalPos,
        [self, rowId](int index) {
            if (self)
                self->runRowAction(static_cast<RowAction>(index), rowId);
        },
        { PanelGlyphs::rowInsert, PanelGlyphs::rowInsert, PanelGlyphs::duplicate, KitIcon::copy,
            PanelGlyphs::paste, PanelGlyphs::paste, KitIcon::trash });
}

// ---- The grid's own column menu (display only) ---------------------------

void CsvGrid::resetDisplayState()
{
    _frozenStart.clear();
    _frozenEnd.clear();
    _display->setFilters({});
    QHeaderView* header = _view->horizontalHeader();
    for (int logical = 0; logical < header->count(); ++logical) {
        header->setSectionHidden(logical, false);
        header->moveSection(header->visualIndex(logical), logical);
    }
    syncFrozenPanes();
}

CsvGrid::Freeze CsvGrid::frozenSide(int column) const
{
    if (_frozenStart.contains(column))
        return Freeze::start;
    if (_frozenEnd.contains(column))
        return Freeze::end;
    return Freeze::none;
}

void CsvGrid::placeFrozenColumns()
{
    // Unfrozen columns keep their table order between the two frozen groups.
    QHeaderView* header = _view->horizontalHeader();
    QList<int> order = _frozenStart;
    for (int logical = 0; logical < header->count(); ++logical) {
        if (!_frozenStart.contains(logical) && !_frozenEnd.contains(logical))
            order << logical;
    }
    order << _frozenEnd;
    for (int visual = 0; visual < order.size(); ++visual)
        header->moveSection(header->visualIndex(order.at(visual)), visual);
    _filterRow->close(false);
    syncFrozenPanes();
}

void CsvGrid::freezeColumn(int column, Freeze side)
{
    if (column < 0 || column >= _model->columnCount())
        return;
    _frozenStart.removeAll(column);
    _frozenEnd.removeAll(column);
    if (side == Freeze::start)
        _frozenStart << column;
    else if (side == Freeze::end)
        _frozenEnd << column;
    placeFrozenColumns();
}

void CsvGrid::autoFitColumn(int column)
{
    if (column < 0 || column >= _model->columnCount())
        return;
    QHeaderView* header = _view->horizontalHeader();
    _view->resizeColumnToContents(column);
    header->resizeSection(column, std::max(header->sectionSize(column), header->minimumSectionSize()));
}

QList<int> CsvGrid::visibleColumns() const
{
    QList<int> columns;
    for (int c = 0; c < _model->columnCount(); ++c) {
        if (!_view->horizontalHeader()->isSectionHidden(c))
            columns << c;
    }
    return columns;
}

void CsvGrid::hideColumn(int column)
{
    QList<int> columns = visibleColumns();
    if (!columns.contains(column) || columns.size() < 2)
        return;
    columns.removeAll(column);
    setVisibleColumns(columns);
}

void CsvGrid::setVisibleColumns(const QList<int>& columns)
{
    const int count = _model->columnCount();
    const bool any
        = std::any_of(columns.begin(), columns.end(), [count](int c) { return c >= 0 && c < count; });
    if (!any)
        return;
    QHeaderView* header = _view->horizontalHeader();
    const QModelIndex current = _view->currentIndex();
    if (current.isValid() && !columns.contains(current.column())) {
        // The current cell leaves with its column; an open editor commits first.
        _view->setCurrentIndex({});
    }
    _filterRow->close(false);
    for (int c = 0; c < count; ++c)
        header->setSectionHidden(c, !columns.contains(c));
    syncFrozenPanes();
    updateNameBox();
}

QList<CsvColumnFilter> CsvGrid::filters() const
{
    return _display->filters();
}

void CsvGrid::setFilter(const CsvColumnFilter& filter)
{
    if (filter.column >= _model->columnCount())
        return;
    QList<CsvColumnFilter> filters = _display->filters();
    filters.erase(std::remove_if(filters.begin(), filters.end(),
                      [&](const CsvColumnFilter& f) { return f.column == filter.column; }),
        filters.end());
    if (!filter.value.isEmpty())
        filters << filter;
    _view->setCurrentIndex({});
    _display->setFilters(filters);
    refreshColumnHeaders();
    updateNameBox();
}

void CsvGrid::resetFilter()
{
    if (_display->filters().isEmpty())
        return;
    _display->setFilters({});
    if (QLineEdit* editor = _filterRow->editor())
        editor->clear();
    refreshColumnHeaders();
    updateNameBox();
}

QList<std::pair<CsvGrid::GridColumnAction, QString>> CsvGrid::gridColumnMenuEntries(int column) const
{
    QList<std::pair<GridColumnAction, QString>> entries;
    if (frozenSide(column) != Freeze::none) {
        entries.append({ GridColumnAction::unfreeze, QStringLiteral("Unfreeze") });
    } else {
        entries.append({ GridColumnAction::freezeStart, QStringLiteral("Freeze to start") });
        entries.append({ GridColumnAction::freezeEnd, QStringLiteral("Freeze to end") });
    }
    entries.append({ GridColumnAction::autoFit, QStringLiteral("Auto fit") });
    entries.append({ GridColumnAction::hide, QStringLiteral("Hide column") });
    entries.append({ GridColumnAction::setColumns, QStringLiteral("Set columns") });
    entries.append({ GridColumnAction::setFilter, QStringLiteral("Set filter") });
    if (!_display->filters().isEmpty())
        entries.append({ GridColumnAction::resetFilter, QStringLiteral("Reset filter") });
    return entries;
}

void CsvGrid::runGridColumnAction(GridColumnAction action, int column)
{
    if (column < 0 || column >= _model->columnCount())
        return;
    switch (action) {
    case GridColumnAction::freezeStart:
        freezeColumn(column, Freeze::start);
        break;
    case GridColumnAction::freezeEnd:
        freezeColumn(column, Freeze::end);
        break;
    case GridColumnAction::unfreeze:
        freezeColumn(column, Freeze::none);
        break;
    case GridColumnAction::autoFit:
        autoFitColumn(column);
        break;
    case GridColumnAction::hide:
        hideColumn(column);
        break;
    case GridColumnAction::setColumns:
        askVisibleColumns();
        break;
    case GridColumnAction::setFilter:
        askFilter(column);
        break;
    case GridColumnAction::resetFilter:
        resetFilter();
        break;
    }
}

void CsvGrid::showGridColumnMenu(int column, const QPoint& globalPos)
{
    const QList<std::pair<GridColumnAction, QString>> entries = gridColumnMenuEntries(column);
    QList<std::pair<QString, bool>> labels;
    for (const auto& entry : entries)
        labels.append({ entry.second, true });
    QPointer<CsvGrid> self(this);
    openMenu(labels, {}, globalPos, [self, entries, column](int index) {
        if (self && index >= 0 && index < entries.size())
            self->runGridColumnAction(entries.at(index).first, column);
    });
}

void CsvGrid::askFilter(int column)
{
    if (!_buffer)
        return;
    _filterRow->close(false);
    CsvColumnFilter current { column, CsvColumnFilter::Type::contains, {} };
    for (const CsvColumnFilter& existing : _display->filters()) {
        if (existing.column == column)
            current = existing;
    }
    QPointer<CsvGrid> self(this);
    askCsvFilter(this, _buffer->headers(), current, [self](const CsvColumnFilter& filter) {
        if (self)
            self->setFilter(filter);
    });
}

void CsvGrid::askVisibleColumns()
{
    if (!_buffer)
        return;
    QPointer<CsvGrid> self(this);
    askCsvVisibleColumns(this, _buffer->headers(), visibleColumns(), [self](const QList<int>& columns) {
        // With nothing ticked the columns stay as they were.
        if (self)
            self->setVisibleColumns(columns);
    });
}

// ---- The filter row ------------------------------------------------------

void CsvGrid::refreshColumnHeaders()
{
    for (QHeaderView* header : columnHeaders())
        header->viewport()->update();
}

QString CsvGrid::filterRowText(int column) const
{
    return _filterRow->text(column);
}

CsvLetterHeader* CsvGrid::filterHost(int column) const
{
    QHeaderView* host = _view->horizontalHeader();
    if (_startPane->showsColumn(column))
        host = _startPane->horizontalHeader();
    else if (_endPane->showsColumn(column))
        host = _endPane->horizontalHeader();
    return static_cast<CsvLetterHeader*>(host);
}

bool CsvGrid::tabLeaves(const QKeyEvent* key, const QModelIndex& current) const
{
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab)
        return false;
    if (key->modifiers() & Qt::ControlModifier)
        return true;
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    const QList<int> columns = _view->shownColumns();
    const int rows = _display->rowCount();
    if (!current.isValid() || columns.isEmpty() || rows == 0)
        return true;
    if (forward)
        return current.row() == rows - 1 && current.column() == columns.back();
    return current.row() == 0 && current.column() == columns.front();
}

void CsvGrid::leaveByTab(bool forward)
{
    // The first control outside the grid that Tab would reach.
    const auto takesTab = [this](QWidget* w) {
        return w && w != this && !isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible()
            && w->isEnabled();
    };
    QWidget* w = this;
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this)
            return;
        if (takesTab(w)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void CsvGrid::focusFilterRow()
{
    _filterRow->focus(currentColumn());
}

int CsvGrid::filterEditorColumn() const
{
    return _filterRow->editorColumn();
}

QLineEdit* CsvGrid::filterEditor() const
{
    return _filterRow->editor();
}

void CsvGrid::editFilter(int column)
{
    _filterRow->edit(column);
}
