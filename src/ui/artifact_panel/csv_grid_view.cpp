#include "ui/artifact_panel/csv_grid_view.h"

#include "data/artifacts/csv_buffer.h"
#include "ui/artifact_panel/csv_frozen_pane.h"
#include "ui/artifact_panel/csv_grid.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kRowNumberWidth = 76;

// The grid a table (its own or a frozen pane) belongs to.
CsvGrid* gridAbove(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<CsvGrid*>(w))
            return grid;
    }
    return nullptr;
}

} // namespace

// ---- The table -------------------------------------------------------------

QList<int> CsvGridView::shownColumns() const
{
    QHeaderView* header = horizontalHeader();
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    return columns;
}

bool CsvGridView::handleGridKeys(QAbstractItemView* owner, QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(grid->copySelection());
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        grid->pasteText(QApplication::clipboard()->text());
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (owner->currentIndex().isValid())
            owner->edit(owner->currentIndex());
        return true;
    }
    return false;
}

void CsvGridView::revealColumn(int logical)
{
    if (logical < 0 || logical >= horizontalHeader()->count() || (pinned && pinned(logical)))
        return;
    const auto [left, right] = pinnedInsets ? pinnedInsets() : std::pair { 0, 0 };
    QScrollBar* bar = horizontalScrollBar();
    const int x = columnViewportPosition(logical);
    const int width = columnWidth(logical);
    const int end = viewport()->width() - right;
    if (x < left)
        bar->setValue(bar->value() - (left - x));
    else if (x + width > end)
        bar->setValue(bar->value() + std::min(x + width - end, x - left));
}

void CsvGridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QScrollBar* bar = horizontalScrollBar();
    const int before = bar->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    if (pinned && pinned(index.column()))
        bar->setValue(before);
    else
        revealColumn(index.column());
}

bool CsvGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (index.isValid() && pinned && pinned(index.column()))
        return false;
    return QTableView::edit(index, trigger, event);
}

QModelIndex CsvGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Alt with Page Up or Page Down moves a page left or right.
    if (!(modifiers & Qt::AltModifier) || (action != MovePageUp && action != MovePageDown))
        return QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return current;
    QHeaderView* header = horizontalHeader();
    const int step = action == MovePageDown ? 1 : -1;
    int target = header->visualIndex(current.column());
    int travelled = 0;
    for (int visual = target + step; visual >= 0 && visual < header->count(); visual += step) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        target = visual;
        travelled += header->sectionSize(logical);
        if (travelled >= viewport()->width())
            break;
    }
    return model()->index(current.row(), header->logicalIndex(target));
}

void CsvGridView::updateGeometries()
{
    QTableView::updateGeometries();
    if (geometriesUpdated)
        geometriesUpdated();
}

bool CsvGridView::focusNextPrevChild(bool next)
{
    const QKeyEvent key(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
    if (tabKeyNavigation() && grid->tabLeaves(&key, currentIndex())) {
        grid->leaveByTab(next);
        return true;
    }
    return QTableView::focusNextPrevChild(next);
}

void CsvGridView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CsvGridView::keyPressEvent(QKeyEvent* event)
{
    if (!isEditing() && handleGridKeys(this, event))
        return;
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && grid->tabLeaves(event, currentIndex())) {
        grid->leaveByTab(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- Drag selection --------------------------------------------------------

CsvGridDragSelection::CsvGridDragSelection(CsvGridView* table, QList<CsvFrozenPane*> panes, QObject* parent)
    : QObject(parent)
    , _table(table)
    , _panes(std::move(panes))
{
    _views << _table;
    for (CsvFrozenPane* pane : _panes)
        _views << pane;
    for (QAbstractItemView* view : _views)
        view->viewport()->installEventFilter(this);
}

bool CsvGridDragSelection::eventFilter(QObject* watched, QEvent* event)
{
    for (QAbstractItemView* view : _views) {
        if (watched == view->viewport())
            return dragSelect(view, event) || QObject::eventFilter(watched, event);
    }
    return QObject::eventFilter(watched, event);
}

bool CsvGridDragSelection::dragSelect(QAbstractItemView* view, QEvent* event)
{
    // A press picks its cell (and opens its editor) as ever; moving away
    // with the button held closes the editor and spans a range from there,
    // across the frozen panes and the scrolling columns alike.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        _anchor = QPersistentModelIndex();
        _moved = false;
        if (mouse->button() == Qt::LeftButton
            && !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            _anchor = view->indexAt(mouse->position().toPoint());
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!_anchor.isValid() || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPoint global = mouse->globalPosition().toPoint();
        // Past the viewport's edges the table scrolls that way.
        const QRect area(_table->viewport()->mapToGlobal(QPoint(0, 0)), _table->viewport()->size());
        static constexpr int kDragScrollStep = 24;
        auto nudge = [](QScrollBar* bar, int before, int after) {
            if (before > 0)
                bar->setValue(bar->value() - std::min(before, kDragScrollStep));
            else if (after > 0)
                bar->setValue(bar->value() + std::min(after, kDragScrollStep));
        };
        nudge(_table->horizontalScrollBar(), area.left() - global.x(), global.x() - area.right());
        nudge(_table->verticalScrollBar(), area.top() - global.y(), global.y() - area.bottom());
        const QModelIndex target = cellAtGlobal(global);
        if (!target.isValid() || (!_moved && target == _anchor))
            return _moved;
        _moved = true;
        selectRange(_anchor, target);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const bool moved = _moved;
        _anchor = QPersistentModelIndex();
        _moved = false;
        return moved;
    }
    default:
        return false;
    }
}

QModelIndex CsvGridDragSelection::cellAtGlobal(QPoint global) const
{
    QWidget* cells = _table->viewport();
    const QRect area(cells->mapToGlobal(QPoint(0, 0)), cells->size());
    const QPoint at(
        std::clamp(global.x(), area.left(), area.right()), std::clamp(global.y(), area.top(), area.bottom()));
    // The panes lie over the table: what they show there is what is seen.
    for (CsvFrozenPane* pane : _panes) {
        if (pane->isHidden())
            continue;
        const QPoint local = pane->viewport()->mapFromGlobal(at);
        if (pane->viewport()->rect().contains(local))
            return pane->indexAt(local);
    }
    return _table->indexAt(cells->mapFromGlobal(at));
}

void CsvGridDragSelection::selectRange(const QModelIndex& anchor, const QModelIndex& other)
{
    // A range is picked with no editor open; the anchor stays current.
    const QModelIndex current = _table->currentIndex();
    for (QAbstractItemView* view : _views) {
        if (QWidget* editor = view->indexWidget(current))
            emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    QHeaderView* header = _table->horizontalHeader();
    const int a = header->visualIndex(anchor.column());
    const int b = header->visualIndex(other.column());
    const int top = std::min(anchor.row(), other.row());
    const int bottom = std::max(anchor.row(), other.row());
    QItemSelection selection;
    for (int visual = std::min(a, b); visual <= std::max(a, b); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            selection.select(_table->model()->index(top, logical), _table->model()->index(bottom, logical));
    }
    _table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// ---- Row numbers -----------------------------------------------------------

CsvRowNumberHeader::CsvRowNumberHeader(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setFixedWidth(kRowNumberWidth);
    setDefaultAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void CsvRowNumberHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const
{
    painter->save();
    painter->fillRect(rect, AppTheme::documentCanvas(this));
    painter->setPen(AppTheme::documentGridLine(this));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setPen(AppTheme::txtTertiary(this));
    painter->drawText(rect, Qt::AlignCenter, QString::number(visualIndex(logical) + 1));
    painter->restore();
}

void CsvRowNumberHeader::mousePressEvent(QMouseEvent* event)
{
    _pressPos = event->position().toPoint();
    _pressLogical = logicalIndexAt(_pressPos);
    if (event->button() == Qt::RightButton && _pressLogical >= 0) {
        if (onMenu)
            onMenu(_pressLogical, event->globalPosition().toPoint());
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void CsvRowNumberHeader::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = (event->position().toPoint() - _pressPos).manhattanLength() < 4;
    QHeaderView::mouseReleaseEvent(event);
    if (click && event->button() == Qt::LeftButton && _pressLogical >= 0 && onMenu)
        onMenu(_pressLogical, event->globalPosition().toPoint());
}

// ---- Cell editors ----------------------------------------------------------

CsvCellDelegate::CsvCellDelegate(QTableView* view, CsvBuffer* buffer)
    : HoverTooltipCellDelegate(view, true)
    , _buffer(buffer)
{ }

void CsvCellDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (covered && option.widget == view() && covered(index.column()))
        return;
    HoverTooltipCellDelegate::paint(painter, option, index);
}

QWidget* CsvCellDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid %1; padding-left: 8px; background: %2;"
                                       " selection-background-color: %3; }")
                            .arg(QColor(AppTheme::accent).name(), AppTheme::documentCanvas(view()).name(),
                                AppTheme::withAlpha(QColor(AppTheme::accent), 0.3).name(QColor::HexArgb)));
    const int rowId = index.data(CsvTableModel::RowIdRole).toInt();
    const int column = index.column();
    edit->setProperty("csvOriginal", index.data(Qt::EditRole).toString());
    QPointer<CsvBuffer> buffer = _buffer;
    connect(edit, &QLineEdit::textEdited, edit, [buffer, rowId, column](const QString& text) {
        if (buffer)
            buffer->setCellById(rowId, column, text);
    });
    edit->installEventFilter(const_cast<CsvCellDelegate*>(this));
    return edit;
}

void CsvCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    if (edit->text() != text)
        edit->setText(text);
}

void CsvCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

bool CsvCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (!edit || event->type() != QEvent::KeyPress)
        return HoverTooltipCellDelegate::eventFilter(object, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape: {
        const QString original = edit->property("csvOriginal").toString();
        edit->setText(original);
        emit edit->textEdited(original);
        emit closeEditor(edit, QAbstractItemDelegate::NoHint);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const bool up = key->modifiers() & Qt::ShiftModifier;
        emit commitData(edit);
        emit closeEditor(edit, QAbstractItemDelegate::NoHint);
        QTableView* table = view();
        const QModelIndex current = table->currentIndex();
        const int row = current.row() + (up ? -1 : 1);
        if (current.isValid() && row >= 0 && row < table->model()->rowCount())
            table->setCurrentIndex(table->model()->index(row, current.column()));
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        emit commitData(edit);
        CsvGrid* grid = gridAbove(view());
        if (!grid || !grid->tabLeaves(key, view()->currentIndex()))
            break;
        emit closeEditor(edit, QAbstractItemDelegate::NoHint);
        grid->leaveByTab(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        emit commitData(edit);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The caret moves in the text; from its start (or end) the arrow
        // moves to the neighbouring cell.
        const bool left = key->key() == Qt::Key_Left;
        const bool atEdge
            = left ? edit->cursorPosition() == 0 : edit->cursorPosition() == edit->text().size();
        if (key->modifiers() != Qt::NoModifier || edit->hasSelectedText() || !atEdge)
            break;
        emit commitData(edit);
        QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers());
        QCoreApplication::sendEvent(edit->parentWidget(), &forwarded);
        return true;
    }
    default:
        break;
    }
    return HoverTooltipCellDelegate::eventFilter(object, event);
}
