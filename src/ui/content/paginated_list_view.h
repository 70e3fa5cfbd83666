#pragma once

#include "base/async.h"
#include "base/debug_print.h"
#include "base/loadable.h"
#include "net/paginated_response.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <exception>
#include <functional>

class LoadFaces;
class QListView;
class QVBoxLayout;
class PagedListWidget;
class PagedRowsModel;

// What a painted row needs to know about itself.
struct PagedRowState {
    bool hovered = false;
    bool selected = false;
    // The current row of a list that has the focus from the keyboard: the
    // list draws the kit's ring round it when the painter draws none.
    bool focused = false;
};

struct PaginatedListSettings {
    int pageSize = 25; // limit of the first page's request
    int firstPage = 1; // the number of the first page (a feed that counts from 0 gives 0)
    double loadMoreThreshold = 0.85; // fraction of the scroll extent that asks for the next page
    // When 0 or more: the next page is asked for once the scroll position
    // is less than this many logical pixels from the end (in place of the
    // fraction).
    int loadMoreWithinPixels = -1;
    // A failed further page: false, scrolling asks for it again; true, a
    // last row offers to try it again (retryMore()) and scrolling waits.
    bool retryRowAfterFailure = false;
    int skeletonCount = 5; // placeholder rows while page 1 loads
    QMargins listInsets { 0, 8, 0, 8 };
};

// The non-generic part of the infinite list: the four faces (placeholder
// rows, error, empty state, the virtualised list) in the kit's LoadFaces,
// the row band on expanded windows and the scroll rule. Rows are painted
// by the typed subclass through a delegate, so only visible rows cost
// anything.
class PaginatedListBase : public QWidget {
    Q_OBJECT
public:
    // Expanded windows centre rows in the list band (list_band).
    static constexpr int kExpandedWidth = 840;

    PaginationState state() const;
    bool isLoadingMore() const { return _nextPage.isLoading(); }
    // A further page failed: the rows stay, and a last row offers to try
    // that page again (retryMore(), also a click on that row).
    bool hasMoreFailed() const { return _nextPage.hasFailed(); }
    void retryMore();
    static QString moreFailedText() { return QStringLiteral("I couldn't load more. Click to try again."); }
    bool hasReachedEnd() const { return _reachedEnd; }
    std::exception_ptr error() const { return _error; }
    const std::optional<PaginationMeta>& pagination() const { return _pagination; }
    QListView* listView() const;
    QWidget* currentFace() const;

    // Where the row whose item rectangle (in the view's viewport) is `full`
    // is drawn: on expanded windows the list band of the list's own width
    // (list_band, the band of the page's control bar), else `full`.
    QRect bandRect(const QRect& full) const;

    // Space the floating composer covers at the bottom (added below the rows).
    void setBottomClearance(int pixels);
    // Builders of the faces other than the list; the list owns what they return.
    void setSkeletonBuilder(std::function<QWidget*()> builder);
    void setEmptyState(QWidget* empty);
    void setErrorBuilder(
        std::function<QWidget*(std::exception_ptr error, std::function<void()> retry)> builder);

    // Reloads page 1 (the page's refresh, F5 or Ctrl+R); ignored while page 1 loads.
    virtual void reload() = 0;

    // Rows as widgets in place of painted rows, for rows with controls of
    // their own (buttons, links, text that folds). `build(index)` makes the
    // widget of item `index` the first time the list lays that row out; the
    // list keeps it until page 1 replaces the rows. A row is as high as its
    // widget is for the band width, and the list lays out again when a
    // widget's layout changes. Every loaded row keeps its widget, so this
    // suits lists of tens or a few hundred rows; rows far outside the view
    // are hidden.
    void setRowWidgetFactory(std::function<QWidget*(int index)> build);
    // The widget of row `index` once the list built it (null before, and
    // always for painted rows).
    QWidget* rowWidget(int index) const;
    // What assistive technology is told row `index` (an item) is: by
    // default its widget's name; painted rows are named by rowName().
    virtual QString rowName(int index) const;

Q_SIGNALS:
    void stateChanged();
    // A row was clicked, or opened by Return, Enter or Space while it was
    // the current row (index into the items).
    void rowActivated(int index);

protected:
    explicit PaginatedListBase(const PaginatedListSettings& settings, QWidget* parent);

    virtual int itemCount() const = 0;
    virtual int itemHeight(int index, int width) const = 0;
    virtual void paintItem(
        QPainter& painter, const QRect& rect, int index, const PagedRowState& state) const = 0;
    virtual void startNextPage() = 0;

    // State changes of the subclass's loads. setLoading() starts a load of
    // page 1 and gives its ticket, which the next pages of that list carry;
    // a newer setLoading() makes the answers of every older one stale.
    LoadState::Ticket setLoading();
    void setLoaded(const PaginationMeta& meta);
    void setFailed(std::exception_ptr error);
    void setLoadingMore(bool on);
    void setNextLoaded(const PaginationMeta& meta);
    void setMoreFailed();
    void rowsChanged();
    LoadState::Ticket currentLoad() const { return _listTicket; }
    bool isCurrentLoad(LoadState::Ticket ticket) const { return _firstPage.isCurrent(ticket); }

    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PagedRowDelegate;
    friend class PagedRowsModel;
    friend class PagedListWidget;
    // A click or the keys on `row` of the view: the item's row opens, the
    // row of a failed further page tries it again.
    void activateRow(int row);
    QWidget* ensureRowWidget(int index) const;
    int rowWidgetHeight(int index, int width) const;
    // Whether a built row (the one `source` is, or any shown one when
    // `source` is the viewport) now measures other than the height the list
    // gave it.
    bool rowHeightChanged(const QObject* source) const;
    void placeRowWidgets();
    void clearRowWidgets();
    void onScroll(int value);
    // The row a person last clicked or scrolled to stays where it is in the
    // window when the list moves or changes size under it (a panel opening
    // or closing beside it reflows what stands above the list, or narrows
    // its rows): the list scrolls by what the row moved.
    void recordAnchor();
    void keepAnchorSoon();
    void keepAnchor();
    void showFace();
    void rebuildSkeleton();
    void applyInsets();

    PaginatedListSettings _settings;
    // Page 1's load and its ticket; the exception of its failure, for the
    // error face; the load of a next page (failed only where a retry row
    // offers it again).
    LoadOnly _firstPage;
    LoadState::Ticket _listTicket = 0;
    std::exception_ptr _error;
    LoadOnly _nextPage;
    std::optional<PaginationMeta> _pagination;
    bool _reachedEnd = false;
    int _bottomClearance = 0;
    int _anchorRow = -1; // none: nothing clicked or scrolled to yet
    int _anchorY = 0; // the anchor row's top in the window
    bool _keepingAnchor = false;
    bool _anchorQueued = false;

    LoadFaces* _faces;
    QWidget* _skeletonFace;
    QVBoxLayout* _skeletonColumn;
    QWidget* _emptyFace;
    PagedListWidget* _list;
    PagedRowsModel* _model;
    std::function<QWidget*(int)> _rowWidgetFactory;
    mutable QList<QPointer<QWidget>> _rowWidgets;
    mutable QList<int> _rowHeights; // as last measured for the list, per row
    std::function<QWidget*()> _skeletonBuilder;
    std::function<QWidget*(std::exception_ptr, std::function<void()>)> _errorBuilder;
};

// The one infinite list of the kit, over records of type T. It asks
// `fetchPage(page, limit)` for page 1 (limit = pageSize) as soon as it is
// created, for the next page (the server's reported limit) when the scroll
// position reaches loadMoreThreshold of the scroll extent, and shows
// placeholder rows, an error with retry, the empty state or the rows with a
// loading row at the end while a further page loads. A page that needs a
// fresh list (another query or filter) creates a new list. Answers of a load
// that a reload superseded, or that arrive after the list is gone, are
// dropped.
// One page of a list paged by an opaque cursor: the items and the cursor of
// the next page (none: the last page).
template<typename T> struct CursorPage {
    QList<T> items;
    std::optional<QString> nextCursor;
};

template<typename T> class PaginatedListView : public PaginatedListBase {
public:
    using Fetch = std::function<QCoro::Task<PaginatedResponse<T>>(int page, int limit)>;
    // A list paged by cursor: the first page is asked for without one, each
    // next page with the cursor the last page gave.
    using CursorFetch = std::function<QCoro::Task<CursorPage<T>>(std::optional<QString> cursor, int limit)>;
    using RowPainter = std::function<void(
        QPainter& painter, const QRect& rect, const T& item, int index, const PagedRowState& state)>;
    using RowHeight = std::function<int(const T& item, int index, int width)>;

    PaginatedListView(Fetch fetch, RowPainter paintRow, RowHeight rowHeight,
        const PaginatedListSettings& settings = {}, QWidget* parent = nullptr)
        : PaginatedListBase(settings, parent)
        , _fetch(std::move(fetch))
        , _paintRow(std::move(paintRow))
        , _rowHeight(std::move(rowHeight))
        , _settings(settings)
    {
        reload();
    }
    PaginatedListView(CursorFetch fetch, RowPainter paintRow, RowHeight rowHeight,
        const PaginatedListSettings& settings = {}, QWidget* parent = nullptr)
        : PaginatedListBase(settings, parent)
        , _cursorFetch(std::move(fetch))
        , _paintRow(std::move(paintRow))
        , _rowHeight(std::move(rowHeight))
        , _settings(settings)
    {
        reload();
    }

    // Rows as widgets (see setRowWidgetFactory); the painter and the height
    // given to the constructor are then not used for item rows.
    void setRowWidgetBuilder(std::function<QWidget*(const T& item, int index)> build)
    {
        if (!build) {
            setRowWidgetFactory({});
            return;
        }
        setRowWidgetFactory(
            [this, build = std::move(build)](int index) { return build(_items[index], index); });
    }

    // The name assistive technology gives a painted row (its title); rows
    // built as widgets are named by their widgets.
    void setRowNamer(std::function<QString(const T& item)> name) { _rowNamer = std::move(name); }
    QString rowName(int index) const override
    {
        if (_rowNamer && index >= 0 && index < _items.size())
            return _rowNamer(_items[index]);
        return PaginatedListBase::rowName(index);
    }

    void setOnItemsLoaded(std::function<void(const QList<T>&)> callback)
    {
        _onItemsLoaded = std::move(callback);
    }
    const QList<T>& items() const { return _items; }

    void reload() override
    {
        if (state() == PaginationState::loading)
            return;
        restart();
    }
    // Loads the first page again even while a load runs (its filters
    // changed): the answers of every earlier load, first or next page, are
    // dropped when they come.
    void restart()
    {
        const LoadState::Ticket ticket = setLoading();
        runDetached(doLoadFirst(ticket, _settings.pageSize));
    }

protected:
    int itemCount() const override { return int(_items.size()); }
    int itemHeight(int index, int width) const override
    {
        return _rowHeight ? _rowHeight(_items[index], index, width) : 48;
    }
    void paintItem(QPainter& painter, const QRect& rect, int index, const PagedRowState& state) const override
    {
        if (_paintRow)
            _paintRow(painter, rect, _items[index], index, state);
    }
    void startNextPage() override
    {
        if (isLoadingMore() || hasReachedEnd() || !pagination())
            return;
        setLoadingMore(true);
        runDetached(doLoadNext(currentLoad(), int(pagination()->page + 1), int(pagination()->limit)));
    }

    // One page of either kind, with the next page's cursor in the cursor
    // kind ("more" is hasNext).
    struct FetchedPage {
        PaginatedResponse<T> response;
        std::optional<QString> nextCursor;
    };

    // The fetch of either kind as one page. It touches nothing of the list
    // once it waits: the list may be gone (a reload replaces it) by the time
    // the answer comes, and the callers check that first.
    QCoro::Task<FetchedPage> fetchPage(int pageNumber, int limit)
    {
        if (!_cursorFetch) {
            auto task = _fetch(pageNumber, limit);
            PaginatedResponse<T> response = co_await std::move(task);
            co_return FetchedPage { std::move(response), std::nullopt };
        }
        const int firstPage = _settings.firstPage;
        const std::optional<QString> cursor = pageNumber == firstPage ? std::nullopt : _cursor;
        auto task = _cursorFetch(cursor, limit);
        CursorPage<T> page = co_await std::move(task);
        FetchedPage fetched;
        fetched.response.items = std::move(page.items);
        fetched.response.pagination.page = pageNumber;
        fetched.response.pagination.limit = limit;
        fetched.response.pagination.hasNext = page.nextCursor.has_value();
        fetched.response.pagination.hasPrevious = pageNumber > firstPage;
        fetched.nextCursor = std::move(page.nextCursor);
        co_return fetched;
    }

private:
    QCoro::Task<> doLoadFirst(LoadState::Ticket ticket, int limit)
    {
        QPointer<PaginatedListBase> self(this);
        std::optional<FetchedPage> fetched;
        std::exception_ptr failure;
        try {
            auto task = fetchPage(_settings.firstPage, limit);
            fetched = co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !isCurrentLoad(ticket))
            co_return;
        if (failure) {
            setFailed(failure);
            co_return;
        }
        PaginatedResponse<T>* page = &fetched->response;
        debugPrint(QStringLiteral("[PaginatedListView] Loaded page %1: %2 items")
                       .arg(_settings.firstPage)
                       .arg(page->items.size()));
        debugPrint(QStringLiteral("[PaginatedListView] hasNext: %1, total: %2")
                       .arg(page->pagination.hasNext ? QStringLiteral("true") : QStringLiteral("false"))
                       .arg(page->pagination.total));
        _items = std::move(page->items);
        _cursor = fetched->nextCursor;
        setLoaded(page->pagination);
        if (_onItemsLoaded)
            _onItemsLoaded(_items);
    }

    QCoro::Task<> doLoadNext(LoadState::Ticket ticket, int pageNumber, int limit)
    {
        QPointer<PaginatedListBase> self(this);
        std::optional<FetchedPage> fetched;
        bool failed = false;
        try {
            auto task = fetchPage(pageNumber, limit);
            fetched = co_await std::move(task);
        } catch (...) {
            failed = true;
        }
        if (!self || !isCurrentLoad(ticket))
            co_return;
        if (failed) {
            setMoreFailed();
            co_return;
        }
        _items.append(fetched->response.items);
        _cursor = fetched->nextCursor;
        setNextLoaded(fetched->response.pagination);
        if (_onItemsLoaded)
            _onItemsLoaded(_items);
    }

    Fetch _fetch;
    CursorFetch _cursorFetch;
    std::optional<QString> _cursor; // the next page's, in the cursor kind
    RowPainter _paintRow;
    std::function<QString(const T& item)> _rowNamer;
    RowHeight _rowHeight;
    PaginatedListSettings _settings;
    QList<T> _items;
    std::function<void(const QList<T>&)> _onItemsLoaded;
};
