#pragma once

#include "base/json.h"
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
// and every request carries a generation, so a refresh drops the answers of
// older requests and no page is skipped or loaded twice.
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

    const QList<Json>& items() const { return _items; }
    QList<Json> visible() const;
    bool isLoading() const { return _loading; }
    bool isLoadingMore() const { return _loadingMore; }
    const std::optional<QString>& error() const { return _error; }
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
    QCoro::Task<> fetch(int page, int generation);

    PendingQueueScope _scope;
    PendingActionsServices _services;
    std::function<void(qint64)> _onTotal;
    std::optional<qint64> _total;
    QList<Json> _items;
    bool _loading = true;
    bool _loadingMore = false;
    std::optional<QString> _error;
    int _page = 1;
    int _totalPages = 1;
    int _generation = 0;
    int _quietGeneration = -1;
    QString _searchQuery;
};
