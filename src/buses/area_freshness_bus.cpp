#include "buses/area_freshness_bus.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "net/dio_client.h"
#include "platform/preferences_store.h"

#include <QTimer>

#include <exception>

namespace {

// Set after a failed beacon was logged, cleared by the next good one: a
// beacon that keeps failing is logged once, not at every tick.
bool beaconFailureLogged = false;

void logBeaconFailure()
{
    if (!std::exchange(beaconFailureLogged, true))
        debugPrint(QStringLiteral("[DashboardService] Freshness: unexpected response shape"));
}

QCoro::Task<std::optional<FreshnessBeacon>> fetchBeacon()
{
    try {
        // Polled in the background: a failure is logged, never a toast.
        RequestOptions options;
        options.suppressErrorToast = true;
        options.headers.append({ QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json") });
        const HttpResponse response
            = co_await DioClient::instance().get(QStringLiteral("/dashboard/freshness"), options);
        const Json body = response.isJson() ? response.body() : Json();
        auto beacon = FreshnessBeacon::fromReply(response.statusCode(), body);
        if (!beacon)
            logBeaconFailure();
        else
            beaconFailureLogged = false;
        co_return beacon;
    } catch (...) {
        logBeaconFailure();
        co_return std::nullopt;
    }
}

} // namespace

AreaFreshnessBus& AreaFreshnessBus::instance()
{
    static AreaFreshnessBus* bus = new AreaFreshnessBus;
    return *bus;
}

void AreaFreshnessBus::addListener(QObject* listener)
{
    if (!listener || _listeners.contains(QPointer<QObject>(listener)))
        return;
    _listeners << QPointer<QObject>(listener);
    connect(listener, &QObject::destroyed, this, [this, listener] { removeListener(listener); });
    if (_timer)
        return;
    _timer = new QTimer(this);
    _timer->setInterval(pollSeconds * 1000);
    connect(_timer, &QTimer::timeout, this, [this] { runDetached(check()); });
    _timer->start();
    runDetached(check());
}

void AreaFreshnessBus::removeListener(QObject* listener)
{
    for (qsizetype i = _listeners.size() - 1; i >= 0; --i) {
        if (!_listeners.at(i) || _listeners.at(i) == listener)
            _listeners.removeAt(i);
    }
    if (_listeners.isEmpty() && _timer) {
        _timer->stop();
        _timer->deleteLater();
        _timer = nullptr;
    }
}

std::optional<QString> AreaFreshnessBus::currentUserId() const
{
    if (_userId)
        return _userId();
    const auto& user = AuthService::instance().currentUser();
    if (!user || user->id.isEmpty())
        return std::nullopt;
    return user->id;
}

void AreaFreshnessBus::bindUser()
{
    const std::optional<QString> user = currentUserId();
    if (_bound && user == _boundUser)
        return;
    const bool held = !_latest.isEmpty() || !_seen.isEmpty();
    _bound = true;
    _boundUser = user;
    _latest.clear();
    _seen.clear();
    _seenLoaded = false;
    if (held)
        emit changed();
}

QString AreaFreshnessBus::seenKey(const QString& area) const
{
    return QStringLiteral("area_freshness_seen.") + _boundUser.value_or(QStringLiteral("anon"))
        + QLatin1Char('.') + area;
}

void AreaFreshnessBus::loadSeen()
{
    const QString prefix = seenKey(QString());
    try {
        PreferencesStore& store = PreferencesStore::instance();
        for (const QString& key : store.keys()) {
            if (!key.startsWith(prefix))
                continue;
            const auto value = store.getInt(key);
            if (!value)
                continue;
            const QString area = key.mid(prefix.size());
            if (_seen.value(area, 0) < *value)
                _seen.insert(area, *value);
        }
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[AreaFreshnessBus] seen-marker load failed: ") + QString::fromUtf8(e.what()));
    }
    // Also after a failure, so that a broken store is not read on every tick.
    _seenLoaded = true;
}

bool AreaFreshnessBus::hasNewData(const QString& area) const
{
    const auto latest = _latest.constFind(area);
    const auto seen = _seen.constFind(area);
    return latest != _latest.constEnd() && seen != _seen.constEnd() && *seen < *latest;
}

void AreaFreshnessBus::markSeen(const QString& area)
{
    bindUser();
    const auto latest = _latest.constFind(area);
    if (latest == _latest.constEnd())
        return;
    const qint64 stamp = std::max(_seen.value(area, 0), *latest);
    _seen.insert(area, stamp);
    emit changed();
    try {
        PreferencesStore::instance().setInt(seenKey(area), stamp);
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[AreaFreshnessBus] markSeen persist failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> AreaFreshnessBus::check()
{
    if (_checking)
        co_return;
    _checking = true;
    std::exception_ptr failure;
    try {
        bindUser();
        const std::optional<QString> user = _boundUser;
        if (!_seenLoaded)
            loadSeen();
        BeaconFetch fetch = _fetch ? _fetch : BeaconFetch(fetchBeacon);
        const std::optional<FreshnessBeacon> beacon = co_await fetch();
        // The user changed while the beacon was on its way: leave the new user's markers alone.
        bindUser();
        if (_boundUser == user && beacon && !beacon->areaByModule.empty()) {
            std::vector<std::pair<QString, qint64>> stamps;
            auto stampFor = [&stamps](const QString& area) -> std::pair<QString, qint64>* {
                for (auto& entry : stamps) {
                    if (entry.first == area)
                        return &entry;
                }
                return nullptr;
            };
            for (const auto& [module, stamp] : beacon->changedAt) {
                if (module != QLatin1String("*"))
                    continue;
                for (const auto& [m, area] : beacon->areaByModule) {
                    if (auto* entry = stampFor(area))
                        entry->second = std::max(entry->second, stamp);
                    else
                        stamps.emplace_back(area, stamp);
                }
            }
            for (const auto& [module, stamp] : beacon->changedAt) {
                QString area;
                for (const auto& [m, a] : beacon->areaByModule) {
                    if (m == module) {
                        area = a;
                        break;
                    }
                }
                if (area.isEmpty())
                    continue;
                if (auto* entry = stampFor(area)) {
                    if (entry->second < stamp)
                        entry->second = stamp;
                } else {
                    stamps.emplace_back(area, stamp);
                }
            }
            bool changedAny = false;
            for (const auto& [area, stamp] : stamps) {
                if (!_latest.contains(area) || _latest.value(area) != stamp) {
                    _latest.insert(area, stamp);
                    changedAny = true;
                }
                if (!_seen.contains(area)) {
                    // Met for the first time: never new at once.
                    _seen.insert(area, stamp);
                    try {
                        PreferencesStore::instance().setInt(seenKey(area), stamp);
                    } catch (const std::exception&) {
                        // A failed write only means the area is met again next run.
                    }
                    changedAny = true;
                }
            }
            if (changedAny)
                emit changed();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    _checking = false;
    if (failure)
        debugPrint(
            QStringLiteral("[AreaFreshnessBus] check failed (skipping tick): ") + describeException(failure));
}

void AreaFreshnessBus::setSourcesForTesting(BeaconFetch fetch, UserId userId)
{
    _fetch = std::move(fetch);
    _userId = std::move(userId);
    _listeners.clear();
    if (_timer) {
        _timer->stop();
        _timer->deleteLater();
        _timer = nullptr;
    }
    _bound = false;
    _boundUser.reset();
    _latest.clear();
    _seen.clear();
    _seenLoaded = false;
    _checking = false;
}
