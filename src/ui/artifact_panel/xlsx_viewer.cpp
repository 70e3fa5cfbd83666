#include "ui/artifact_panel/xlsx_viewer.h"

#include "data/artifacts/xlsx_buffer.h"
#include "ui/artifact_panel/grid_config.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One sheet, read once: columns from its first row, rows from the rest.
class SheetModel : public QAbstractTableModel {
public:
    SheetModel(const XlsxBuffer& buffer, const QString& sheet, QObject* parent)
        : QAbstractTableModel(parent)
        , _headers(buffer.headersFor(sheet))
        , _rows(buffer.bodyFor(sheet))
    { }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(_headers.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const QStringList& row = _rows.at(index.row());
        return index.column() < row.size() ? row.at(index.column()) : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return section + 1;
        const QString title = section < _headers.size() ? _headers.at(section) : QString();
        return title.isEmpty() ? QStringLiteral("Column ") + QString::number(section + 1) : title;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    QStringList _headers;
    XlsxBuffer::Grid _rows;
};

class SheetDisplayModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return section + 1;
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }
};

} // namespace

XlsxViewer::XlsxViewer(XlsxBuffer* buffer, QWidget* parent)
    : QWidget(parent)
    , _buffer(buffer)
    , _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    setAutoFillBackground(true);
    followTheme(this, [this] {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, AppTheme::documentCanvas(this));
        setPalette(palette);
    });
    const QStringList names = buffer ? buffer->sheetNames() : QStringList();
    if (names.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("Workbook contains no sheets."), this);
        empty->setAlignment(Qt::AlignCenter);
        empty->setTextFormat(Qt::PlainText);
        _layout->addWidget(empty, 1);
        return;
    }
    _activeSheet = buffer->activeSheetName().value_or(names.first());
    if (!names.contains(_activeSheet))
        _activeSheet = names.first();
    buffer->setActiveSheetName(_activeSheet);

    _note = new QLabel(this);
    _note->setTextFormat(Qt::PlainText);
    followZoom(_note, [note = _note] {
        note->setContentsMargins(
            ZoomScope::px(note, 12), ZoomScope::px(note, 6), ZoomScope::px(note, 12), ZoomScope::px(note, 6));
    });
    _note->setAutoFillBackground(true);
    followTheme(_note, [this] {
        QPalette notePalette = _note->palette();
        notePalette.setColor(QPalette::Window, AppTheme::warningBg(this));
        notePalette.setColor(QPalette::WindowText, AppTheme::warningClr(this));
        _note->setPalette(notePalette);
    });
    _layout->addWidget(_note);

    _tabs = new QTabBar(this);
    _tabs->setShape(QTabBar::RoundedSouth);
    _tabs->setExpanding(false);
    _tabs->setUsesScrollButtons(true);
    _tabs->setDrawBase(false);
    Zoom::setFixedHeight(_tabs, 32);
    followTheme(_tabs, [this] {
        _tabs->setStyleSheet(
            QStringLiteral("QTabBar { border-top: 1px solid %1; background: %2; }"
                           "QTabBar::tab { padding: 4px 14px; color: %3; border: none; }"
                           "QTabBar::tab:selected { background: %4; color: %5; font-weight: 600;"
                           " border-top: 2px solid %6; }")
                .arg(AppTheme::documentGridLine(this).name(), AppTheme::bgSecondary(this).name(),
                    AppTheme::txtSecondary(this).name(), AppTheme::documentCanvas(this).name(),
                    AppTheme::txtPrimary(this).name(), QColor(AppTheme::accent).name()));
    });
    for (const QString& name : names)
        _tabs->addTab(name);
    _tabs->setCurrentIndex(int(names.indexOf(_activeSheet)));
    connect(_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            showSheet(_tabs->tabText(index));
    });
    buildGrid();
    _layout->addWidget(_tabs);
}

void XlsxViewer::showSheet(const QString& name)
{
    if (!_buffer || name == _activeSheet || !_buffer->sheetNames().contains(name))
        return;
    _activeSheet = name;
    _buffer->setActiveSheetName(name);
    if (_tabs && _tabs->tabText(_tabs->currentIndex()) != name)
        _tabs->setCurrentIndex(int(_buffer->sheetNames().indexOf(name)));
    buildGrid();
}

QString XlsxViewer::noteText() const
{
    return _note && !_note->isHidden() ? _note->text() : QString();
}

void XlsxViewer::buildGrid()
{
    // A new grid per sheet: sorting and column changes do not carry over.
    if (_grid) {
        _layout->removeWidget(_grid);
        _grid->deleteLater();
    }
    _grid = new QTableView(this);
    auto* source = new SheetModel(*_buffer, _activeSheet, _grid);
    auto* display = new SheetDisplayModel(_grid);
    display->setSourceModel(source);
    _grid->setModel(display);
    QTableView* shown = _grid;
    followTheme(shown, [shown] { applyAiryGridConfig(shown, false); });
    _grid->setItemDelegate(new HoverTooltipCellDelegate(_grid, false));
    _grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _grid->setSortingEnabled(true);
    _grid->sortByColumn(-1, Qt::AscendingOrder);
    _grid->horizontalHeader()->setSectionsMovable(true);
    Zoom::setFixedHeight(_grid->horizontalHeader(), 36);
    _grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    QTableView* grid = _grid;
    connect(grid->horizontalHeader(), &QWidget::customContextMenuRequested, grid, [grid](const QPoint& pos) {
        QHeaderView* header = grid->horizontalHeader();
        const int logical = header->logicalIndexAt(pos);
        QMenu menu(grid);
        if (logical >= 0)
            menu.addAction(
                QStringLiteral("Hide column"), grid, [header, logical] { header->hideSection(logical); });
        QMenu* columns = menu.addMenu(QStringLiteral("Set columns"));
        for (int c = 0; c < header->count(); ++c) {
            QAction* action = columns->addAction(grid->model()->headerData(c, Qt::Horizontal).toString());
            action->setCheckable(true);
            action->setChecked(!header->isSectionHidden(c));
            QObject::connect(
                action, &QAction::toggled, grid, [header, c](bool on) { header->setSectionHidden(c, !on); });
        }
        menu.exec(header->mapToGlobal(pos));
    });
    _layout->insertWidget(1, _grid, 1);
    const QString note = _buffer->truncationNote(_activeSheet);
    _note->setText(note);
    _note->setVisible(!note.isEmpty());
}
