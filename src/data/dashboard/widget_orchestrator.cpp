#include "data/dashboard/widget_orchestrator.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/dashboard/dashboard_log.h"
#include "net/http_error.h"
#include "platform/scope_generation.h"
#include "platform/window_manager.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// Whether the failure came with the server's answer (a status, a body).
bool failureWasAnswered(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return dashboardFailureWasAnswered(e);
    } catch (...) {
        return false;
    }
}

QString scopeText(const std::optional<QString>& scope)
{
    return scope ? *scope : QStringLiteral("null");
}

} // namespace

bool dashboardFailureWasAnswered(const std::exception& error)
{
    const auto* http = dynamic_cast<const HttpError*>(&error);
    if (!http) {
        if (const auto* carrier = dynamic_cast<const CarriesHttpError*>(&error))
            http = carrier->httpError();
    }
    return http && !http->isNetworkFailure();
}

WidgetOrchestrator::WidgetOrchestrator(
    DioClient* client, WidgetCacheService::StoreSetup storeSetup, QObject* parent)
    : QObject(parent)
    , _client(client)
    , _sse(client)
    , _dashboardService(client)
    , _cache(std::make_unique<WidgetCacheService>(std::move(storeSetup)))
{ }

WidgetOrchestrator::~WidgetOrchestrator() = default;

void WidgetOrchestrator::registerProvider(std::unique_ptr<WidgetProvider> provider)
{
    if (!provider)
        return;
    const QString module = provider->moduleId();
    for (const ProviderEntry& entry : _providers) {
        if (entry.provider->moduleId() == module)
            return;
    }
    _providers.push_back(ProviderEntry { std::move(provider) });
    std::stable_sort(
        _providers.begin(), _providers.end(), [](const ProviderEntry& a, const ProviderEntry& b) {
            return a.provider->priority() > b.provider->priority();
        });
}

QStringList WidgetOrchestrator::registeredProviderModuleIds() const
{
    QStringList ids;
    for (const ProviderEntry& entry : _providers)
        ids << entry.provider->moduleId();
    return ids;
}

QCoro::Task<> WidgetOrchestrator::initialize()
{
    if (_initialized)
        co_return;
    QPointer<WidgetOrchestrator> guard(this);
    const quint64 generation = _generation;
    co_await _cache->initialize();
    if (!guard || generation != _generation)
        co_return;
    const QHash<QString, QString> stored = _cache->getDismissedWidgetsWithHashes();
    for (auto it = stored.begin(); it != stored.end(); ++it)
        _dismissed.insert(it.key(), it.value());
    _initialized = true;
}

QCoro::Task<QList<HomeWidget>> WidgetOrchestrator::getAllWidgets(Flags flags)
{
    QPointer<WidgetOrchestrator> guard(this);
    const bool full = flags.fullRefresh || flags.forceRefresh;
    if (!_initialized) {
        co_await initialize();
        if (!guard)
            co_return {};
    }
    if (_moduleData.isEmpty()) {
        QHash<QString, Json> cached = _cache->getAllValidModules();
        if (!cached.isEmpty() && _moduleData.isEmpty())
            _moduleData = std::move(cached);
    }
    QList<HomeWidget> widgets = co_await collect();
    if (!guard)
        co_return widgets;
    if (!flags.skipBackgroundFetch)
        runDetached(backgroundFetch(full));
    co_return widgets;
}

const WidgetProvider* WidgetOrchestrator::ownerOf(const QString& widgetId) const
{
    for (const ProviderEntry& entry : _providers) {
        if (widgetId.startsWith(entry.provider->moduleId()))
            return entry.provider.get();
    }
    return nullptr;
}

QCoro::Task<QList<HomeWidget>> WidgetOrchestrator::collect()
{
    flushPending();
    QList<HomeWidget> result;
    // A copy: a provider registered meanwhile waits for the next collection.
    std::vector<const WidgetProvider*> providers;
    for (const ProviderEntry& entry : _providers)
        providers.push_back(entry.provider.get());
    for (const WidgetProvider* provider : providers) {
        const QString module = provider->moduleId();
        try {
            const Json* data = getModuleData(module);
            if (!provider->hasWidgets(data))
                continue;
            const QList<HomeWidget> widgets = provider->getWidgets(data);
            const bool fresh = _freshModules.contains(module);
            std::optional<std::optional<QString>> currentHash; // read once, only when needed
            for (const HomeWidget& widget : widgets) {
                const auto dismissed = _dismissed.constFind(widget.id);
                if (dismissed == _dismissed.constEnd()) {
                    result << widget.withFresh(fresh);
                    continue;
                }
                if (!currentHash)
                    currentHash = _cache->getModuleHash(module);
                const std::optional<QString>& hash = *currentHash;
                if (hash && !hash->isEmpty() && *hash != dismissed.value()) {
                    // The content changed since the dismissal: the tile returns.
                    const QString id = widget.id;
                    result << widget.withFresh(fresh);
                    _dismissed.remove(id);
                    _cache->removeDismissedWidget(id);
                }
            }
        } catch (...) {
            debugPrint(QStringLiteral("[WidgetOrchestrator] ") + module + QStringLiteral(" error: ")
                + describeException(std::current_exception()));
        }
    }
    QStringList ids;
    for (const HomeWidget& widget : result)
        ids << widget.id;
    debugPrint(QStringLiteral("[WidgetOrchestrator] Collected ") + QString::number(result.size())
        + QStringLiteral(" widgets: ") + ids.join(QStringLiteral(", ")));
    co_return result;
}

void WidgetOrchestrator::storeUpdate(const DashboardModuleUpdate& update)
{
    // A waiting stream update of the module is older than this one.
    if (_pending.remove(update.module))
        _pendingOrder.removeOne(update.module);
    _moduleData.insert(update.module, update.data);
    if (update.shapeId)
        _shapeIds.insert(update.module, *update.shapeId);
    _cache->saveModuleData(update.module, update.data, update.computedAt, update.hash);
}

void WidgetOrchestrator::queueUpdate(const DashboardModuleUpdate& update)
{
    if (_pendingOrder.isEmpty())
        _pendingAccountScope = scope_generation::current();
    auto it = _pending.find(update.module);
    if (it == _pending.end()) {
        _pending.insert(update.module, update);
        _pendingOrder << update.module;
    } else {
        it.value() = update;
    }
    requestNotify();
}

void WidgetOrchestrator::flushPending()
{
    if (_pendingOrder.isEmpty())
        return;
    const QStringList order = std::exchange(_pendingOrder, {});
    const QHash<QString, DashboardModuleUpdate> pending = std::exchange(_pending, {});
    if (!scope_generation::isCurrent(_pendingAccountScope))
        return; // the account ended while they waited
    for (const QString& module : order) {
        try {
            storeUpdate(pending.value(module));
        } catch (...) {
            // The fetch ends with it; the updates after it are dropped, as
            // those the stream would have sent after a failed write.
            if (!_flushFailure)
                _flushFailure = std::current_exception();
            return;
        }
        _freshModules.insert(module);
    }
}

QCoro::Task<> WidgetOrchestrator::backgroundFetch(bool fullRefresh)
{
    if (_fetchInFlight) {
        debugPrint(QStringLiteral("[WidgetOrchestrator] fetch already in flight \u2014 skipping"));
        co_return;
    }
    QPointer<WidgetOrchestrator> guard(this);
    _fetchInFlight = true;
    const quint64 generation = _generation;
    const quint64 accountScope = scope_generation::current();
    auto isCurrent = [this, guard, generation, accountScope] {
        return guard && _generation == generation && scope_generation::isCurrent(accountScope);
    };
    _streaming = true;
    requestNotify();
    std::exception_ptr failure;
    try {
        co_await _sse.streamAllModules(
            _scope, std::nullopt, fullRefresh, [&](const DashboardModuleUpdate& update) {
                if (!isCurrent()) {
                    debugPrint(QStringLiteral("[WidgetOrchestrator] SSE stream abandoned (team switch)"));
                    return false;
                }
                if (_flushFailure)
                    return false; // a cache write failed: the fetch ends
                queueUpdate(update);
                return true;
            });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    if (isCurrent()) {
        flushPending();
        if (std::exception_ptr written = std::exchange(_flushFailure, nullptr); written && !failure)
            failure = written;
    }
    if (failure) {
        const QString error = describeException(failure);
        debugPrint(QStringLiteral("[WidgetOrchestrator] Background fetch failed: ")
            + dashboard_log::serverText(error));
        if (isCurrent()) {
            _streaming = false;
            _lastFetchError = error;
            _lastFetchAnswered = failureWasAnswered(failure);
            requestNotify();
        }
    } else if (isCurrent()) {
        _streaming = false;
        _lastFetchError.reset();
        debugPrint(QStringLiteral("[WidgetOrchestrator] SSE complete: ")
            + QString::number(_freshModules.size()) + QStringLiteral(" modules"));
        requestNotify();
    }
    if (isCurrent())
        _fetchInFlight = false;
}

QCoro::Task<bool> WidgetOrchestrator::refreshModule(QString module)
{
    QPointer<WidgetOrchestrator> guard(this);
    const quint64 generation = _generation;
    const quint64 accountScope = scope_generation::current();
    try {
        const std::optional<DashboardModuleUpdate> update = co_await _sse.refreshModule(module, _scope);
        // An answer for the previous team, account or focus is dropped.
        if (!guard || _generation != generation || !scope_generation::isCurrent(accountScope))
            co_return false;
        if (!update)
            co_return false;
        if (!_initialized)
            co_await initialize();
        if (!guard || _generation != generation)
            co_return false;
        storeUpdate(*update);
        requestNotify();
        co_return true;
    } catch (...) {
        debugPrint(QStringLiteral("[WidgetOrchestrator] refreshModule(") + module
            + QStringLiteral(") failed: ") + describeException(std::current_exception()));
    }
    co_return false;
}

std::optional<QString> WidgetOrchestrator::moduleForWidget(const QString& widgetId) const
{
    const WidgetProvider* owner = ownerOf(widgetId);
    return owner ? std::optional(owner->moduleId()) : std::nullopt;
}

QCoro::Task<bool> WidgetOrchestrator::refreshWidget(QString widgetId)
{
    const std::optional<QString> module = moduleForWidget(widgetId);
    if (!module)
        co_return false;
    co_return co_await refreshModule(*module);
}

void WidgetOrchestrator::bumpGeneration()
{
    ++_generation;
    _fetchInFlight = false;
    _pending.clear();
    _pendingOrder.clear();
    _flushFailure = nullptr;
}

QCoro::Task<> WidgetOrchestrator::setScope(std::optional<QString> subjectId)
{
    if (subjectId == _scope)
        co_return;
    debugPrint(QStringLiteral("[WidgetOrchestrator] Scope change: ") + scopeText(_scope)
        + QStringLiteral(" \u2192 ") + scopeText(subjectId));
    _scope = subjectId;
    bumpGeneration();
    clearModuleDataInMemory();
    requestNotify();
    runDetached(backgroundFetch(true));
}

QCoro::Task<> WidgetOrchestrator::dismissWidget(QString widgetId)
{
    QPointer<WidgetOrchestrator> guard(this);
    if (!_initialized) {
        co_await initialize();
        if (!guard)
            co_return;
    }
    const WidgetProvider* owner = ownerOf(widgetId);
    const std::optional<QString> hash = owner ? _cache->getModuleHash(owner->moduleId()) : std::nullopt;
    _dismissed.insert(widgetId, hash.value_or(QString()));
    _cache->addDismissedWidget(widgetId, hash.value_or(QString()));
    if (owner)
        owner->onWidgetDismissed(widgetId);
    debugPrint(QStringLiteral("[WidgetOrchestrator] Dismissed: ") + widgetId);
}

QCoro::Task<> WidgetOrchestrator::handleWidgetTap(QString widgetId)
{
    if (const WidgetProvider* owner = ownerOf(widgetId))
        owner->onWidgetTapped(widgetId);
    co_return;
}

int WidgetOrchestrator::addUpdateListener(std::function<void()> listener)
{
    const int id = _nextListenerId++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void WidgetOrchestrator::removeUpdateListener(int id)
{
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

void WidgetOrchestrator::requestNotify()
{
    if (_notifyScheduled)
        return;
    _notifyScheduled = true;
    int wait = 0;
    if (_sinceNotify.isValid())
        wait = std::max<qint64>(0, frameIntervalMs - _sinceNotify.elapsed());
    QTimer::singleShot(wait, this, [this] { notifyListeners(); });
}

void WidgetOrchestrator::notifyListeners()
{
    _notifyScheduled = false;
    flushPending();
    _sinceNotify.start();
    const auto listeners = _listeners;
    for (const auto& [id, listener] : listeners) {
        try {
            listener();
        } catch (...) {
            debugPrint(QStringLiteral("[WidgetOrchestrator] Listener error: ")
                + describeException(std::current_exception()));
        }
    }
    Q_EMIT updated();
}

QCoro::Task<> WidgetOrchestrator::resetForTeamSwitch()
{
    _lastFetchError.reset();
    bumpGeneration();
    _initialized = false;
    _streaming = false;
    clearModuleDataInMemory();
    _baseline.clear();
    _baselineSet = false;
    _scope.reset();
    _dismissed.clear();
    _cache->clearAll();
    debugPrint(QStringLiteral("[WidgetOrchestrator] Reset for team switch"));
    co_return;
}

QCoro::Task<> WidgetOrchestrator::resetForSignOut()
{
    co_await resetForTeamSwitch();
    _cache->clearForSignOut();
    debugPrint(QStringLiteral("[WidgetOrchestrator] Reset for sign-out"));
}

void WidgetOrchestrator::clearModuleDataInMemory()
{
    _moduleData.clear();
    _shapeIds.clear();
    _freshModules.clear();
}

const Json* WidgetOrchestrator::getModuleData(const QString& module) const
{
    const auto it = _moduleData.constFind(module);
    return it == _moduleData.constEnd() ? nullptr : &it.value();
}

std::optional<QString> WidgetOrchestrator::getShapeIdForModule(const QString& module) const
{
    if (const auto it = _shapeIds.constFind(module); it != _shapeIds.constEnd())
        return it.value();
    if (const Json* data = getModuleData(module))
        return json::lenientString(*data, "shapeId");
    return std::nullopt;
}

void WidgetOrchestrator::startFreshnessWatch()
{
    if (++_watchers != 1)
        return;
    debugPrint(QStringLiteral("[WidgetOrchestrator] Freshness watch started"));
    connect(&WindowManager::instance(), &WindowManager::lifecycleStateChanged, this,
        &WidgetOrchestrator::didChangeAppLifecycleState, Qt::UniqueConnection);
    _freshnessTimer = new QTimer(this);
    _freshnessTimer->setInterval(freshnessIntervalMs);
    connect(_freshnessTimer, &QTimer::timeout, this, [this] { runDetached(checkFreshness()); });
    _freshnessTimer->start();
}

void WidgetOrchestrator::stopFreshnessWatch()
{
    if (_watchers == 0)
        return;
    if (--_watchers != 0)
        return;
    debugPrint(QStringLiteral("[WidgetOrchestrator] Freshness watch stopped"));
    if (_freshnessTimer) {
        _freshnessTimer->stop();
        _freshnessTimer->deleteLater();
        _freshnessTimer = nullptr;
    }
    disconnect(&WindowManager::instance(), &WindowManager::lifecycleStateChanged, this,
        &WidgetOrchestrator::didChangeAppLifecycleState);
}

bool WidgetOrchestrator::isFreshnessTimerActive() const
{
    return _freshnessTimer && _freshnessTimer->isActive();
}

void WidgetOrchestrator::didChangeAppLifecycleState(const QString& stateName)
{
    if (stateName == lifecycleStateName(AppLifecycleState::resumed) && _watchers > 0)
        runDetached(checkFreshness());
}

QCoro::Task<> WidgetOrchestrator::checkFreshness()
{
    if (_checkInFlight)
        co_return;
    QPointer<WidgetOrchestrator> guard(this);
    _checkInFlight = true;
    const quint64 generation = _generation;
    try {
        std::optional<FreshnessStamps> beacon;
        if (_beaconSource)
            beacon = co_await _beaconSource();
        else
            beacon = co_await _dashboardService.getFreshness();
        if (!guard)
            co_return;
        if (beacon && generation == _generation) {
            if (_lastFetchError) {
                debugPrint(QStringLiteral(
                    "[WidgetOrchestrator] Beacon healthy after a failure \u2014 retrying fetch"));
                runDetached(backgroundFetch(false));
            } else if (!_baselineSet) {
                _baseline = *beacon;
                _baselineSet = true;
            } else {
                const QStringList dirty = computeDirtyModules(_baseline, *beacon);
                const FreshnessStamps previous = _baseline;
                _baseline = *beacon;
                if (!dirty.isEmpty()) {
                    debugPrint(QStringLiteral("[WidgetOrchestrator] Freshness beacon: dirty=")
                        + dashboard_log::serverText(dirty.join(QStringLiteral(", "))));
                    if (dirty.contains(QStringLiteral("*")) || dirty.size() > 6) {
                        try {
                            co_await getAllWidgets();
                        } catch (...) {
                            // A reload that failed leaves the old stamps, so the
                            // next check tries again instead of taking the
                            // modules as current.
                            if (guard && generation == _generation)
                                _baseline = previous;
                            throw;
                        }
                    } else {
                        for (qsizetype i = 0; i < dirty.size(); i += 2) {
                            const QStringList pair = dirty.mid(i, 2);
                            std::vector<QCoro::Task<bool>> running;
                            for (const QString& module : pair)
                                running.push_back(refreshModule(module));
                            QList<bool> done;
                            for (QCoro::Task<bool>& task : running)
                                done << co_await std::move(task);
                            if (!guard || generation != _generation)
                                break;
                            // A module whose refresh gave nothing keeps its old
                            // stamp: it is not current, and stays dirty.
                            for (qsizetype k = 0; k < pair.size(); ++k) {
                                if (done.at(k))
                                    continue;
                                for (auto& [module, stamp] : _baseline) {
                                    if (module != pair.at(k))
                                        continue;
                                    stamp = -1;
                                    for (const auto& [m, s] : previous) {
                                        if (m == module)
                                            stamp = s;
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    } catch (...) {
        debugPrint(QStringLiteral("[WidgetOrchestrator] Freshness check failed: ")
            + describeException(std::current_exception()));
    }
    if (guard)
        _checkInFlight = false;
}
