#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

// A JSON cache in the preferences store. Each key keeps two entries: key +
// "_data" (the value as JSON text) and key + "_data_time" (when it was
// stored, in whole seconds since the epoch).
class DataCache {
public:
    using Fetch = std::function<QCoro::Task<Json>()>;

    // A stored value younger than `maxAgeSeconds` is answered at once and
    // fetched again in the background (a background failure only writes
    // "[DataCache] Background fetch failed: " + error). Otherwise, or when
    // forced, the fetch is awaited and its result stored and answered; a
    // failing fetch reaches the caller and stores nothing. A fetch that
    // finishes after the account scope ended (sign-out, team switch) stores
    // nothing: its value belongs to the previous account or team.
    static QCoro::Task<Json> getOrFetch(
        qint64 maxAgeSeconds, Fetch fetch, QString key, bool forceRefresh = false);

    // Removes the key's two entries.
    static void clear(const QString& key);
    // Removes every entry whose key ends in "_data" or "_data_time", except
    // "user_data" (the signed-in user); gives how many were removed.
    static int clearAll();
    // Removes the entries whose key begins with `prefix` ("team_tasks_");
    // gives how many keys were removed.
    static int clearByPrefix(const QString& prefix);

    // Seconds since the epoch; tests may fix the clock.
    static qint64 nowSeconds();
    static void setClockForTesting(std::function<qint64()> secondsClock);
};
