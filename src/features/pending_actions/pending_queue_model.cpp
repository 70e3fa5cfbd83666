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
    _list.reset();
    runDetached(refresh());
}

void PendingQueueModel::setSearchQuery(const QString& query)
{
    if (_searchQuery == query)
        return;
    _searchQuery = query;
    Q_EMIT changed();
}

const QList<Json>& PendingQueueModel::items() const
{
    return _list.valueOrEmpty();
}

std::optional<QString> PendingQueueModel::error() const
{
    return _list.failure();
}

QList<Json> PendingQueueModel::visible() const
{
    const QString query = _searchQuery.trimmed().toLower();
    if (query.isEmpty())
        return items();
    QList<Json> out;
    for (const Json& item : items()) {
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
    _ticket = _list.begin();
    _quiet = false;
    _nextPage.reset();
    Q_EMIT changed();
    co_await fetch(1, _ticket, false);
}

QCoro::Task<> PendingQueueModel::reload()
{
    if (items().isEmpty() || _list.hasFailed() || isLoading()) {
        co_await refresh();
        co_return;
    }
    _ticket = _list.begin(LoadRun::quiet);
    _quiet = true;
    _nextPage.reset();
    co_await fetch(1, _ticket, true);
}

QCoro::Task<> PendingQueueModel::loadMore()
{
    if (isLoading() || isLoadingMore() || _page >= _totalPages)
        co_return;
    _nextPage.begin();
    Q_EMIT changed();
    co_await fetch(_page + 1, _ticket, _quiet);
}

QCoro::Task<> PendingQueueModel::fetch(int page, LoadState::Ticket ticket, bool quiet)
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
    if (!self || !_list.isCurrent(ticket))
        co_return;
    if (!read) {
        if (quiet) {
            // A quiet reload keeps what is shown; the client has said why.
            // A next page of it ends all the same, to be asked again.
            if (page > 1)
                _nextPage.fail(QString());
            Q_EMIT changed();
            co_return;
        }
        if (page > 1) {
            const QString message = QStringLiteral("Couldn't load more. Pull to retry.");
            _nextPage.fail(message);
            _services.presenter.info(message);
        } else {
            _list.fail(QStringLiteral("I couldn't load this."));
        }
        Q_EMIT changed();
        co_return;
    }
    if (page == 1)
        _list.set(read->items);
    else if (_list.value())
        *_list.value() << read->items;
    else
        _list.value() = read->items;
    _page = page;
    _totalPages = read->totalPages;
    if (page > 1)
        _nextPage.set({});
    Q_EMIT changed();
    if (read->total) {
        _total = read->total;
        if (_onTotal)
            _onTotal(*_total);
    }
}

void PendingQueueModel::removeItem(const QString& id)
{
    qsizetype removed = 0;
    if (std::optional<QList<Json>>& items = _list.value()) {
        const qsizetype before = items->size();
        items->erase(std::remove_if(items->begin(), items->end(),
                         [&id](const Json& item) { return pending_fields::text(item, "id") == id; }),
            items->end());
        removed = before - items->size();
    }
    Q_EMIT changed();
    // The count on the page follows the decisions taken on it.
    if (removed > 0 && _total) {
        _total = std::max<qint64>(0, *_total - removed);
        if (_onTotal)
            _onTotal(*_total);
    }
}
