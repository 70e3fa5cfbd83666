#include "ui/artifact_panel/csv_grid.h"

#include "base/async.h"
#include "data/artifacts/csv_buffer.h"
#include "ui/artifact_panel/csv_frozen_pane.h"
#include "ui/artifact_panel/csv_grid_headers.h"
#include "ui/artifact_panel/grid_config.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/artifact_panel/panel_glyphs.h"
#include "ui/artifact_panel/panel_text_rules.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

// ---- Models ---------------------------------------------------------------

CsvTableModel::CsvTableModel(CsvBuffer* buffer, QObject* parent)
    : QAbstractTableModel(parent)
    , _buffer(buffer)
{ }

CsvBuffer* CsvTableModel::buffer() const
{
    return _buffer;
}

int CsvTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !_buffer ? 0 : _buffer->rowCount();
}

int CsvTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !_buffer ? 0 : _buffer->columnCount();
}

QVariant CsvTableModel::data(const QModelIndex& index, int role) const
{
    if (!_buffer || !index.isValid() || index.row() >= _buffer->rowCount())
        return {};
    const CsvRow& row = _buffer->rowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return row.cell(index.column());
    case RowIdRole:
        return row.id;
    default:
        return {};
    }
}

bool CsvTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!_buffer || !index.isValid() || role != Qt::EditRole)
        return false;
    const CsvRow& row = _buffer->rowAt(index.row());
    const QString text = value.isNull() ? QString() : value.toString();
    if (index.column() < row.cellCount() && row.cell(index.column()) == text)
        return true;
    _buffer->setCellById(row.id, index.column(), text);
    emit dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
    return true;
}

QVariant CsvTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !_buffer)
        return {};
    if (orientation == Qt::Horizontal)
        return section < _buffer->columnCount() ? _buffer->headers().at(section) : QVariant();
    return section + 1;
}

Qt::ItemFlags CsvTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

int CsvTableModel::insertBufferRow(int position, const QStringList& values)
{
    if (!_buffer)
        return -1;
    position = std::clamp(position, 0, _buffer->rowCount());
    beginInsertRows({}, position, position);
    const int id = _buffer->insertRow(position, values).id;
    endInsertRows();
    return id;
}

int CsvTableModel::duplicateBufferRow(int id)
{
    if (!_buffer)
        return -1;
    const int position = _buffer->indexOfRowId(id);
    if (position < 0)
        return -1;
    beginInsertRows({}, position + 1, position + 1);
    const CsvRow* copy = _buffer->duplicateRow(id);
    endInsertRows();
    return copy ? copy->id : -1;
}

void CsvTableModel::deleteBufferRow(int id)
{
    if (!_buffer)
        return;
    const int position = _buffer->indexOfRowId(id);
    if (position < 0)
        return;
    beginRemoveRows({}, position, position);
    _buffer->deleteRowById(id);
    endRemoveRows();
}

void CsvTableModel::resetFromBuffer()
{
    beginResetModel();
    endResetModel();
}

QVariant CsvDisplayModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void CsvDisplayModel::sort(int column, Qt::SortOrder order)
{
    const bool held = !_heldPlaces.isEmpty();
    _heldPlaces.clear();
    QSortFilterProxyModel::sort(column, order);
    // The same column and order again: sorted afresh all the same.
    if (held)
        invalidate();
}

bool CsvDisplayModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (_heldPlaces.isEmpty())
        return QSortFilterProxyModel::lessThan(left, right);
    constexpr int unplaced = std::numeric_limits<int>::max();
    const int a = _heldPlaces.value(left.data(CsvTableModel::RowIdRole).toInt(), unplaced);
    const int b = _heldPlaces.value(right.data(CsvTableModel::RowIdRole).toInt(), unplaced);
    // A descending sort asks with the sides swapped; places run top down
    // either way.
    return sortOrder() == Qt::AscendingOrder ? a < b : a > b;
}

void CsvDisplayModel::placeRow(int id, std::optional<int> besideId, bool after)
{
    QAbstractItemModel* source = sourceModel();
    const int column = sortColumn();
    if (!source || column < 0)
        return;
    // Every row in the order the sort gives: the shown order when nothing
    // is hidden; otherwise sorted here, hidden rows too, so a filter reset
    // later finds them where the sort put them (ties in table order, as the
    // proxy breaks them).
    QList<int> rows;
    rows.reserve(source->rowCount());
    if (rowCount() == source->rowCount()) {
        for (int row = 0; row < rowCount(); ++row)
            rows << mapToSource(index(row, 0)).row();
    } else {
        for (int row = 0; row < source->rowCount(); ++row)
            rows << row;
        const auto less = [this, source, column](int a, int b) {
            return lessThan(source->index(a, column), source->index(b, column));
        };
        if (sortOrder() == Qt::AscendingOrder)
            std::stable_sort(rows.begin(), rows.end(), less);
        else
            std::stable_sort(rows.begin(), rows.end(), [&less](int a, int b) { return less(b, a); });
    }
    QList<int> ids;
    ids.reserve(rows.size());
    qsizetype at = -1;
    qsizetype afterShown = 0;
    for (const int row : rows) {
        const QModelIndex index = source->index(row, 0);
        const int rowId = index.data(CsvTableModel::RowIdRole).toInt();
        if (rowId == id)
            continue;
        const bool shown = mapFromSource(index).isValid();
        if (besideId && rowId == *besideId && shown)
            at = ids.size() + (after ? 1 : 0);
        ids << rowId;
        if (shown)
            afterShown = ids.size();
    }
    ids.insert(at < 0 ? afterShown : at, id);
    _heldPlaces.clear();
    for (qsizetype i = 0; i < ids.size(); ++i)
        _heldPlaces.insert(ids.at(i), int(i));
    invalidate();
}

bool CsvColumnFilter::matches(const QString& cell) const
{
    switch (type) {
    case Type::contains:
        return cell.contains(value, Qt::CaseInsensitive);
    case Type::equals:
        return cell.compare(value, Qt::CaseInsensitive) == 0;
    case Type::startsWith:
        return cell.startsWith(value, Qt::CaseInsensitive);
    case Type::endsWith:
        return cell.endsWith(value, Qt::CaseInsensitive);
    case Type::greaterThan:
    case Type::atLeast:
    case Type::lessThan:
    case Type::atMost:
        break;
    }
    bool cellIsNumber = false;
    bool valueIsNumber = false;
    const double cellNumber = cell.trimmed().toDouble(&cellIsNumber);
    const double valueNumber = value.trimmed().toDouble(&valueIsNumber);
    int order = 0;
    if (cellIsNumber && valueIsNumber)
        order = cellNumber < valueNumber ? -1 : (cellNumber > valueNumber ? 1 : 0);
    else
        order = cell.compare(value, Qt::CaseInsensitive);
    switch (type) {
    case Type::greaterThan:
        return order > 0;
    case Type::atLeast:
        return order >= 0;
    case Type::lessThan:
        return order < 0;
    default:
        return order <= 0;
    }
}

QString CsvColumnFilter::label(Type type)
{
    switch (type) {
    case Type::contains:
        return QStringLiteral("Contains");
    case Type::equals:
        return QStringLiteral("Equals");
    case Type::startsWith:
        return QStringLiteral("Starts with");
    case Type::endsWith:
        return QStringLiteral("Ends with");
    case Type::greaterThan:
        return QStringLiteral("Greater than");
    case Type::atLeast:
        return QStringLiteral("Greater than or equal to");
    case Type::lessThan:
        return QStringLiteral("Less than");
    case Type::atMost:
        return QStringLiteral("Less than or equal to");
    }
    return {};
}

QList<CsvColumnFilter::Type> CsvColumnFilter::types()
{
    return { Type::contains, Type::equals, Type::startsWith, Type::endsWith, Type::greaterThan, Type::atLeast,
        Type::lessThan, Type::atMost };
}

void CsvDisplayModel::setFilters(const QList<CsvColumnFilter>& filters)
{
    _filters = filters;
    invalidateFilter();
}

bool CsvDisplayModel::isColumnFiltered(int column) const
{
    return std::any_of(_filters.begin(), _filters.end(),
        [column](const CsvColumnFilter& filter) { return filter.column == column || filter.column < 0; });
}

bool CsvDisplayModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    QAbstractItemModel* source = sourceModel();
    if (!source)
        return true;
    const int columns = source->columnCount(sourceParent);
    auto cellAt = [&](int column) {
        return source->index(sourceRow, column, sourceParent).data(Qt::DisplayRole).toString();
    };
    for (const CsvColumnFilter& filter : _filters) {
        bool met = false;
        if (filter.column < 0) {
            for (int c = 0; c < columns && !met; ++c)
                met = filter.matches(cellAt(c));
        } else {
            met = filter.column < columns && filter.matches(cellAt(filter.column));
        }
        if (!met)
            return false;
    }
    return true;
}

// ---- The view -------------------------------------------------------------

namespace {

constexpr int kRowNumberWidth = 76;
// The toolbar above the grid, in logical pixels (scaled by the zoom).
constexpr int kToolbarHeight = 40;
constexpr QMargins kToolbarMargins(8, 4, 8, 4);
constexpr int kToolbarSpacing = 2;
constexpr int kNameBoxWidth = 64;
constexpr int kMenuWidth = 220;
constexpr int kFilterDelayMs = 300;

// The toolbar's hint: one line, cut with an ellipsis when the row is narrow.
class ToolbarHint : public QLabel {
public:
    ToolbarHint(const QString& text, QWidget* parent)
        : QLabel(parent)
        , _full(text)
    {
        setToolTip(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter,
            fontMetrics().elidedText(_full, Qt::ElideRight, std::max(0, width())));
    }

private:
    QString _full;
};

// Row numbers: a click (either button) asks for the row menu; rows are
// dragged by their number.
class RowNumberHeader : public QHeaderView {
public:
    std::function<void(int logical, QPoint global)> onMenu;

    explicit RowNumberHeader(QWidget* parent)
        : QHeaderView(Qt::Vertical, parent)
    {
        setSectionsClickable(true);
        setSectionsMovable(true);
        setFixedWidth(kRowNumberWidth);
        setDefaultAlignment(Qt::AlignCenter);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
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

    void mousePressEvent(QMouseEvent* event) override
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

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool click = (event->position().toPoint() - _pressPos).manhattanLength() < 4;
        QHeaderView::mouseReleaseEvent(event);
        if (click && event->button() == Qt::LeftButton && _pressLogical >= 0 && onMenu)
            onMenu(_pressLogical, event->globalPosition().toPoint());
    }

private:
    QPoint _pressPos;
    int _pressLogical = -1;
};

// The grid a table (its own or a frozen pane) belongs to.
CsvGrid* gridAbove(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<CsvGrid*>(w))
            return grid;
    }
    return nullptr;
}

// Cell editors: borderless, mirrored into the buffer on every keystroke;
// Escape restores the text the cell had, Enter commits and moves down (up
// with Shift) with the editor open there.
class CsvCellDelegate : public HoverTooltipCellDelegate {
public:
    // Cells the table need not draw: a frozen pane lies over them.
    std::function<bool(int column)> covered;

    CsvCellDelegate(QTableView* view, CsvBuffer* buffer)
        : HoverTooltipCellDelegate(view, true)
        , _buffer(buffer)
    { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (covered && option.widget == view() && covered(index.column()))
            return;
        HoverTooltipCellDelegate::paint(painter, option, index);
    }

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setStyleSheet(
            QStringLiteral("QLineEdit { border: 2px solid %1; padding-left: 8px; background: %2;"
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

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        if (edit->text() != text)
            edit->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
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

private:
    QPointer<CsvBuffer> _buffer;
};

// Confirms the dialog that holds `inside`, as its confirm button does.
void confirmDialogOf(QWidget* inside)
{
    for (QWidget* up = inside->parentWidget(); up; up = up->parentWidget()) {
        if (auto* confirm
            = up->findChild<PrimaryButton*>(QStringLiteral("confirmButton"), Qt::FindDirectChildrenOnly)) {
            emit confirm->activated();
            return;
        }
    }
}

// The filter row's field: Tab, Shift+Tab, Enter and Escape leave it (the
// grid decides where to), and so does losing the focus.
class FilterRowEdit : public QLineEdit {
public:
    std::function<void(int key, Qt::KeyboardModifiers)> onLeave;
    std::function<void()> onFocusLost;
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Escape:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (onLeave)
                    onLeave(key->key(), key->modifiers());
                return true;
            default:
                break;
            }
        }
        return QLineEdit::event(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        if (onFocusLost)
            onFocusLost();
    }
};

} // namespace

class CsvGridView : public QTableView {
public:
    CsvGrid* grid = nullptr;
    // Whether a frozen pane shows a column (it is edited there), and the
    // room the panes take at the start and the end of the viewport.
    std::function<bool(int logical)> pinned;
    std::function<std::pair<int, int>()> pinnedInsets;
    std::function<void()> geometriesUpdated;
    using QTableView::edit;
    using QTableView::QTableView;

    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

    QModelIndex navigate(CursorAction action, Qt::KeyboardModifiers modifiers)
    {
        return moveCursor(action, modifiers);
    }

    // The keys of a grid without an open editor, for this table and the
    // frozen panes (`owner`): the clipboard, and Enter opening the current
    // cell's editor. True when handled.
    bool handleGridKeys(QAbstractItemView* owner, QKeyEvent* event)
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

    // Scrolls sideways until the column stands clear of the frozen panes
    // (a pinned column is always in sight).
    void revealColumn(int logical)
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

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override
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

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        if (index.isValid() && pinned && pinned(index.column()))
            return false;
        return QTableView::edit(index, trigger, event);
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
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

    void updateGeometries() override
    {
        QTableView::updateGeometries();
        if (geometriesUpdated)
            geometriesUpdated();
    }

    // Tab without an open editor: the grid's move, or out of the grid at
    // its ends (Control with Tab reaches keyPressEvent).
    bool focusNextPrevChild(bool next) override
    {
        const QKeyEvent key(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
        if (tabKeyNavigation() && grid->tabLeaves(&key, currentIndex())) {
            grid->leaveByTab(next);
            return true;
        }
        return QTableView::focusNextPrevChild(next);
    }

    // Focus alone never picks a cell (that would open an editor on A1).
    void focusInEvent(QFocusEvent* event) override
    {
        QAbstractScrollArea::focusInEvent(event);
        viewport()->update();
    }

    void keyPressEvent(QKeyEvent* event) override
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
};

// ---- The grid -------------------------------------------------------------

CsvGrid::CsvGrid(CsvBuffer* buffer, QWidget* parent)
    : QWidget(parent)
    , _buffer(buffer)
    , _model(new CsvTableModel(buffer, this))
    , _display(new CsvDisplayModel(this))
    , _view(new CsvGridView(this))
    , _nameBox(new QLabel(this))
{
    _view->grid = this;
    _display->setSourceModel(_model);
    _display->setSortRole(Qt::DisplayRole);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("csvToolbar"));
    toolbar->setAttribute(Qt::WA_StyledBackground);

    auto* row = new QHBoxLayout(toolbar);
    Zoom::setMargins(toolbar, row, kToolbarMargins);
    Zoom::setSpacing(toolbar, row, kToolbarSpacing);
    _nameBox->setTextFormat(Qt::PlainText);
    _nameBox->setAlignment(Qt::AlignCenter);
    _nameBox->setObjectName(QStringLiteral("csvNameBox"));
    row->addWidget(_nameBox);
    row->addWidget(new PanelChromeDivider(toolbar));
    auto addButton = [&](KitIcon icon, const QString& label, std::function<void()> action) {
        auto* button = new PanelIconButton(icon, label, 20, toolbar);
        button->setAction(std::move(action));
        row->addWidget(button);
    };
    addButton(PanelGlyphs::rowInsert, QStringLiteral("Insert row below"), [this] { insertRowFromToolbar(); });
    addButton(PanelGlyphs::duplicate, QStringLiteral("Duplicate row"), [this] { duplicateCurrentRow(); });
    addButton(KitIcon::trash, QStringLiteral("Delete selected row(s)"), [this] { deleteSelectedRows(); });
    row->addWidget(new PanelChromeDivider(toolbar));
    addButton(
        PanelGlyphs::columnInsert, QStringLiteral("Insert column"), [this] { insertColumnFromToolbar(); });
    addButton(PanelGlyphs::rename, QStringLiteral("Rename column"), [this] { renameColumnFromToolbar(); });
    addButton(
        PanelGlyphs::moveLeft, QStringLiteral("Move column left"), [this] { moveColumnFromToolbar(-1); });
    addButton(
        PanelGlyphs::moveRight, QStringLiteral("Move column right"), [this] { moveColumnFromToolbar(1); });
    addButton(KitIcon::close, QStringLiteral("Delete column"), [this] { deleteColumnFromToolbar(); });
    auto* hint
        = new QLabel(QStringLiteral("Click a column letter or right-click a row for actions"), toolbar);
    hint->setTextFormat(Qt::PlainText);
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hint->setMinimumWidth(0);
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(hint, 100);
    row->addStretch(1); // keeps the buttons together when the hint is hidden
    _hint = hint;
    column->addWidget(toolbar);
    // The toolbar's height, the name box's width and the hint's face follow
    // the zoom the grid sits under.
    followZoom(toolbar, [this, toolbar, hint] {
        toolbar->setFixedHeight(ZoomScope::px(toolbar, kToolbarHeight));
        _nameBox->setFixedWidth(ZoomScope::px(toolbar, kNameBoxWidth));
        hint->setFont(AppTheme::text(toolbar, TextRole::labelSmall).font);
    });

    auto* letters = makeHeader(_view);
    _view->setHorizontalHeader(letters);
    auto* numbers = new RowNumberHeader(_view);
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
    for (QAbstractItemView* view : cellViews())
        view->viewport()->installEventFilter(this);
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
        placeFilterEditor();
    });
    connect(_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        placeFrozenPanes();
        placeFilterEditor();
    });

    followTheme(this, [this, toolbar, hint, corner] {
        QFont title = font();
        title.setWeight(QFont::DemiBold);
        corner->setFont(title);
        QPalette cornerPalette = corner->palette();
        cornerPalette.setColor(QPalette::WindowText, AppTheme::txtSecondary(this));
        corner->setPalette(cornerPalette);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, AppTheme::documentCanvas(this));
        setPalette(palette);
        toolbar->setStyleSheet(
            QStringLiteral("#csvToolbar { background: %1; border-bottom: 0.5px solid %2; }")
                .arg(AppTheme::bgSecondary(this).name(), AppTheme::bdrMedium(this).name()));
        _nameBox->setStyleSheet(
            QStringLiteral("#csvNameBox { border: 1px solid %1; border-radius: 6px; padding: 3px; }")
                .arg(AppTheme::bdrMedium(this).name()));
        QPalette hintPalette = hint->palette();
        hintPalette.setColor(QPalette::WindowText, AppTheme::txtTertiary(this));
        hint->setPalette(hintPalette);
        applyAiryGridConfig(_view, true);
        for (CsvFrozenPane* pane : { _startPane, _endPane })
            applyAiryGridConfig(pane, true);
        styleFilterEditor();
        updateNameBox();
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

    _filterTimer.setSingleShot(true);
    _filterTimer.setInterval(kFilterDelayMs);
    connect(&_filterTimer, &QTimer::timeout, this, [this] { applyFilterEditor(); });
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

void CsvGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The hint is the first thing to go on a narrow panel.
    constexpr int hintRoomWidth = 720;
    if (_hint)
        _hint->setVisible(width() >= hintRoomWidth);
}

CsvGrid::~CsvGrid()
{
    // The view and the filter editor are children: they are laid out once
    // more and lose focus as they go, after this part.
    _view->geometriesUpdated = nullptr;
    if (auto* edit = static_cast<FilterRowEdit*>(_filterEdit.data())) {
        edit->onLeave = nullptr;
        edit->onFocusLost = nullptr;
    }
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
    return _nameBox->text();
}

void CsvGrid::updateNameBox()
{
    const QString ref = cellRef();
    _nameBox->setText(ref.isEmpty() ? QStringLiteral("—") : ref);
    QPalette palette = _nameBox->palette();
    palette.setColor(
        QPalette::WindowText, ref.isEmpty() ? AppTheme::txtTertiary(this) : AppTheme::txtPrimary(this));
    _nameBox->setPalette(palette);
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

int CsvGrid::displayIndexOfRowId(int id) const
{
    if (!_buffer)
        return -1;
    const int source = _buffer->indexOfRowId(id);
    if (source < 0)
        return -1;
    return _display->mapFromSource(_model->index(source, 0)).row();
}

QList<int> CsvGrid::selectedRowIds() const
{
    const QModelIndex current = _view->currentIndex();
    if (!current.isValid())
        return {};
    int first = current.row();
    int last = current.row();
    const QModelIndexList selected = _view->selectionModel()->selectedIndexes();
    for (const QModelIndex& index : selected) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    QList<int> ids;
    for (int row = first; row <= last; ++row)
        ids << _display->index(row, 0).data(CsvTableModel::RowIdRole).toInt();
    return ids;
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
    closeFilterEditor(false);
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
    // A filtered display does not hold every row: its order is not the
    // table's, and nothing is written.
    if (!_buffer || displayIds.size() != _buffer->rowCount())
        return;
    // Rows move without a rebuild: frozen, hidden and filtered columns and
    // widths stay; the sort is now the buffer's own order.
    _view->setCurrentIndex({});
    _view->selectionModel()->clearSelection();
    emit _model->layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    _buffer->reorderRowsByIds(displayIds);
    emit _model->layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    setSort(-1, Qt::AscendingOrder);
    updateNameBox();
}

// ---- Column commands -----------------------------------------------------

void CsvGrid::newColumnAt(int position)
{
    if (!_buffer)
        return;
    _buffer->insertColumn(position, QStringLiteral("column_") + QString::number(_buffer->columnCount() + 1));
    rebuildGrid();
}

void CsvGrid::moveColumnAt(int column, int step)
{
    if (!_buffer)
        return;
    const int count = _buffer->columnCount();
    const int target = column + step;
    if (column < 0 || column >= count || target < 0 || target >= count)
        return;
    QList<int> order;
    for (int i = 0; i < count; ++i)
        order << i;
    order.removeAt(column);
    order.insert(target, column);
    _buffer->reorderColumns(order);
    rebuildGrid();
}

void CsvGrid::renameColumnAt(int column)
{
    if (!_buffer || column < 0 || column >= _buffer->columnCount())
        return;
    QPointer<CsvGrid> self(this);
    auto done = [self, column](std::optional<QString> name) {
        if (!self || !self->_buffer || !name)
            return;
        const QString trimmed = name->trimmed();
        if (trimmed.isEmpty())
            return;
        self->_buffer->renameColumn(column, trimmed);
        self->rebuildGrid();
    };
    if (_askName) {
        _askName(_buffer->headers().at(column), done);
        return;
    }
    auto* field = new ElegantTextField;
    field->setLabel(QStringLiteral("Column name"));
    field->setText(_buffer->headers().at(column));
    field->setMinimumWidth(320);
    connect(field, &ElegantTextField::submitted, field, [field] { confirmDialogOf(field); });
    ElegantConfirmOptions options;
    options.cancelLabel = QStringLiteral("Cancel");
    options.bodyWidget = field;
    QPointer<ElegantTextField> input(field);
    QTimer::singleShot(0, field, [input] {
        if (!input)
            return;
        input->editor()->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(input->editor()))
            line->selectAll();
    });
    runDetached([](QPointer<CsvGrid> grid, ElegantConfirmOptions opts, QPointer<ElegantTextField> input,
                    std::function<void(std::optional<QString>)> finish) -> QCoro::Task<> {
        const std::optional<bool> answer = co_await showElegantConfirm(
            grid, QStringLiteral("Rename column"), QStringLiteral("Rename"), opts);
        if (answer.value_or(false) && input)
            finish(input->text());
    }(self, options, input, done));
}

void CsvGrid::pasteColumn(int column, bool after)
{
    if (!_buffer || !_copiedColumn)
        return;
    _buffer->insertColumn(
        column + (after ? 1 : 0), _copiedColumn->first + QStringLiteral(" (copy)"), _copiedColumn->second);
    rebuildGrid();
}

void CsvGrid::runColumnAction(ColumnAction action, int column)
{
    if (!_buffer)
        return;
    switch (action) {
    case ColumnAction::insertLeft:
        newColumnAt(column);
        break;
    case ColumnAction::insertRight:
        newColumnAt(column + 1);
        break;
    case ColumnAction::moveLeft:
        moveColumnAt(column, -1);
        break;
    case ColumnAction::moveRight:
        moveColumnAt(column, 1);
        break;
    case ColumnAction::rename:
        renameColumnAt(column);
        break;
    case ColumnAction::copy:
        if (column >= 0 && column < _buffer->columnCount())
            _copiedColumn = std::make_pair(_buffer->headers().at(column), _buffer->columnCells(column));
        break;
    case ColumnAction::pasteBefore:
        pasteColumn(column, false);
        break;
    case ColumnAction::pasteAfter:
        pasteColumn(column, true);
        break;
    case ColumnAction::remove:
        _buffer->deleteColumn(column);
        rebuildGrid();
        break;
    }
}

void CsvGrid::insertColumnFromToolbar()
{
    if (!_buffer)
        return;
    const std::optional<int> current = currentColumn();
    newColumnAt(current ? *current + 1 : _buffer->columnCount());
}

void CsvGrid::renameColumnFromToolbar()
{
    if (const std::optional<int> current = currentColumn())
        renameColumnAt(*current);
}

void CsvGrid::moveColumnFromToolbar(int step)
{
    if (const std::optional<int> current = currentColumn())
        moveColumnAt(*current, step);
}

void CsvGrid::deleteColumnFromToolbar()
{
    if (const std::optional<int> current = currentColumn())
        runColumnAction(ColumnAction::remove, *current);
}

// ---- Row commands --------------------------------------------------------

void CsvGrid::insertRowRelative(int rowId, bool below)
{
    if (!_buffer)
        return;
    const int position = _buffer->indexOfRowId(rowId);
    if (position < 0)
        return;
    placeNewRow(_model->insertBufferRow(position + (below ? 1 : 0), {}), rowId, below);
}

void CsvGrid::placeNewRow(int newId, std::optional<int> besideId, bool after)
{
    // A sorted display keeps the new row beside the one it was added next
    // to rather than where the sort would put it.
    if (newId >= 0)
        _display->placeRow(newId, besideId, after);
}

void CsvGrid::duplicateRow(int rowId)
{
    placeNewRow(_model->duplicateBufferRow(rowId), rowId, true);
}

void CsvGrid::pasteRow(int rowId, bool below)
{
    if (!_buffer || !_copiedRow)
        return;
    const int position = _buffer->indexOfRowId(rowId);
    if (position < 0)
        return;
    QStringList values = *_copiedRow;
    while (values.size() > _buffer->columnCount())
        values.removeLast();
    placeNewRow(_model->insertBufferRow(position + (below ? 1 : 0), values), rowId, below);
}

void CsvGrid::runRowAction(RowAction action, int rowId)
{
    if (!_buffer || _buffer->indexOfRowId(rowId) < 0)
        return;
    switch (action) {
    case RowAction::insertAbove:
        insertRowRelative(rowId, false);
        break;
    case RowAction::insertBelow:
        insertRowRelative(rowId, true);
        break;
    case RowAction::duplicate:
        duplicateRow(rowId);
        break;
    case RowAction::copy:
        _copiedRow = _buffer->rowAt(_buffer->indexOfRowId(rowId)).cells();
        break;
    case RowAction::pasteAbove:
        pasteRow(rowId, false);
        break;
    case RowAction::pasteBelow:
        pasteRow(rowId, true);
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
        insertRowRelative(*id, true);
        return;
    }
    placeNewRow(_model->insertBufferRow(_buffer->rowCount(), {}), std::nullopt, true);
}

void CsvGrid::duplicateCurrentRow()
{
    if (const std::optional<int> id = currentRowId())
        duplicateRow(*id);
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
    for (const int id : ids) {
        // Rows the display hides are left alone.
        if (displayIndexOfRowId(id) < 0)
            continue;
        _model->deleteBufferRow(id);
    }
    updateNameBox();
}

// ---- Drag selection ------------------------------------------------------

QList<QAbstractItemView*> CsvGrid::cellViews() const
{
    return { _view, _startPane, _endPane };
}

bool CsvGrid::eventFilter(QObject* watched, QEvent* event)
{
    for (QAbstractItemView* view : cellViews()) {
        if (watched == view->viewport())
            return dragSelect(view, event) || QWidget::eventFilter(watched, event);
    }
    return QWidget::eventFilter(watched, event);
}

bool CsvGrid::dragSelect(QAbstractItemView* view, QEvent* event)
{
    // A press picks its cell (and opens its editor) as ever; moving away
    // with the button held closes the editor and spans a range from there,
    // across the frozen panes and the scrolling columns alike.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        _dragAnchor = QPersistentModelIndex();
        _dragMoved = false;
        if (mouse->button() == Qt::LeftButton
            && !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            _dragAnchor = view->indexAt(mouse->position().toPoint());
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!_dragAnchor.isValid() || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPoint global = mouse->globalPosition().toPoint();
        // Past the viewport's edges the table scrolls that way.
        const QRect area(_view->viewport()->mapToGlobal(QPoint(0, 0)), _view->viewport()->size());
        static constexpr int kDragScrollStep = 24;
        auto nudge = [](QScrollBar* bar, int before, int after) {
            if (before > 0)
                bar->setValue(bar->value() - std::min(before, kDragScrollStep));
            else if (after > 0)
                bar->setValue(bar->value() + std::min(after, kDragScrollStep));
        };
        nudge(_view->horizontalScrollBar(), area.left() - global.x(), global.x() - area.right());
        nudge(_view->verticalScrollBar(), area.top() - global.y(), global.y() - area.bottom());
        const QModelIndex target = cellAtGlobal(global);
        if (!target.isValid() || (!_dragMoved && target == _dragAnchor))
            return _dragMoved;
        _dragMoved = true;
        selectRange(_dragAnchor, target);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const bool moved = _dragMoved;
        _dragAnchor = QPersistentModelIndex();
        _dragMoved = false;
        return moved;
    }
    default:
        return false;
    }
}

QModelIndex CsvGrid::cellAtGlobal(QPoint global) const
{
    QWidget* cells = _view->viewport();
    const QRect area(cells->mapToGlobal(QPoint(0, 0)), cells->size());
    const QPoint at(
        std::clamp(global.x(), area.left(), area.right()), std::clamp(global.y(), area.top(), area.bottom()));
    // The panes lie over the table: what they show there is what is seen.
    for (CsvFrozenPane* pane : { _startPane, _endPane }) {
        if (pane->isHidden())
            continue;
        const QPoint local = pane->viewport()->mapFromGlobal(at);
        if (pane->viewport()->rect().contains(local))
            return pane->indexAt(local);
    }
    return _view->indexAt(cells->mapFromGlobal(at));
}

void CsvGrid::selectRange(const QModelIndex& anchor, const QModelIndex& other)
{
    // A range is picked with no editor open; the anchor stays current.
    const QModelIndex current = _view->currentIndex();
    for (QAbstractItemView* view : cellViews()) {
        if (QWidget* editor = view->indexWidget(current))
            emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    QHeaderView* header = _view->horizontalHeader();
    const int a = header->visualIndex(anchor.column());
    const int b = header->visualIndex(other.column());
    const int top = std::min(anchor.row(), other.row());
    const int bottom = std::max(anchor.row(), other.row());
    QItemSelection selection;
    for (int visual = std::min(a, b); visual <= std::max(a, b); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            selection.select(_display->index(top, logical), _display->index(bottom, logical));
    }
    _view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// ---- Clipboard -----------------------------------------------------------

QString CsvGrid::copySelection() const
{
    const QModelIndexList selected = _view->selectionModel()->selectedIndexes();
    QModelIndexList cells = selected;
    if (cells.isEmpty() && _view->currentIndex().isValid())
        cells << _view->currentIndex();
    if (cells.isEmpty())
        return {};
    // Columns as they are shown (frozen ones stand apart from their table
    // place), hidden ones left out.
    QHeaderView* header = _view->horizontalHeader();
    int top = cells.first().row(), bottom = top;
    int first = header->visualIndex(cells.first().column()), last = first;
    for (const QModelIndex& index : cells) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        first = std::min(first, header->visualIndex(index.column()));
        last = std::max(last, header->visualIndex(index.column()));
    }
    QList<int> columns;
    for (int visual = first; visual <= last; ++visual) {
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            columns << header->logicalIndex(visual);
    }
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList values;
        for (const int c : columns)
            values << _display->index(r, c).data(Qt::DisplayRole).toString();
        lines << values.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void CsvGrid::pasteText(const QString& text)
{
    const QModelIndex current = _view->currentIndex();
    if (!current.isValid() || text.isEmpty())
        return;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = normalized.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QList<QStringList> block;
    qsizetype blockWidth = 0;
    for (const QString& line : lines) {
        block << line.split(QLatin1Char('\t'));
        blockWidth = std::max(blockWidth, block.last().size());
    }
    // Values go rightwards in display order over the visible columns only.
    const QList<int> columns = displayedColumns();
    int firstRow = current.row();
    int firstColumn = int(columns.indexOf(current.column()));
    if (firstColumn < 0)
        return;
    qsizetype height = block.size();
    qsizetype width = blockWidth;
    // Over a selected range the block repeats until it fills the range.
    const QModelIndexList selected = _view->selectionModel()->selectedIndexes();
    if (selected.size() > 1 && _view->selectionModel()->isSelected(current)) {
        int top = current.row(), bottom = top, left = firstColumn, right = left;
        for (const QModelIndex& index : selected) {
            const int at = int(columns.indexOf(index.column()));
            if (at < 0)
                continue;
            top = std::min(top, index.row());
            bottom = std::max(bottom, index.row());
            left = std::min(left, at);
            right = std::max(right, at);
        }
        firstRow = top;
        firstColumn = left;
        height = std::max<qsizetype>(height, bottom - top + 1);
        width = std::max<qsizetype>(width, right - left + 1);
    }
    const int rows = _display->rowCount();
    for (int i = 0; i < height && firstRow + i < rows; ++i) {
        const QStringList& values = block.at(i % block.size());
        for (int j = 0; j < width && firstColumn + j < columns.size(); ++j) {
            // A short line of the block leaves its missing cells alone.
            if (j % blockWidth >= values.size())
                continue;
            _display->setData(_display->index(firstRow + i, columns.at(firstColumn + j)),
                values.at(j % blockWidth), Qt::EditRole);
        }
    }
}

// ---- Menus ---------------------------------------------------------------

QList<std::pair<QString, bool>> CsvGrid::columnMenuEntries() const
{
    const bool paste = _copiedColumn.has_value();
    return { { QStringLiteral("Insert column left"), true }, { QStringLiteral("Insert column right"), true },
        { QStringLiteral("Move column left"), true }, { QStringLiteral("Move column right"), true },
        { QStringLiteral("Rename column"), true }, { QStringLiteral("Copy column"), true },
        { QStringLiteral("Paste column before"), paste }, { QStringLiteral("Paste column after"), paste },
        { QStringLiteral("Delete column"), true } };
}

QList<std::pair<QString, bool>> CsvGrid::rowMenuEntries() const
{
    const bool paste = _copiedRow.has_value();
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
    closeFilterEditor(false);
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
    closeFilterEditor(false);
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
    if (_filterEdit && !_filterEdit->isHidden())
        _filterEdit->clear();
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
    closeFilterEditor(false);
    auto* body = new QWidget;
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(6);
    auto addLabel = [&](const QString& text) {
        auto* label = new QLabel(text, body);
        label->setFont(AppTheme::text(this, TextRole::labelSmall).font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, AppTheme::txtSecondary(this));
        label->setPalette(palette);
        form->addWidget(label);
    };
    QList<TypedElegantSelect<int>::Option> columnOptions { { -1, QStringLiteral("All columns") } };
    const QStringList headers = _buffer->headers();
    for (int c = 0; c < headers.size(); ++c)
        columnOptions.append({ c, panel_text::columnLetter(c) + QStringLiteral(" · ") + headers.at(c) });
    QList<TypedElegantSelect<CsvColumnFilter::Type>::Option> typeOptions;
    for (const CsvColumnFilter::Type type : CsvColumnFilter::types())
        typeOptions.append({ type, CsvColumnFilter::label(type) });
    CsvColumnFilter current { column, CsvColumnFilter::Type::contains, {} };
    for (const CsvColumnFilter& existing : _display->filters()) {
        if (existing.column == column)
            current = existing;
    }
    constexpr int fieldWidth = 320;
    auto* columns = new TypedElegantSelect<int>(columnOptions, column, {}, body);
    columns->setObjectName(QStringLiteral("filterColumn"));
    columns->setMenuWidth(fieldWidth);
    columns->setOnChanged([columns](const int& value) { columns->setValue(value); });
    auto* types = new TypedElegantSelect<CsvColumnFilter::Type>(typeOptions, current.type, {}, body);
    types->setObjectName(QStringLiteral("filterType"));
    types->setMenuWidth(fieldWidth);
    types->setOnChanged([types](const CsvColumnFilter::Type& value) { types->setValue(value); });
    auto* value = new ElegantTextField(body);
    value->setObjectName(QStringLiteral("filterValue"));
    value->setLabel(QStringLiteral("Value"));
    value->setText(current.value);
    value->setAutofocus(true);
    addLabel(QStringLiteral("Column"));
    form->addWidget(columns);
    form->addSpacing(6);
    addLabel(QStringLiteral("Type"));
    form->addWidget(types);
    form->addSpacing(6);
    form->addWidget(value);
    body->setMinimumWidth(fieldWidth);
    connect(value, &ElegantTextField::submitted, value, [value] { confirmDialogOf(value); });
    QTimer::singleShot(0, value, [value] { value->editor()->setFocus(); });
    ElegantConfirmOptions options;
    options.bodyWidget = body;
    using ColumnSelect = QPointer<TypedElegantSelect<int>>;
    using TypeSelect = QPointer<TypedElegantSelect<CsvColumnFilter::Type>>;
    runDetached([](QPointer<CsvGrid> grid, ElegantConfirmOptions opts, ColumnSelect columns, TypeSelect types,
                    QPointer<ElegantTextField> value) -> QCoro::Task<> {
        const std::optional<bool> answer = co_await showElegantConfirm(
            grid, QStringLiteral("Set filter"), QStringLiteral("Set filter"), opts);
        if (!answer.value_or(false) || !grid || !columns || !types || !value)
            co_return;
        CsvColumnFilter filter;
        filter.column = columns->value().value_or(-1);
        filter.type = types->value().value_or(CsvColumnFilter::Type::contains);
        filter.value = value->text();
        grid->setFilter(filter);
    }(QPointer<CsvGrid>(this), options, ColumnSelect(columns), TypeSelect(types),
                                                          QPointer<ElegantTextField>(value)));
}

void CsvGrid::askVisibleColumns()
{
    if (!_buffer)
        return;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("Column title"), body);
    heading->setFont(AppTheme::text(this, TextRole::labelSmall).font);
    column->addWidget(heading);
    auto* scroll = new QScrollArea(body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setMaximumHeight(320);
    auto* list = new QWidget(scroll);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    const QStringList headers = _buffer->headers();
    const QList<int> shown = visibleColumns();
    QList<QPointer<QCheckBox>> boxes;
    for (int c = 0; c < headers.size(); ++c) {
        auto* box = new QCheckBox(panel_text::columnLetter(c) + QStringLiteral(" · ") + headers.at(c), list);
        box->setChecked(shown.contains(c));
        rows->addWidget(box);
        boxes << box;
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll);
    ElegantConfirmOptions options;
    options.bodyWidget = body;
    runDetached([](QPointer<CsvGrid> grid, ElegantConfirmOptions opts,
                    QList<QPointer<QCheckBox>> boxes) -> QCoro::Task<> {
        const std::optional<bool> answer = co_await showElegantConfirm(
            grid, QStringLiteral("Set columns"), QStringLiteral("Set columns"), opts);
        if (!answer.value_or(false) || !grid)
            co_return;
        QList<int> chosen;
        for (int c = 0; c < boxes.size(); ++c) {
            if (boxes.at(c) && boxes.at(c)->isChecked())
                chosen << c;
        }
        // With nothing ticked the columns stay as they were.
        grid->setVisibleColumns(chosen);
    }(QPointer<CsvGrid>(this), options, boxes));
}

// ---- The filter row ------------------------------------------------------

void CsvGrid::refreshColumnHeaders()
{
    for (QHeaderView* header : columnHeaders())
        header->viewport()->update();
}

QString CsvGrid::filterRowText(int column) const
{
    for (const CsvColumnFilter& filter : _display->filters()) {
        if (filter.column != column)
            continue;
        switch (filter.type) {
        case CsvColumnFilter::Type::contains:
            return filter.value;
        case CsvColumnFilter::Type::equals:
            return QStringLiteral("= ") + filter.value;
        case CsvColumnFilter::Type::startsWith:
            return filter.value + QStringLiteral("…");
        case CsvColumnFilter::Type::endsWith:
            return QStringLiteral("…") + filter.value;
        case CsvColumnFilter::Type::greaterThan:
            return QStringLiteral("> ") + filter.value;
        case CsvColumnFilter::Type::atLeast:
            return QStringLiteral("≥ ") + filter.value;
        case CsvColumnFilter::Type::lessThan:
            return QStringLiteral("< ") + filter.value;
        case CsvColumnFilter::Type::atMost:
            return QStringLiteral("≤ ") + filter.value;
        }
    }
    return {};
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
    const QList<int> columns = displayedColumns();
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

QList<int> CsvGrid::displayedColumns() const
{
    QHeaderView* header = _view->horizontalHeader();
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    return columns;
}

void CsvGrid::focusFilterRow()
{
    const QList<int> columns = displayedColumns();
    const std::optional<int> current = currentColumn();
    if (current && columns.contains(*current))
        editFilter(*current);
    else if (!columns.isEmpty())
        editFilter(columns.first());
}

int CsvGrid::filterEditorColumn() const
{
    return _filterEdit && !_filterEdit->isHidden() ? _filterColumn : -1;
}

QLineEdit* CsvGrid::filterEditor() const
{
    return _filterEdit && !_filterEdit->isHidden() ? _filterEdit.data() : nullptr;
}

void CsvGrid::editFilter(int column)
{
    if (column < 0 || column >= _model->columnCount() || _view->horizontalHeader()->isSectionHidden(column))
        return;
    if (filterEditorColumn() >= 0 && _filterColumn != column)
        applyFilterEditor();
    _view->revealColumn(column);
    QWidget* host = filterHost(column)->viewport();
    _movingFilterEditor = true;
    if (!_filterEdit) {
        auto* edit = new FilterRowEdit(host);
        edit->setObjectName(QStringLiteral("csvFilterEditor"));
        edit->setFrame(false);
        edit->setAccessibleName(QStringLiteral("Filter"));
        edit->onLeave = [this](int key, Qt::KeyboardModifiers) { leaveFilterEditor(key); };
        edit->onFocusLost = [this] {
            if (!_movingFilterEditor)
                closeFilterEditor(false);
        };
        connect(edit, &QLineEdit::textEdited, this, [this] { _filterTimer.start(); });
        _filterEdit = edit;
        styleFilterEditor();
    } else if (_filterEdit->parentWidget() != host) {
        _filterEdit->setParent(host);
    }
    _filterColumn = column;
    QString value;
    for (const CsvColumnFilter& filter : _display->filters()) {
        if (filter.column == column)
            value = filter.value;
    }
    _filterEdit->setText(value);
    _filterEdit->show();
    placeFilterEditor();
    _filterEdit->raise();
    _filterEdit->setFocus(Qt::ShortcutFocusReason);
    _filterEdit->selectAll();
    _movingFilterEditor = false;
}

void CsvGrid::placeFilterEditor()
{
    if (filterEditorColumn() < 0)
        return;
    const QRect field = filterHost(_filterColumn)->filterFieldRect(_filterColumn);
    if (field.isEmpty()) {
        closeFilterEditor(false);
        return;
    }
    _filterEdit->setGeometry(field);
}

void CsvGrid::styleFilterEditor()
{
    if (!_filterEdit)
        return;
    _filterEdit->setStyleSheet(
        QStringLiteral(
            "QLineEdit#csvFilterEditor { border: 1.5px solid %1; border-radius: 6px; padding: 0 7px;"
            " background: %2; color: %3; selection-background-color: %4; }")
            .arg(QColor(AppTheme::accent).name(), AppTheme::bgSecondary(this).name(),
                AppTheme::txtPrimary(this).name(),
                AppTheme::withAlpha(QColor(AppTheme::accent), 0.3).name(QColor::HexArgb)));
}

void CsvGrid::applyFilterEditor()
{
    _filterTimer.stop();
    if (!_filterEdit || _filterColumn < 0 || _filterColumn >= _model->columnCount())
        return;
    // The row edits the value of its column's condition and keeps its kind.
    CsvColumnFilter filter { _filterColumn, CsvColumnFilter::Type::contains, _filterEdit->text() };
    bool unchanged = filter.value.isEmpty();
    for (const CsvColumnFilter& existing : _display->filters()) {
        if (existing.column == _filterColumn) {
            filter.type = existing.type;
            unchanged = existing.value == filter.value;
        }
    }
    if (!unchanged)
        setFilter(filter);
}

void CsvGrid::closeFilterEditor(bool focusGrid)
{
    if (!_filterEdit || _filterEdit->isHidden())
        return;
    applyFilterEditor();
    _movingFilterEditor = true;
    _filterEdit->hide();
    _movingFilterEditor = false;
    _filterColumn = -1;
    if (focusGrid)
        _view->setFocus(Qt::OtherFocusReason);
}

void CsvGrid::leaveFilterEditor(int key)
{
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) {
        closeFilterEditor(true);
        return;
    }
    // Tab and Shift+Tab walk the filter row in display order.
    const QList<int> columns = displayedColumns();
    const int at = int(columns.indexOf(_filterColumn));
    const int next = at + (key == Qt::Key_Tab ? 1 : -1);
    if (at < 0 || next < 0 || next >= columns.size()) {
        closeFilterEditor(true);
        return;
    }
    editFilter(columns.at(next));
}
