#include "features/briefings/broadcast_view_models.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/insights/broadcast_runs_client.h"

#include <QPointer>

BroadcastActivityViewModel::BroadcastActivityViewModel(BriefingsServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    auto fetch = [this](PaginationParams params) { return this->fetch(int(params.page), _state.filter); };
    _loader = new PagedLoader<Json>(std::move(fetch), this, BroadcastRunsClient::pageSize);
    connect(_loader, &PagedLoaderSignals::changed, this, &ViewModel::changed);
    connect(_loader, &PagedLoaderSignals::failed, this, [this] {
        _state.error = QStringLiteral("Failed to load broadcasts");
        Q_EMIT changed();
    });
}

QCoro::Task<PaginatedResponse<Json>> BroadcastActivityViewModel::fetch(int page, QString filter) const
{
    const BroadcastRunsClient client(_services.http());
    const BroadcastActivityReply reply = co_await client.activity(page, filter);
    PaginatedResponse<Json> out;
    out.items = reply.runs;
    out.pagination.page = page;
    out.pagination.limit = BroadcastRunsClient::pageSize;
    out.pagination.totalPages = reply.totalPages;
    out.pagination.hasNext = page < reply.totalPages;
    co_return out;
}

BroadcastActivityViewModel::Body BroadcastActivityViewModel::body() const
{
    if (!_loader->hasLoaded() && !_state.error)
        return Body::loading;
    if (_loader->isLoading())
        return Body::loading;
    if (_state.error)
        return Body::error;
    return runs().isEmpty() ? Body::empty : Body::list;
}

bool BroadcastActivityViewModel::showsSpinnerRow() const
{
    return body() == Body::list && _loader->hasMore();
}

void BroadcastActivityViewModel::load()
{
    _state.error.reset();
    _loader->loadFirst();
}

void BroadcastActivityViewModel::setFilter(const QString& value)
{
    if (value == _state.filter)
        return;
    _state.filter = value;
    load();
}

void BroadcastActivityViewModel::spinnerRowShown()
{
    if (_state.error)
        return;
    _loader->loadMore();
}

void BroadcastActivityViewModel::open(int run) const
{
    if (run < 0 || run >= runs().size())
        return;
    const QString id = broadcast_formats::textOf(runs()[run], "sagaId");
    if (id.isEmpty())
        return;
    _services.open(QStringLiteral("/broadcast/saga/") + url_utils::pathSegment(id));
}

// --- One run

BroadcastRunViewModel::BroadcastRunViewModel(
    QString sagaId, std::optional<QString> conversationId, BriefingsServices services, QObject* parent)
    : StateViewModel(parent)
    , _sagaId(std::move(sagaId))
    , _conversationId(std::move(conversationId))
    , _services(std::move(services))
{ }

BroadcastRunViewModel::Body BroadcastRunViewModel::body() const
{
    if (_state.loading)
        return Body::loading;
    if (_state.error)
        return Body::error;
    return _state.run ? Body::content : Body::noData;
}

std::optional<QString> BroadcastRunViewModel::conversationId() const
{
    if (_conversationId)
        return _conversationId;
    if (_state.run)
        return json::printedAt(*_state.run, "conversationId");
    return std::nullopt;
}

QString BroadcastRunViewModel::conversationRoute() const
{
    const std::optional<QString> id = conversationId();
    if (!id || id->isEmpty())
        return {};
    return QStringLiteral("/conversation/") + url_utils::pathSegment(*id) + QStringLiteral("?from=broadcast");
}

void BroadcastRunViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> BroadcastRunViewModel::doLoad()
{
    QPointer<BroadcastRunViewModel> self(this);
    const quint64 load = ++_load;
    _state.loading = true;
    _state.error.reset();
    Q_EMIT changed();
    const BroadcastRunsClient client(_services.http());
    const QString id = _sagaId;
    std::optional<Json> run;
    bool failed = false;
    try {
        run = co_await client.run(id);
    } catch (...) {
        failed = true;
    }
    if (!self || load != _load)
        co_return;
    _state.loading = false;
    if (failed)
        _state.error = QStringLiteral("Failed to load broadcast details");
    else
        _state.run = std::move(run);
    Q_EMIT changed();
}

void BroadcastRunViewModel::openConversation() const
{
    const QString route = conversationRoute();
    if (!route.isEmpty())
        _services.open(route);
}

bool BroadcastRunViewModel::openLivePost(const QString& address) const
{
    return !address.isEmpty() && _services.openOutside(address);
}

Json BroadcastRunViewModel::serialize(const QString& sagaId, const Json& run)
{
    Json map = Json::object();
    map["id"] = json::toStd(sagaId);
    for (const char* key : { "status", "title", "message", "platform", "actionsCount" }) {
        if (const Json* value = json::find(run, key))
            map[key] = *value;
    }
    return map;
}
