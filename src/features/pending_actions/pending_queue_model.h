#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "data/pending_actions/pending_queue_scope.h"
#include "features/pending_actions/pending_actions_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The paged queue of pending actions of one scope, 50 at a time, filtered by
// the page's search text. The page number moves on only when a page arrived,
// and every request carries the ticket of the load it belongs to, so a
// refresh drops the answers of older requests and no page is skipped or
// loaded twice.
class PendingQueueModel : public QObject {
    Q_OBJECT
public:
    PendingQueueModel(PendingQueueScope scope, PendingActionsServices services, QObject* parent = nullptr);

    const PendingQueueScope& scope() const { return _scope; }
    // A scope of another key starts over from page 1.
    void setScope(const PendingQueueScope& scope);
    void setSearchQuery(const QString& query);
    // Receives the server's total after each page that carries one, and the
    // total less one each time a decided action leaves the list.
    void setTotalHandler(std::function<void(qint64)> onTotal) { _onTotal = std::move(onTotal); }

    const QList<Json>& items() const;
    QList<Json> visible() const;
    // The queue's load: page 1 and the failure that replaces the list.
    const LoadState& load() const { return _list; }
    // Until page 1 answered, and while a refresh runs.
    bool isLoading() const { return !_list.isSettled(); }
    bool isLoadingMore() const { return _nextPage.isLoading(); }
    std::optional<QString> error() const;
    int page() const { return _page; }
    int totalPages() const { return _totalPages; }
    bool hasMore() const { return _page < _totalPages; }
    const QString& searchQuery() const { return _searchQuery; }

    QCoro::Task<> refresh();
    // Page 1 again without the spinner, the records on screen staying until
    // the answer replaces them (a failed answer leaves them); a queue with
    // nothing shown yet refreshes.
    QCoro::Task<> reload();
    QCoro::Task<> loadMore();
    void removeItem(const QString& id);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> fetch(int page, LoadState::Ticket ticket, bool quiet);

    PendingQueueScope _scope;
    PendingActionsServices _services;
    std::function<void(qint64)> _onTotal;
    std::optional<qint64> _total;
    // The records of the pages loaded so far.
    Loadable<QList<Json>> _list;
    // The newest load, which a next page belongs to, and whether it is a
    // quiet reload (its failures keep what is shown without a word).
    LoadState::Ticket _ticket = 0;
    bool _quiet = false;
    // The load of the next page; a refresh forgets it.
    LoadOnly _nextPage;
    int _page = 1;
    int _totalPages = 1;
    QString _searchQuery;
};
