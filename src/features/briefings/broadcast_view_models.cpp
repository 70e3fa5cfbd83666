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
    connect(_loader, &PagedLoaderSignals::changed, this, [this] {
        followLoader();
        Q_EMIT changed();
    });
    connect(_loader, &PagedLoaderSignals::failed, this, [this] {
        _state.load.fail(QStringLiteral("Failed to load broadcasts"));
        Q_EMIT changed();
    });
}

void BroadcastActivityViewModel::followLoader()
{
    if (_state.load.hasFailed())
        return;
    if (_loader->hasLoaded() && !_loader->isLoading())
        _state.load.set({});
    else if (!_state.load.isLoading())
        _state.load.begin();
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

bool BroadcastActivityViewModel::showsSpinnerRow() const
{
    return _state.load.isLoaded() && !runs().isEmpty() && _loader->hasMore();
}

void BroadcastActivityViewModel::load()
{
    _state.load.begin();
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
    if (_state.load.hasFailed())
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

const std::optional<Json>& BroadcastRunViewModel::run() const
{
    return _state.run.valueOrEmpty();
}

std::optional<QString> BroadcastRunViewModel::conversationId() const
{
    if (_conversationId)
        return _conversationId;
    if (run())
        return json::printedAt(*run(), "conversationId");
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

namespace {

QCoro::Task<std::optional<Json>> fetchRun(BroadcastRunsClient client, QString id)
{
    co_return co_await client.run(id);
}

} // namespace

QCoro::Task<> BroadcastRunViewModel::doLoad()
{
    QCoro::Task<std::optional<Json>> task = fetchRun(BroadcastRunsClient(_services.http()), _sagaId);
    const Loadable<std::optional<Json>>::Describe describe
        = [](std::exception_ptr) { return QStringLiteral("Failed to load broadcast details"); };
    const Loadable<std::optional<Json>>::Changed changed = changedCallback();
    co_await _state.run.run(this, std::move(task), describe, changed);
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
