#pragma once

#include "data/dashboard/dashboard_service.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QTimer;

// The "new data" markers of the dashboard areas: an area is new when its
// newest change stamp in the beacon is above the stamp up to which the
// signed-in user has seen it. The seen stamps are kept per user in the
// preferences under "area_freshness_seen.<user id or anon>.<area>"; an area
// met for the first time counts as seen. The beacon is read at once and
// then every 75 seconds while at least one listener is registered.
// changed() follows every change of a marker.
class AreaFreshnessBus : public QObject {
    Q_OBJECT
public:
    static constexpr int pollSeconds = 75;
    using BeaconFetch = std::function<QCoro::Task<std::optional<FreshnessBeacon>>()>;
    using UserId = std::function<std::optional<QString>()>;

    static AreaFreshnessBus& instance();

    // Registers `listener` (removed when it is destroyed); the first starts polling.
    void addListener(QObject* listener);
    // The last one to go stops polling.
    void removeListener(QObject* listener);
    int listenerCount() const { return int(_listeners.size()); }
    bool isPolling() const { return _timer != nullptr; }

    bool hasNewData(const QString& area) const;
    // Takes the area's newest change as seen (nothing when the beacon never named it).
    void markSeen(const QString& area);
    // One reading of the beacon (a call while one runs returns at once).
    QCoro::Task<> check();

    // Tests: the beacon request and the signed-in user (none: the real ones);
    // forgets every marker and listener.
    void setSourcesForTesting(BeaconFetch fetch, UserId userId);

Q_SIGNALS:
    void changed();

private:
    AreaFreshnessBus() = default;
    std::optional<QString> currentUserId() const;
    void bindUser();
    void loadSeen();
    QString seenKey(const QString& area) const;

    BeaconFetch _fetch;
    UserId _userId;
    QList<QPointer<QObject>> _listeners;
    QTimer* _timer = nullptr;
    bool _checking = false;
    std::optional<QString> _boundUser;
    bool _bound = false;
    QHash<QString, qint64> _latest;
    QHash<QString, qint64> _seen;
    bool _seenLoaded = false;
};
