#include "data/dashboard/dashboard_config.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "net/dio_client.h"
#include "net/shared_flight.h"
#include "platform/scope_generation.h"

#include <QPointer>

#include <algorithm>

namespace {

std::optional<int> configOrder(const Json& json)
{
    const Json* value = json::find(json, "order");
    if (!value || !value->is_number())
        return std::nullopt;
    return value->is_number_integer() ? int(value->get<qint64>()) : int(value->get<double>());
}

// A failure of one of the configuration calls in its one exception type.
[[noreturn]] void throwConfigFailure(const HttpError& error, const char* fallback)
{
    QString message;
    const Json& body = error.body();
    if (body.is_object()) {
        if (const Json* text = json::find(body, "message"); text && text->is_string())
            message = json::toQString(text->get<std::string>());
    }
    if (message.isEmpty())
        message = error.detail();
    if (message.isEmpty())
        message = QString::fromUtf8(fallback);
    const std::optional<int> status = error.status();
    debugPrint(QStringLiteral("[DashboardConfigService] DioException ")
        + (status ? QString::number(*status) : QStringLiteral("null")) + QStringLiteral(": ") + message);
    throw DashboardConfigException(message, status);
}

const Json& configBody(const HttpResponse& response, bool needsObject)
{
    static const Json none;
    if (response.statusCode() != 200 || (needsObject && !response.hasObjectBody()))
        throw DashboardConfigException(QStringLiteral("Unexpected response (")
                + QString::number(response.statusCode()) + QLatin1Char(')'),
            response.statusCode());
    return needsObject ? response.body() : none;
}

RequestOptions configOptions()
{
    RequestOptions options;
    options.suppressErrorToast = true;
    return options;
}

// The records of the list under `key` in an answer (none when it is missing
// or no list).
template<typename Record> QList<Record> recordsUnder(const Json& body, const char* key)
{
    QList<Record> records;
    if (const Json* list = json::find(body, key); list && list->is_array()) {
        for (const Json& element : *list)
            records << Record::fromJson(element);
    }
    return records;
}

} // namespace

WidgetCustomization WidgetCustomization::fromJson(const Json& json)
{
    const json::Reader read(json::requireObject(json, "customization"));
    WidgetCustomization c;
    c.shapeId = read.requiredString("shapeId");
    c.size = fromWire<WidgetSizeOption>(json::lenientString(json, "size")).value_or(WidgetSizeOption::medium);
    const std::optional<int> order = configOrder(json);
    if (!order)
        throw json::TypeError("order", "number", read.raw("order") ? *read.raw("order") : Json());
    c.order = *order;
    c.hidden = read.boolean("hidden");
    c.sticky = read.boolean("sticky");
    return c;
}

Json WidgetCustomization::toJson() const
{
    Json out { { "shapeId", json::toStd(shapeId) }, { "size", json::toStd(toWire(size)) }, { "order", order },
        { "hidden", hidden } };
    if (sticky)
        out["sticky"] = true;
    return out;
}

WidgetCustomization WidgetCustomization::copyWith(std::optional<WidgetSizeOption> newSize,
    std::optional<int> newOrder, std::optional<bool> newHidden, std::optional<bool> newSticky) const
{
    WidgetCustomization copy = *this;
    copy.size = newSize.value_or(size);
    copy.order = newOrder.value_or(order);
    copy.hidden = newHidden.value_or(hidden);
    copy.sticky = newSticky.value_or(sticky);
    return copy;
}

DashboardConfig DashboardConfig::fromJson(const Json& json)
{
    const json::Reader read(json::requireObject(json, "dashboard config"));
    DashboardConfig config;
    config.seedLayoutId = read.requiredString("seedLayoutId");
    if (const Json* list = read.raw("customizations")) {
        if (!list->is_array())
            throw json::TypeError("customizations", "array", *list);
        for (const Json& element : *list)
            config.customizations << WidgetCustomization::fromJson(element);
    }
    const Json* canEdit = read.raw("canEdit");
    config.canEdit = canEdit && canEdit->is_boolean() && canEdit->get<bool>();
    return config;
}

CatalogEntry CatalogEntry::fromJson(const Json& json)
{
    const json::Reader read(json::requireObject(json, "catalog entry"));
    CatalogEntry entry;
    entry.shapeId = read.requiredString("shapeId");
    entry.moduleId = read.optString("moduleId");
    entry.title = read.optString("title").value_or(entry.shapeId);
    entry.group = fromWire<CatalogGroup>(json::lenientString(json, "group")).value_or(CatalogGroup::general);
    entry.areaKey = read.optString("areaKey");
    entry.areaLabel = read.optString("areaLabel");
    if (const Json* matches = read.raw("matches"); matches && matches->is_array()) {
        for (const Json& match : *matches)
            entry.matches << json::printed(match);
    }
    entry.hasDataNow = read.boolean("hasDataNow", true);
    return entry;
}

DashboardConfigException::DashboardConfigException(QString message, std::optional<int> statusCode)
    : std::runtime_error(message.toStdString())
    , _message(std::move(message))
    , _status(statusCode)
{ }

QString DashboardConfigException::text() const
{
    return QStringLiteral("DashboardConfigException(")
        + (_status ? QString::number(*_status) : QStringLiteral("null")) + QStringLiteral("): ") + _message;
}

DashboardConfigService::DashboardConfigService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<DashboardConfig> DashboardConfigService::getConfig() const
{
    DioClient& client = *_client;
    HttpResponse response;
    try {
        response = co_await client.get(QStringLiteral("/dashboard/config"), configOptions());
    } catch (const HttpError& e) {
        throwConfigFailure(e, "Couldn't load dashboard config");
    }
    co_return DashboardConfig::fromJson(configBody(response, true));
}

QCoro::Task<QList<CatalogEntry>> DashboardConfigService::getWidgetCatalog() const
{
    DioClient& client = *_client;
    HttpResponse response;
    try {
        response = co_await client.get(QStringLiteral("/dashboard/widget-catalog"), configOptions());
    } catch (const HttpError& e) {
        throwConfigFailure(e, "Couldn't load widget catalog");
    }
    co_return recordsUnder<CatalogEntry>(configBody(response, true), "entries");
}

QCoro::Task<QList<WidgetCustomization>> DashboardConfigService::patchConfig(
    QList<WidgetCustomization> customizations) const
{
    DioClient& client = *_client;
    Json list = Json::array();
    for (const WidgetCustomization& c : customizations)
        list.push_back(c.toJson());
    Json body = Json::object();
    body["customizations"] = list;
    HttpResponse response;
    try {
        response = co_await client.patch(QStringLiteral("/dashboard/config"), body, configOptions());
    } catch (const HttpError& e) {
        throwConfigFailure(e, "Couldn't save dashboard changes");
    }
    co_return recordsUnder<WidgetCustomization>(configBody(response, true), "customizations");
}

QCoro::Task<> DashboardConfigService::resetConfig() const
{
    DioClient& client = *_client;
    HttpResponse response;
    try {
        response = co_await client.del(
            QStringLiteral("/dashboard/config/customizations"), RequestBody(), configOptions());
    } catch (const HttpError& e) {
        throwConfigFailure(e, "Couldn't reset dashboard");
    }
    configBody(response, false);
}

struct DashboardConfigViewModel::PendingLoad {
    std::shared_ptr<SharedFlight<std::exception_ptr>> flight
        = std::make_shared<SharedFlight<std::exception_ptr>>();
};

DashboardConfigViewModel::DashboardConfigViewModel(DioClient* client, QObject* parent)
    : QObject(parent)
    , _service(client)
{ }

QList<WidgetCustomization> DashboardConfigViewModel::visibleCustomizations() const
{
    QList<WidgetCustomization> visible;
    for (const WidgetCustomization& c : _customizations) {
        if (!c.hidden)
            visible << c;
    }
    std::stable_sort(visible.begin(), visible.end(),
        [](const WidgetCustomization& a, const WidgetCustomization& b) { return a.order < b.order; });
    return visible;
}

int DashboardConfigViewModel::indexOf(const QString& shapeId) const
{
    for (int i = 0; i < _customizations.size(); ++i) {
        if (_customizations.at(i).shapeId == shapeId)
            return i;
    }
    return -1;
}

bool DashboardConfigViewModel::isSticky(const QString& shapeId) const
{
    const int i = indexOf(shapeId);
    return i >= 0 && _customizations.at(i).sticky;
}

std::optional<WidgetCustomization> DashboardConfigViewModel::findByShapeId(const QString& shapeId) const
{
    const int i = indexOf(shapeId);
    return i >= 0 ? std::optional(_customizations.at(i)) : std::nullopt;
}

QCoro::Task<> DashboardConfigViewModel::load(bool force)
{
    if (!force && _loaded)
        co_return;
    std::shared_ptr<PendingLoad> pending = _pending;
    if (force || !pending) {
        pending = std::make_shared<PendingLoad>();
        _pending = pending;
        const LoadState::Ticket ticket = _load.begin();
        Q_EMIT changed();
        runDetached(performLoad(ticket, pending));
    }
    const std::exception_ptr failure = co_await pending->flight->wait();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> DashboardConfigViewModel::performLoad(
    LoadState::Ticket ticket, std::shared_ptr<PendingLoad> pending)
{
    QPointer<DashboardConfigViewModel> guard(this);
    const quint64 accountScope = scope_generation::current();
    std::exception_ptr failure;
    try {
        const DashboardConfig config = co_await _service.getConfig();
        if (guard && _load.isCurrent(ticket) && scope_generation::isCurrent(accountScope)) {
            _customizations = config.customizations;
            _canEdit = config.canEdit;
            _loaded = true;
            _error.reset();
            _load.set({});
        }
    } catch (const DashboardConfigException& e) {
        if (guard && _load.isCurrent(ticket)) {
            _error = e.message();
            _load.fail(e.message());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard) {
        if (_load.isCurrent(ticket)) {
            _pending.reset();
            // An answer for another account, or a failure its awaiting
            // callers get: the load ends without touching what is shown.
            if (_load.isLoading())
                _load.fail(QString());
        }
        Q_EMIT changed();
    }
    pending->flight->complete(failure);
}

void DashboardConfigViewModel::reset()
{
    _load.reset();
    // A save in flight belongs to the previous team: its answer must not
    // land in the next team's configuration.
    ++_commitGeneration;
    _loaded = false;
    _canEdit = false;
    _pending.reset();
    _customizations.clear();
    Q_EMIT changed();
}

QCoro::Task<bool> DashboardConfigViewModel::ensureLoaded()
{
    if (_loaded)
        co_return true;
    QPointer<DashboardConfigViewModel> guard(this);
    co_await load();
    co_return guard&& _loaded;
}

QCoro::Task<bool> DashboardConfigViewModel::commit(QList<WidgetCustomization> next)
{
    QPointer<DashboardConfigViewModel> guard(this);
    const QList<WidgetCustomization> previous = _customizations;
    const quint64 generation = ++_commitGeneration;
    const quint64 accountScope = scope_generation::current();
    _customizations = next;
    _error.reset();
    Q_EMIT changed();
    auto latest = [&] {
        return guard && generation == _commitGeneration && scope_generation::isCurrent(accountScope);
    };
    try {
        QList<WidgetCustomization> saved = co_await _service.patchConfig(next);
        if (latest()) {
            _customizations = std::move(saved);
            _error.reset();
            Q_EMIT changed();
        }
        co_return true;
    } catch (const DashboardConfigException& e) {
        if (!latest())
            co_return false;
        _customizations = previous;
        _error = e.message();
        Q_EMIT changed();
        co_return false;
    }
}

QCoro::Task<bool> DashboardConfigViewModel::hide(QString shapeId)
{
    if (!co_await ensureLoaded())
        co_return false;
    const int i = indexOf(shapeId);
    if (i < 0)
        co_return false;
    QList<WidgetCustomization> next = _customizations;
    next[i] = next.at(i).copyWith(std::nullopt, std::nullopt, true);
    co_return co_await commit(next);
}

QCoro::Task<bool> DashboardConfigViewModel::add(QString shapeId)
{
    if (!co_await ensureLoaded())
        co_return false;
    int highest = -1;
    for (const WidgetCustomization& c : _customizations)
        highest = std::max(highest, c.order);
    QList<WidgetCustomization> next = _customizations;
    const int i = indexOf(shapeId);
    if (i >= 0)
        next[i] = next.at(i).copyWith(std::nullopt, highest + 1, false);
    else
        next << WidgetCustomization { shapeId, WidgetSizeOption::medium, highest + 1, false, false };
    co_return co_await commit(next);
}

QCoro::Task<bool> DashboardConfigViewModel::setSize(QString shapeId, WidgetSizeOption size)
{
    if (!co_await ensureLoaded())
        co_return false;
    const int i = indexOf(shapeId);
    if (i < 0)
        co_return false;
    QList<WidgetCustomization> next = _customizations;
    next[i] = next.at(i).copyWith(size);
    co_return co_await commit(next);
}

QCoro::Task<bool> DashboardConfigViewModel::setSticky(QString shapeId, bool sticky)
{
    if (!co_await ensureLoaded())
        co_return false;
    const int i = indexOf(shapeId);
    if (i < 0)
        co_return false;
    if (_customizations.at(i).sticky == sticky)
        co_return true;
    QList<WidgetCustomization> next = _customizations;
    next[i] = next.at(i).copyWith(std::nullopt, std::nullopt, std::nullopt, sticky);
    co_return co_await commit(next);
}

QCoro::Task<bool> DashboardConfigViewModel::reorderVisible(QStringList shapeIds)
{
    if (!co_await ensureLoaded())
        co_return false;
    // Index by shape id; a later duplicate's value keeps the first one's place.
    QStringList order;
    QHash<QString, WidgetCustomization> byShape;
    for (const WidgetCustomization& c : _customizations) {
        if (!byShape.contains(c.shapeId))
            order << c.shapeId;
        byShape.insert(c.shapeId, c);
    }
    QList<WidgetCustomization> next;
    int counter = 0;
    for (const QString& id : shapeIds) {
        const auto it = byShape.find(id);
        if (it == byShape.end())
            continue;
        next << it.value().copyWith(std::nullopt, counter++);
        byShape.erase(it);
    }
    for (const QString& id : order) {
        const auto it = byShape.find(id);
        if (it == byShape.end())
            continue;
        next << it.value().copyWith(std::nullopt, counter++);
    }
    co_return co_await commit(next);
}

QCoro::Task<bool> DashboardConfigViewModel::resetToSeed()
{
    QPointer<DashboardConfigViewModel> guard(this);
    try {
        co_await _service.resetConfig();
    } catch (const DashboardConfigException& e) {
        if (guard) {
            _error = e.message();
            Q_EMIT changed();
        }
        co_return false;
    }
    if (!guard)
        co_return false;
    _loaded = false;
    _error.reset();
    Q_EMIT changed();
    co_await load(true);
    co_return true;
}
