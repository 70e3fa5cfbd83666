#include "ui/content/paginated_list_view.h"

#include "net/error_translator.h"
#include "ui/content/loading_placeholders.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/friendly_error_view.h"
#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/refresh_keys.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

// Rows of the list: the items and, while a next page loads, one loading row.
class PagedRowsModel : public QAbstractListModel {
public:
    explicit PagedRowsModel(PaginatedListBase* list)
        : QAbstractListModel(list)
        , _list(list)
    { }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : _count; }
    // Rows are drawn by their widgets; assistive technology reads a row's
    // name from its widget.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::AccessibleTextRole || !index.isValid())
            return {};
        if (index.row() >= _list->itemCount())
            return _list->hasMoreFailed() ? PaginatedListBase::moreFailedText() : QStringLiteral("Loading");
        return _list->rowName(index.row());
    }
    void refresh()
    {
        beginResetModel();
        _count = _list->itemCount() + (_list->isLoadingMore() || _list->hasMoreFailed() ? 1 : 0);
        endResetModel();
    }

private:
    PaginatedListBase* _list;
    int _count = 0;
};

namespace {
// The corner radius of the kit's ring round a focused control, for rows whose
// painter draws no ring of its own.
constexpr qreal kRowFocusRingRadius = 6;
} // namespace

// The list view of the rows: places the row widgets of a list that has them
// whenever its rows are laid out or scrolled, and keeps the list's side
// insets around the rows whether or not its scroll bar shows. By keyboard
// its current row moves with the arrow keys and opens on Return, Enter or
// Space, as the kit's controls do.
class PagedListWidget : public QListView {
public:
    explicit PagedListWidget(PaginatedListBase* owner)
        : _owner(owner)
    {
        connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fitSideInsets(); });
    }
    void relayoutSoon() { scheduleDelayedItemsLayout(); }
    // Whether the view is laying its rows out now, so the heights it
    // measures are the ones it places the rows by.
    bool laysOutRows() const { return _layingOut; }
    void doItemsLayout() override
    {
        const QScopedValueRollback<bool> layingOut(_layingOut, true);
        QListView::doItemsLayout();
    }
    // The current row shows the ring only while the focus came from the keyboard.
    bool showsFocusRing() const { return hasFocus() && _keyboardFocus; }
    // Makes `row` current without scrolling to it: the view stays where it
    // was scrolled to, as the rows change under it.
    void setCurrentRowQuietly(int row)
    {
        const bool scrolls = hasAutoScroll();
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
        setAutoScroll(scrolls);
    }
    void setSideInsets(int left, int right)
    {
        _left = left;
        _right = right;
        fitSideInsets();
    }
    // A shown scroll bar stands in the right inset, as far as that reaches,
    // so the rows keep one width and end where the bar above the list ends.
    void fitSideInsets()
    {
        const QScrollBar* bar = verticalScrollBar();
        const Qt::ScrollBarPolicy policy = verticalScrollBarPolicy();
        const bool barTakesRoom = !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar)
            && (policy == Qt::ScrollBarAlwaysOn
                || (policy == Qt::ScrollBarAsNeeded && bar->minimum() < bar->maximum()));
        const int right = ZoomScope::px(this, _right) - (barTakesRoom ? bar->sizeHint().width() : 0);
        const QMargins margins(ZoomScope::px(this, _left), 0, qMax(0, right), 0);
        if (viewportMargins() != margins)
            setViewportMargins(margins);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == ZoomScope::changeEventType())
            fitSideInsets();
        return QListView::event(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        _keyboardFocus = KitFocus::fromKeyboard(event->reason());
        QListView::focusInEvent(event);
        // Reached without the mouse: a row is current at once (the one that
        // was, else the first), so the keys act on it.
        if (event->reason() != Qt::MouseFocusReason && !currentIndex().isValid() && _owner->itemCount() > 0)
            setCurrentRowQuietly(0);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        _keyboardFocus = false;
        QListView::focusOutEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (_keyboardFocus) {
            _keyboardFocus = false;
            viewport()->update();
        }
        QListView::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            && currentIndex().isValid()) {
            // One row per press: a held key does not open page after page.
            if (!event->isAutoRepeat())
                _owner->activateRow(currentIndex().row());
            event->accept();
            return;
        }
        QListView::keyPressEvent(event);
    }
    void updateGeometries() override
    {
        QListView::updateGeometries();
        _owner->placeRowWidgets();
    }
    void scrollContentsBy(int dx, int dy) override
    {
        QListView::scrollContentsBy(dx, dy);
        _owner->placeRowWidgets();
    }

private:
    PaginatedListBase* _owner;
    int _left = 0;
    int _right = 0;
    bool _keyboardFocus = false;
    bool _layingOut = false;
};

class PagedRowDelegate : public QStyledItemDelegate {
public:
    explicit PagedRowDelegate(PaginatedListBase* list)
        : QStyledItemDelegate(list)
        , _list(list)
    { }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect band = _list->bandRect(option.rect);
        if (index.row() >= _list->itemCount() && _list->hasMoreFailed()) {
            painter->save();
            painter->setPen(AppTheme::txtSecondary(_list));
            painter->drawText(band, Qt::AlignCenter, PaginatedListBase::moreFailedText());
            painter->restore();
            return;
        }
        if (index.row() >= _list->itemCount()) {
            const QRect spinner(band.center().x() - 16, band.center().y() - 16, 32, 32);
            LoadingIndicator::paint(*painter, spinner, _list);
            return;
        }
        if (_list->_rowWidgetFactory)
            return; // the row's widget draws it
        PagedRowState state;
        state.hovered = option.state & QStyle::State_MouseOver;
        state.selected = option.state & QStyle::State_Selected;
        state.focused = (option.state & QStyle::State_HasFocus) && _list->_list->showsFocusRing();
        if (state.focused)
            KitPaint::forgetLastFocusRingWidget();
        painter->save();
        _list->paintItem(*painter, band, index.row(), state);
        painter->restore();
        // The painter's own ring, else the kit's.
        if (state.focused && KitPaint::lastFocusRingWidget() != _list)
            KitPaint::focusRing(*painter, _list, band, ZoomScope::factorAt(_list) * kRowFocusRingRadius);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int width = _list->listView()->viewport()->width();
        if (index.row() >= _list->itemCount())
            return { width, PaginationLoadingIndicator::kHeight };
        if (_list->_rowWidgetFactory)
            return { width,
                _list->rowWidgetHeight(index.row(), _list->bandRect(QRect(0, 0, width, 1)).width()) };
        return { width, _list->itemHeight(index.row(), _list->bandRect(QRect(0, 0, width, 1)).width()) };
    }

private:
    PaginatedListBase* _list;
};

PaginatedListBase::PaginatedListBase(const PaginatedListSettings& settings, QWidget* parent)
    : QWidget(parent)
    , _settings(settings)
{
    _skeletonFace = new QWidget;
    _skeletonColumn = new QVBoxLayout(_skeletonFace);
    _skeletonColumn->setSpacing(0);
    _emptyFace = new QWidget;
    new QVBoxLayout(_emptyFace);
    _emptyFace->layout()->setContentsMargins({});
    _list = new PagedListWidget(this);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setMouseTracking(true);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->viewport()->setAutoFillBackground(false);
    _model = new PagedRowsModel(this);
    _list->setModel(_model);
    _list->setItemDelegate(new PagedRowDelegate(this));
    // The callers' empty widget and error builders stand for the kit's
    // empty state and failure card; the error's face is made per failure.
    _faces = new LoadFaces(_list, this);
    _faces->setLoadingFace(_skeletonFace);
    _faces->setEmptyFace(_emptyFace);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_faces);
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &PaginatedListBase::onScroll);
    connect(_list->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        // A scroll of the person's (wheel, bar) picks the row kept in place.
        QTimer::singleShot(0, this, &PaginatedListBase::recordAnchor);
    });
    // So do the keys that move through the rows.
    _list->installEventFilter(this);
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) { activateRow(index.row()); });
    KitKeys::installRefreshKeys(this, [this] { reload(); });
    applyInsets();
    rebuildSkeleton();
}

QListView* PaginatedListBase::listView() const
{
    return _list;
}

void PaginatedListBase::activateRow(int row)
{
    if (row < 0)
        return;
    // Before the row opens anything that may move the list (a panel beside it).
    _anchorRow = -1;
    if (row < _model->rowCount()) {
        _anchorRow = row;
        _anchorY = _list->viewport()->mapTo(window(), _list->visualRect(_model->index(row, 0)).topLeft()).y();
    }
    if (row < itemCount())
        Q_EMIT rowActivated(row);
    else if (hasMoreFailed())
        retryMore();
}

void PaginatedListBase::setRowWidgetFactory(std::function<QWidget*(int index)> build)
{
    clearRowWidgets();
    _rowWidgetFactory = std::move(build);
    // A row whose own height hint changes tells its parent, the viewport.
    _list->viewport()->installEventFilter(this);
    _list->doItemsLayout();
}

QString PaginatedListBase::rowName(int index) const
{
    return KitAccessibility::nameOf(rowWidget(index));
}

QWidget* PaginatedListBase::rowWidget(int index) const
{
    return index >= 0 && index < _rowWidgets.size() ? _rowWidgets.at(index).data() : nullptr;
}

QWidget* PaginatedListBase::ensureRowWidget(int index) const
{
    if (!_rowWidgetFactory || index < 0 || index >= itemCount())
        return nullptr;
    if (_rowWidgets.size() <= index)
        _rowWidgets.resize(index + 1);
    if (!_rowWidgets.at(index)) {
        QWidget* row = _rowWidgetFactory(index);
        if (!row)
            return nullptr;
        row->hide(); // shown once placed
        row->setParent(_list->viewport());
        row->installEventFilter(const_cast<PaginatedListBase*>(this));
        _rowWidgets[index] = row;
    }
    return _rowWidgets.at(index);
}

namespace {
int measuredRowHeight(const QWidget* row, int width)
{
    int height = row->hasHeightForWidth() ? row->heightForWidth(width) : -1;
    if (height < 0)
        height = row->sizeHint().height();
    // A row with a fixed or bounded height gets it, as a layout would give it.
    return std::clamp(height, row->minimumHeight(), std::max(row->minimumHeight(), row->maximumHeight()));
}
} // namespace

int PaginatedListBase::rowWidgetHeight(int index, int width) const
{
    QWidget* row = ensureRowWidget(index);
    if (!row)
        return 0;
    const int height = measuredRowHeight(row, width);
    if (_rowHeights.size() <= index)
        _rowHeights.resize(index + 1, -1);
    // The view also measures a row to paint or place it by the layout it
    // has: a row that grew since (its layout request still on its way) is
    // laid out again here, as the request, once it comes, finds the new
    // height already measured and asks for nothing.
    const int given = std::exchange(_rowHeights[index], height);
    if (given >= 0 && given != height && !_list->laysOutRows())
        _list->relayoutSoon();
    return height;
}

bool PaginatedListBase::rowHeightChanged(const QObject* source) const
{
    // The view hears from rows that are shown: a hidden row's changed hint
    // tells nobody (it is measured when it is shown and asks again), so a
    // request of the view measures only the shown rows, not every row built.
    const bool fromView = source == _list->viewport();
    const int width = bandRect(QRect(0, 0, _list->viewport()->width(), 1)).width();
    for (int i = 0; i < _rowWidgets.size(); ++i) {
        const QWidget* row = _rowWidgets.at(i);
        if (!row || (fromView ? row->isHidden() : source != row))
            continue;
        if (measuredRowHeight(row, width) != _rowHeights.value(i, -1))
            return true;
    }
    return false;
}

void PaginatedListBase::placeRowWidgets()
{
    if (!_rowWidgetFactory)
        return;
    // Rows within a view's height of the view are placed and shown; the
    // rest wait hidden.
    const QRect view = _list->viewport()->rect();
    const QRect near = view.adjusted(0, -view.height(), 0, view.height());
    for (int i = 0; i < _rowWidgets.size(); ++i) {
        QWidget* row = _rowWidgets.at(i);
        if (!row)
            continue;
        const QRect rect = i < itemCount() ? _list->visualRect(_model->index(i, 0)) : QRect();
        if (!rect.isValid() || !rect.intersects(near)) {
            row->hide();
            continue;
        }
        row->setGeometry(bandRect(rect));
        row->show();
    }
}

void PaginatedListBase::clearRowWidgets()
{
    for (const QPointer<QWidget>& row : std::as_const(_rowWidgets)) {
        if (row) {
            row->hide();
            // Later: a row's own button may be what replaced the rows.
            row->deleteLater();
        }
    }
    _rowWidgets.clear();
    _rowHeights.clear();
}

bool PaginatedListBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _list && event->type() == QEvent::KeyPress)
        QTimer::singleShot(0, this, &PaginatedListBase::recordAnchor);
    // A row widget whose layout changed (a folded text opened) or whose
    // height hint changed may change its height; rows shown as the list
    // scrolls ask too, and only a new height lays the list out again.
    if (event->type() == QEvent::LayoutRequest && _rowWidgetFactory && rowHeightChanged(watched))
        _list->relayoutSoon();
    return QWidget::eventFilter(watched, event);
}

QWidget* PaginatedListBase::currentFace() const
{
    return _faces->currentFace();
}

QRect PaginatedListBase::bandRect(const QRect& full) const
{
    if (!layout_breakpoint::isExpanded(this))
        return full;
    // The band follows the list's own width, as the bar above the list
    // does, so the list's side insets do not narrow it again and the rows
    // are measured at the width they are drawn at.
    const int available = _list->width();
    const int width = qMin(full.width(), list_band::widthFor(this, available));
    const QWidget* viewport = _list->viewport();
    const int centred = (available - width) / 2 - viewport->x();
    const int left = qBound(full.left(), centred, qMax(full.left(), full.right() + 1 - width));
    return QRect(left, full.y(), width, full.height());
}

void PaginatedListBase::setBottomClearance(int pixels)
{
    _bottomClearance = qMax(0, pixels);
    applyInsets();
}

void PaginatedListBase::applyInsets()
{
    QMargins insets = _settings.listInsets;
    insets.setBottom(insets.bottom() + _bottomClearance);
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(0);
    _list->setStyleSheet(QStringLiteral("QListView { background: transparent; padding: %1px 0px %2px 0px; }")
                             .arg(insets.top())
                             .arg(insets.bottom()));
    _list->setSideInsets(insets.left(), insets.right());
    Zoom::setMargins(this, _skeletonColumn, _settings.listInsets);
}

void PaginatedListBase::setSkeletonBuilder(std::function<QWidget*()> builder)
{
    _skeletonBuilder = std::move(builder);
    rebuildSkeleton();
}

void PaginatedListBase::rebuildSkeleton()
{
    KitLayouts::clear(_skeletonColumn);
    for (int i = 0; i < _settings.skeletonCount; ++i) {
        QWidget* row = _skeletonBuilder ? _skeletonBuilder() : new ShimmerListItem(2);
        _skeletonColumn->addWidget(row, 0, Qt::AlignHCenter);
    }
    _skeletonColumn->addStretch(1);
}

void PaginatedListBase::setEmptyState(QWidget* empty)
{
    auto layout = _emptyFace->layout();
    KitLayouts::clear(layout);
    if (empty)
        layout->addWidget(empty);
}

void PaginatedListBase::setErrorBuilder(
    std::function<QWidget*(std::exception_ptr error, std::function<void()> retry)> builder)
{
    _errorBuilder = std::move(builder);
}

PaginationState PaginatedListBase::state() const
{
    switch (_firstPage.phase()) {
    case LoadPhase::idle:
        return PaginationState::initial;
    case LoadPhase::loading:
        return PaginationState::loading;
    case LoadPhase::loaded:
        return PaginationState::loaded;
    case LoadPhase::failed:
        return PaginationState::error;
    }
    return PaginationState::initial;
}

LoadState::Ticket PaginatedListBase::setLoading()
{
    _listTicket = _firstPage.begin();
    _error = nullptr;
    // A next page still on its way belongs to the list being replaced.
    _nextPage.reset();
    showFace();
    return _listTicket;
}

void PaginatedListBase::setLoaded(const PaginationMeta& meta)
{
    _pagination = meta;
    _firstPage.set({});
    _reachedEnd = !meta.hasNext;
    clearRowWidgets(); // page 1 replaced the rows
    rowsChanged();
    _list->verticalScrollBar()->setValue(0);
    if (_list->currentIndex().isValid())
        _list->setCurrentRowQuietly(0); // with the view, at the top
    showFace();
}

void PaginatedListBase::setFailed(std::exception_ptr error)
{
    _error = error;
    _firstPage.fail(QString()); // the error face words it from the exception
    showFace();
}

void PaginatedListBase::setLoadingMore(bool on)
{
    if (_nextPage.isLoading() == on)
        return;
    if (on)
        _nextPage.begin();
    else
        _nextPage.reset();
    rowsChanged();
    Q_EMIT stateChanged();
}

void PaginatedListBase::setMoreFailed()
{
    if (!_settings.retryRowAfterFailure) {
        setLoadingMore(false);
        return;
    }
    _nextPage.fail(moreFailedText());
    rowsChanged();
    Q_EMIT stateChanged();
}

void PaginatedListBase::retryMore()
{
    if (!_nextPage.hasFailed())
        return;
    _nextPage.reset();
    startNextPage();
}

void PaginatedListBase::setNextLoaded(const PaginationMeta& meta)
{
    _pagination = meta;
    _nextPage.set({});
    _reachedEnd = !meta.hasNext;
    rowsChanged();
    Q_EMIT stateChanged();
}

void PaginatedListBase::rowsChanged()
{
    const int scroll = _list->verticalScrollBar()->value();
    const int current = _list->currentIndex().row();
    const QSignalBlocker blocker(_list->verticalScrollBar());
    _model->refresh();
    // The reset forgets the current row; a walk by keyboard goes on from it
    // (the loading row it stood on is now the first row of the next page).
    if (current >= 0 && itemCount() > 0)
        _list->setCurrentRowQuietly(qMin(current, _model->rowCount() - 1));
    _list->verticalScrollBar()->setValue(scroll);
}

void PaginatedListBase::onScroll(int value)
{
    if (isLoadingMore() || hasMoreFailed() || _reachedEnd || state() != PaginationState::loaded)
        return;
    const int extent = _list->verticalScrollBar()->maximum();
    if (_settings.loadMoreWithinPixels >= 0) {
        if (extent - value < ZoomScope::px(this, _settings.loadMoreWithinPixels))
            startNextPage();
        return;
    }
    if (value >= extent * _settings.loadMoreThreshold)
        startNextPage();
}

void PaginatedListBase::showFace()
{
    switch (state()) {
    case PaginationState::loading:
        _faces->setLoading();
        break;
    case PaginationState::error: {
        auto retry = [self = QPointer<PaginatedListBase>(this)] {
            if (self)
                self->reload();
        };
        QWidget* shown = nullptr;
        if (_errorBuilder) {
            shown = _errorBuilder(_error, retry);
        } else {
            const FriendlyError friendly = translateError(_error);
            FriendlyErrorContent content { friendly.title, friendly.message, FriendlyErrorAction::retry };
            switch (friendly.action) {
            case FriendlyErrorCta::retry:
                content.action = FriendlyErrorAction::retry;
                break;
            case FriendlyErrorCta::signIn:
                content.action = FriendlyErrorAction::signIn;
                break;
            case FriendlyErrorCta::reconnect:
                content.action = FriendlyErrorAction::reconnect;
                break;
            case FriendlyErrorCta::none:
                content.action = FriendlyErrorAction::none;
                break;
            }
            auto view = new FriendlyErrorView(content);
            connect(view, &FriendlyErrorView::retryRequested, this, retry);
            shown = view;
        }
        // A fresh face per failure; the faces delete the last one later, as
        // its retry may be what failed again at once.
        auto* face = new QWidget;
        auto* column = new QVBoxLayout(face);
        column->setContentsMargins(0, 0, 0, 0);
        if (shown)
            column->addWidget(shown);
        _faces->setFailedFace(face);
        _faces->setPhase(LoadFaces::Phase::failed);
        break;
    }
    case PaginationState::loaded:
        _faces->setPhase(itemCount() == 0 ? LoadFaces::Phase::empty : LoadFaces::Phase::content);
        break;
    case PaginationState::initial:
        _faces->showContent();
        break;
    }
    Q_EMIT stateChanged();
}

void PaginatedListBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Row heights may follow the band width.
    _list->doItemsLayout();
    keepAnchorSoon();
}

void PaginatedListBase::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    keepAnchorSoon();
}

void PaginatedListBase::recordAnchor()
{
    if (_keepingAnchor || state() != PaginationState::loaded || _model->rowCount() == 0)
        return;
    // The current row while it is in view, else the first row in view.
    const QRect view = _list->viewport()->rect();
    QModelIndex index = _list->currentIndex();
    if (!index.isValid() || !_list->visualRect(index).intersects(view))
        index = _list->indexAt(QPoint(view.width() / 2, 1));
    if (!index.isValid()) {
        _anchorRow = -1;
        return;
    }
    _anchorRow = index.row();
    _anchorY = _list->viewport()->mapTo(window(), _list->visualRect(index).topLeft()).y();
}

void PaginatedListBase::keepAnchorSoon()
{
    if (_anchorRow < 0 || _anchorQueued)
        return;
    _anchorQueued = true;
    // Once the layouts above the list settled (the list moves as they do).
    QTimer::singleShot(0, this, [self = QPointer<PaginatedListBase>(this)] {
        if (!self)
            return;
        self->_anchorQueued = false;
        self->keepAnchor();
    });
}

void PaginatedListBase::keepAnchor()
{
    if (_anchorRow < 0 || _anchorRow >= _model->rowCount() || state() != PaginationState::loaded
        || !isVisible())
        return;
    const QModelIndex index = _model->index(_anchorRow, 0);
    const int now = _list->viewport()->mapTo(window(), _list->visualRect(index).topLeft()).y();
    if (now != _anchorY) {
        const QScopedValueRollback<bool> keeping(_keepingAnchor, true);
        QScrollBar* bar = _list->verticalScrollBar();
        bar->setValue(bar->value() + (now - _anchorY));
    }
    // Where it ended up (the list may not scroll that far): kept from here.
    _anchorY = _list->viewport()->mapTo(window(), _list->visualRect(index).topLeft()).y();
}
