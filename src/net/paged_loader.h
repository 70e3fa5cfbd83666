#pragma once

#include "base/async.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>

// The part of PagedLoader that says what happened.
class PagedLoaderSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // Items, page or a loading flag changed.
    void changed();
    // The newest load failed (a numbered page, the first page, or a next
    // page); what was shown stays.
    void failed(std::exception_ptr error, bool nextPage);
};

// The one paged loader of list pages, in two modes:
//  - numbered pages (`loadPage`): a page replaces the rows, with the page
//    number and the total pages for the footer;
//  - growing pages (`loadFirst` / `loadMore`): the first page replaces the
//    rows, each next page is appended, asked for when the scroll passes
//    `kLoadMoreAt` of its extent (`shouldLoadMore`).
// Every load carries a number: an answer that arrives after a newer load
// started is dropped, so a slow older search never overwrites a newer one.
template<typename T> class PagedLoader : public PagedLoaderSignals {
public:
    using Fetch = std::function<QCoro::Task<PaginatedResponse<T>>(PaginationParams params)>;

    static constexpr int kPageSize = 25;
    static constexpr double kLoadMoreAt = 0.8;

    explicit PagedLoader(Fetch fetch, QObject* parent = nullptr, int pageSize = kPageSize)
        : PagedLoaderSignals(parent)
        , _fetch(std::move(fetch))
        , _pageSize(pageSize)
    { }

    const QList<T>& items() const { return _items; }
    int page() const { return _page; }
    int totalPages() const { return _totalPages; }
    bool hasMore() const { return _hasMore; }
    bool isLoading() const { return _loading; }
    bool isLoadingMore() const { return _loadingMore; }
    int pageSize() const { return _pageSize; }
    // Whether any answer was applied yet.
    bool hasLoaded() const { return _loaded; }

    // Loads page `page` (numbered mode).
    void loadPage(int page) { runDetached(run(page, false)); }
    // Loads the first page again (growing mode).
    void loadFirst() { runDetached(run(1, false)); }
    // Loads the next page (growing mode) unless one is loading, page 1 is
    // loading or not loaded yet, or no further page exists.
    void loadMore()
    {
        if (!_loaded || !_hasMore || _loading || _loadingMore)
            return;
        runDetached(run(_page + 1, true));
    }
    // The scroll rule of growing mode: the offset has reached the mark of
    // the extent (a first page that does not fill the view, extent 0, asks
    // at once) while more pages exist and nothing loads.
    bool shouldLoadMore(int offset, int maximum) const
    {
        return _loaded && _hasMore && !_loading && !_loadingMore && offset >= kLoadMoreAt * qMax(0, maximum);
    }
    // Replaces the rows (a page that removed some itself).
    void setItems(QList<T> items)
    {
        _items = std::move(items);
        Q_EMIT changed();
    }

private:
    QCoro::Task<> run(int page, bool append)
    {
        const int number = ++_latest;
        if (append) {
            _loadingMore = true;
        } else {
            _loading = true;
            _loadingMore = false;
        }
        Q_EMIT changed();
        QPointer<PagedLoaderSignals> self(this);
        const PaginationParams params { page, _pageSize };
        std::exception_ptr failure;
        PaginatedResponse<T> reply;
        try {
            auto fetch = _fetch;
            reply = co_await fetch(params);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || number != _latest)
            co_return;
        _loading = false;
        _loadingMore = false;
        if (failure) {
            Q_EMIT changed();
            Q_EMIT failed(failure, append);
            co_return;
        }
        if (append)
            _items.append(reply.items);
        else
            _items = std::move(reply.items);
        _page = page;
        _totalPages = int(reply.pagination.totalPages);
        _hasMore = reply.pagination.hasNext;
        _loaded = true;
        Q_EMIT changed();
    }

    Fetch _fetch;
    int _pageSize;
    QList<T> _items;
    int _page = 1;
    int _totalPages = 1;
    bool _hasMore = true;
    bool _loading = false;
    bool _loadingMore = false;
    bool _loaded = false;
    int _latest = 0;
};
