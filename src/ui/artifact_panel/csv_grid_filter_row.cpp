#include "ui/artifact_panel/csv_grid_filter_row.h"

#include "ui/artifact_panel/csv_grid_headers.h"
#include "ui/artifact_panel/csv_grid_models.h"
#include "ui/artifact_panel/csv_grid_view.h"
#include "ui/style/app_theme.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr int kFilterDelayMs = 300;

// The filter row's field: Tab, Shift+Tab, Enter and Escape leave it (the
// row decides where to), and so does losing the focus.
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

CsvGridFilterRow::CsvGridFilterRow(CsvGridView* view, CsvDisplayModel* display,
    std::function<CsvLetterHeader*(int)> hostOf, std::function<void(const CsvColumnFilter&)> setFilter,
    QWidget* grid)
    : QObject(grid)
    , _view(view)
    , _display(display)
    , _hostOf(std::move(hostOf))
    , _setFilter(std::move(setFilter))
    , _grid(grid)
{
    _timer.setSingleShot(true);
    _timer.setInterval(kFilterDelayMs);
    connect(&_timer, &QTimer::timeout, this, [this] { apply(); });
}

CsvGridFilterRow::~CsvGridFilterRow()
{
    detach();
}

void CsvGridFilterRow::detach()
{
    if (auto* edit = static_cast<FilterRowEdit*>(_edit.data())) {
        edit->onLeave = nullptr;
        edit->onFocusLost = nullptr;
    }
}

QString CsvGridFilterRow::text(int column) const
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

void CsvGridFilterRow::focus(std::optional<int> currentColumn)
{
    const QList<int> columns = _view->shownColumns();
    if (currentColumn && columns.contains(*currentColumn))
        edit(*currentColumn);
    else if (!columns.isEmpty())
        edit(columns.first());
}

int CsvGridFilterRow::editorColumn() const
{
    return _edit && !_edit->isHidden() ? _column : -1;
}

QLineEdit* CsvGridFilterRow::editor() const
{
    return _edit && !_edit->isHidden() ? _edit.data() : nullptr;
}

void CsvGridFilterRow::edit(int column)
{
    if (column < 0 || column >= _display->sourceModel()->columnCount()
        || _view->horizontalHeader()->isSectionHidden(column))
        return;
    if (editorColumn() >= 0 && _column != column)
        apply();
    _view->revealColumn(column);
    QWidget* host = _hostOf(column)->viewport();
    _moving = true;
    if (!_edit) {
        auto* edit = new FilterRowEdit(host);
        edit->setObjectName(QStringLiteral("csvFilterEditor"));
        edit->setFrame(false);
        edit->setAccessibleName(QStringLiteral("Filter"));
        edit->onLeave = [this](int key, Qt::KeyboardModifiers) { leave(key); };
        edit->onFocusLost = [this] {
            if (!_moving)
                close(false);
        };
        connect(edit, &QLineEdit::textEdited, this, [this] { _timer.start(); });
        _edit = edit;
        style();
    } else if (_edit->parentWidget() != host) {
        _edit->setParent(host);
    }
    _column = column;
    QString value;
    for (const CsvColumnFilter& filter : _display->filters()) {
        if (filter.column == column)
            value = filter.value;
    }
    _edit->setText(value);
    _edit->show();
    place();
    _edit->raise();
    _edit->setFocus(Qt::ShortcutFocusReason);
    _edit->selectAll();
    _moving = false;
}

void CsvGridFilterRow::place()
{
    if (editorColumn() < 0)
        return;
    const QRect field = _hostOf(_column)->filterFieldRect(_column);
    if (field.isEmpty()) {
        close(false);
        return;
    }
    _edit->setGeometry(field);
}

void CsvGridFilterRow::style()
{
    if (!_edit)
        return;
    _edit->setStyleSheet(QStringLiteral(
        "QLineEdit#csvFilterEditor { border: 1.5px solid %1; border-radius: 6px; padding: 0 7px;"
        " background: %2; color: %3; selection-background-color: %4; }")
                             .arg(QColor(AppTheme::accent).name(), AppTheme::bgSecondary(_grid).name(),
                                 AppTheme::txtPrimary(_grid).name(),
                                 AppTheme::withAlpha(QColor(AppTheme::accent), 0.3).name(QColor::HexArgb)));
}

void CsvGridFilterRow::apply()
{
    _timer.stop();
    if (!_edit || _column < 0 || _column >= _display->sourceModel()->columnCount())
        return;
    // The row edits the value of its column's condition and keeps its kind.
    CsvColumnFilter filter { _column, CsvColumnFilter::Type::contains, _edit->text() };
    bool unchanged = filter.value.isEmpty();
    for (const CsvColumnFilter& existing : _display->filters()) {
        if (existing.column == _column) {
            filter.type = existing.type;
            unchanged = existing.value == filter.value;
        }
    }
    if (!unchanged)
        _setFilter(filter);
}

void CsvGridFilterRow::close(bool focusGrid)
{
    if (!_edit || _edit->isHidden())
        return;
    apply();
    _moving = true;
    _edit->hide();
    _moving = false;
    _column = -1;
    if (focusGrid)
        _view->setFocus(Qt::OtherFocusReason);
}

void CsvGridFilterRow::leave(int key)
{
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) {
        close(true);
        return;
    }
    // Tab and Shift+Tab walk the filter row in display order.
    const QList<int> columns = _view->shownColumns();
    const int at = int(columns.indexOf(_column));
    const int next = at + (key == Qt::Key_Tab ? 1 : -1);
    if (at < 0 || next < 0 || next >= columns.size()) {
        close(true);
        return;
    }
    edit(columns.at(next));
}
