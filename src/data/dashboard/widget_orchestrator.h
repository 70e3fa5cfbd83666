#pragma once

#include "base/json.h"
#include "data/dashboard/dashboard_service.h"
#include "data/dashboard/dashboard_sse_client.h"
#include "data/dashboard/home_widget.h"
#include "data/dashboard/widget_cache_service.h"
#include "data/dashboard/widget_provider.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DioClient;
class QTimer;

// How getAllWidgets() fetches in the background.
struct WidgetFetchFlags {
    bool forceRefresh = false;
    bool fullRefresh = false; // also forces
    bool skipBackgroundFetch = false;
};

// The failure is, or carries, a request failure that came with the server's
// answer (a refused or unreadable reply): the server was reached.
bool dashboardFailureWasAnswered(const std::exception& error);

// The dashboard's data engine: the latest data of every module in memory,
// filled from the widget cache on a cold start and from the module stream in
// the background; the registered providers turn it into tiles; dismissed
// tiles stay hidden until their module's content hash changes; the
// freshness watch refetches what changed.
//
// One per process, handed to the service locator by the module registration
// (AppModules). The data belongs to the account and team of the moment: a
// team switch and a sign-out end it (resetForTeamSwitch, resetForSignOut,
// run from the account scope's end), and every stream, refresh or check of
// an earlier generation drops its answer.
//
// Listeners are told at most once per frame, after the frame. The stream's
// updates are coalesced the same way: each module's latest update waits for
// the frame and is then stored (memory and cache) once, so a flooding
// server costs one model change and one cache write per module per frame.
class WidgetOrchestrator : public QObject {
    Q_OBJECT
public:
    static constexpr int freshnessIntervalMs = 75000;
    // A notification waits at least this long after the previous one.
    static constexpr int frameIntervalMs = 16;

    using Flags = WidgetFetchFlags;
    using BeaconSource = std::function<QCoro::Task<std::optional<FreshnessStamps>>()>;

    explicit WidgetOrchestrator(
        DioClient* client, WidgetCacheService::StoreSetup storeSetup = {}, QObject* parent = nullptr);
    ~WidgetOrchestrator() override;

    // The first provider of a module id wins; kept sorted by priority, highest first.
    void registerProvider(std::unique_ptr<WidgetProvider> provider);
    int providerCount() const { return int(_providers.size()); }
    QStringList registeredProviderModuleIds() const;

    // Opens the cache and loads the dismissals; a failure reaches the caller.
    QCoro::Task<> initialize();
    bool isInitialized() const { return _initialized; }

    // The tiles of the data held now (from the cache on a cold start), then
    // a background fetch unless skipped; its results reach the listeners.
    QCoro::Task<QList<HomeWidget>> getAllWidgets(Flags flags = {});
    // Refetches one module; never throws. True when an update was stored.
    QCoro::Task<bool> refreshModule(QString module);
    // A tile's refresh: refetches the module of the provider that owns the
    // tile ("tasks_overdue" is refreshed as "tasks"); false for a tile no
    // provider owns.
    QCoro::Task<bool> refreshWidget(QString widgetId);
    std::optional<QString> moduleForWidget(const QString& widgetId) const;
    // A new focus subject starts a new generation and a full fetch.
    QCoro::Task<> setScope(std::optional<QString> subjectId);
    QCoro::Task<> dismissWidget(QString widgetId);
    QCoro::Task<> handleWidgetTap(QString widgetId);

    // Called in the order added; a failing listener does not stop the others.
    int addUpdateListener(std::function<void()> listener);
    void removeUpdateListener(int id);

    // Forgets the team's data (memory and the module cache on disk); the
    // dismissals stay. The listeners are not told.
    QCoro::Task<> resetForTeamSwitch();
    // The team reset, then the dismissals in memory and on disk.
    QCoro::Task<> resetForSignOut();
    void clearModuleDataInMemory();

    const Json* getModuleData(const QString& module) const;
    std::optional<QString> getShapeIdForModule(const QString& module) const;
    int dismissedCount() const { return int(_dismissed.size()); }
    bool isStreaming() const { return _streaming; }
    const std::optional<QString>& lastFetchError() const { return _lastFetchError; }
    // The last fetch failed on an answer of the server (a refused or
    // unreadable reply), not on a lost connection; false while none failed.
    bool lastFetchErrorAnswered() const { return _lastFetchError && _lastFetchAnswered; }
    const std::optional<QString>& scopeSubjectId() const { return _scope; }
    quint64 fetchGeneration() const { return _generation; }

    // The freshness watch: counted; the first start arms the 75-second timer
    // and the resume check, the last stop ends them.
    void startFreshnessWatch();
    void stopFreshnessWatch();
    int freshnessWatchers() const { return _watchers; }
    bool isFreshnessTimerActive() const;
    void didChangeAppLifecycleState(const QString& stateName);
    // One beacon check (a call while one runs returns at once).
    QCoro::Task<> checkFreshness();
    const FreshnessStamps& freshnessBaseline() const { return _baseline; }

    WidgetCacheService& cache() { return *_cache; }
    void setBeaconSourceForTesting(BeaconSource source) { _beaconSource = std::move(source); }

Q_SIGNALS:
    // After the listeners were told.
    void updated();

private:
    struct ProviderEntry {
        std::unique_ptr<WidgetProvider> provider;
    };
    struct FetchRun;

    QCoro::Task<QList<HomeWidget>> collect();
    QCoro::Task<> backgroundFetch(bool fullRefresh);
    void storeUpdate(const DashboardModuleUpdate& update);
    // The stream's update waits for the frame; a later one of its module replaces it.
    void queueUpdate(const DashboardModuleUpdate& update);
    // Stores the waiting updates; a cache write that fails is kept for the fetch.
    void flushPending();
    void requestNotify();
    void notifyListeners();
    const WidgetProvider* ownerOf(const QString& widgetId) const;
    void bumpGeneration();

    DioClient* _client;
    std::vector<ProviderEntry> _providers;
    DashboardSseClient _sse;
    DashboardService _dashboardService;
    std::unique_ptr<WidgetCacheService> _cache;
    bool _initialized = false;
    bool _streaming = false;
    quint64 _generation = 0;
    std::optional<QString> _lastFetchError;
    bool _lastFetchAnswered = false;
    std::optional<QString> _scope;
    QHash<QString, Json> _moduleData;
    QHash<QString, QString> _shapeIds;
    QHash<QString, QString> _dismissed;
    std::vector<std::pair<int, std::function<void()>>> _listeners;
    int _nextListenerId = 1;
    bool _notifyScheduled = false;
    QElapsedTimer _sinceNotify;
    QSet<QString> _freshModules;
    QTimer* _freshnessTimer = nullptr;
    int _watchers = 0;
    bool _checkInFlight = false;
    bool _baselineSet = false;
    FreshnessStamps _baseline;
    bool _fetchInFlight = false;
    BeaconSource _beaconSource;
    // The current fetch's updates waiting for the frame, in arrival order of their modules.
    QHash<QString, DashboardModuleUpdate> _pending;
    QStringList _pendingOrder;
    quint64 _pendingAccountScope = 0; // the account scope the waiting updates belong to
    std::exception_ptr _flushFailure;
};
