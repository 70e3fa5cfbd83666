#include "features/pending_actions/pending_queue_model.h"

#include "base/async.h"
#include "data/pending_actions/pending_action_fields.h"
#include "logging/file_logger.h"

#include <QPointer>

PendingQueueModel::PendingQueueModel(
    PendingQueueScope scope, PendingActionsServices services, QObject* parent)
    : QObject(parent)
    , _scope(std::move(scope))
    , _services(std::move(services))
{ }

void PendingQueueModel::setScope(const PendingQueueScope& scope)
{
    if (scope.key() == _scope.key())
        return;
    _scope = scope;
    _items.clear();
    runDetached(refresh());
}

void PendingQueueModel::setSearchQuery(const QString& query)
{
    if (_searchQuery == query)
        return;
    _searchQuery = query;
    Q_EMIT changed();
}

QList<Json> PendingQueueModel::visible() const
{
    const QString query = _searchQuery.trimmed().toLower();
    if (query.isEmpty())
        return _items;
    QList<Json> out;
    for (const Json& item : _items) {
        QStringList parts;
        for (const char* key : { "actionType", "platform" }) {
            if (json::find(item, key))
                parts << pending_fields::text(item, key).toLower();
        }
        const Json* payload = json::find(item, "payload");
        if (payload && payload->is_object()) {
            for (const char* key :
                { "draftText", "commentText", "commentAuthorName", "subject", "parentPostText" }) {
                if (json::find(*payload, key))
                    parts << pending_fields::text(*payload, key).toLower();
            }
        }
        if (parts.join(u' ').contains(query))
            out << item;
    }
    return out;
}

QCoro::Task<> PendingQueueModel::refresh()
{
    const int generation = ++_generation;
    _loading = true;
    _loadingMore = false;
    _error.reset();
    Q_EMIT changed();
    co_await fetch(1, generation);
}

QCoro::Task<> PendingQueueModel::reload()
{
    if (_items.isEmpty() || _error || _loading) {
        co_await refresh();
        co_return;
    }
    const int generation = ++_generation;
    _quietGeneration = generation;
    _loadingMore = false;
    co_await fetch(1, generation);
}

QCoro::Task<> PendingQueueModel::loadMore()
{
    if (_loading || _loadingMore || _page >= _totalPages)
        co_return;
    _loadingMore = true;
    Q_EMIT changed();
    co_await fetch(_page + 1, _generation);
}

QCoro::Task<> PendingQueueModel::fetch(int page, int generation)
{
    QPointer<PendingQueueModel> self(this);
    std::optional<PendingQueuePage> read;
    QString failure;
    try {
        read = co_await _services.api().list(_scope, page);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!read)
        FileLogger::logNow(QStringLiteral("[PENDING_QUEUE] Fetch failed (") + _scope.key()
            + QStringLiteral("): ") + failure.left(200));
    // The view is gone, or a refresh started since: this answer is stale.
    if (!self || generation != _generation)
        co_return;
    if (!read) {
        if (generation == _quietGeneration) {
            // A quiet reload keeps what is shown; the client has said why.
            Q_EMIT changed();
            co_return;
        }
        if (page > 1) {
            _loadingMore = false;
            _services.presenter.info(QStringLiteral("Couldn't load more. Pull to retry."));
        } else {
            _error = QStringLiteral("I couldn't load this.");
            _loading = false;
        }
        Q_EMIT changed();
        co_return;
    }
    if (page == 1)
        _items = read->items;
    else
        _items << read->items;
    _page = page;
    _totalPages = read->totalPages;
    _loading = false;
    _loadingMore = false;
    Q_EMIT changed();
    if (read->total) {
        _total = read->total;
        if (_onTotal)
            _onTotal(*_total);
    }
}

void PendingQueueModel::removeItem(const QString& id)
{
    const qsizetype before = _items.size();
    _items.erase(std::remove_if(_items.begin(), _items.end(),
                     [&id](const Json& item) { return pending_fields::text(item, "id") == id; }),
        _items.end());
    const qsizetype removed = before - _items.size();
    Q_EMIT changed();
    // The count on the page follows the decisions taken on it.
    if (removed > 0 && _total) {
        _total = std::max<qint64>(0, *_total - removed);
        if (_onTotal)
            _onTotal(*_total);
    }
}
