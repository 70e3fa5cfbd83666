#pragma once

#include "base/json.h"

#include <QMap>
#include <QString>

// The badge numbers the menu shows beside its entries.
struct MenuCounts {
    qint64 playbooks = 0;
    qint64 operatesSubjects = 0;
    qint64 goals = 0;
    qint64 strategies = 0;
    qint64 decisions = 0; // standing rules; also served as "mandates"
    qint64 competitors = 0;
    qint64 routines = 0;
    qint64 sequences = 0;
    qint64 projects = 0;
    qint64 notificationsUnread = 0;
    qint64 broadcastsPending = 0;
    qint64 stalled = 0;
    qint64 amplifyRequests = 0;
    qint64 systemAlerts = 0;
    qint64 tasks = 0;
    qint64 notes = 0;
    qint64 documents = 0;
    qint64 team = 0;
    qint64 contacts = 0;
    qint64 supporters = 0;
    qint64 leaders = 0;
    QMap<QString, qint64> inputStreamsByProvider;

    // Every count 0, no providers.
    static const MenuCounts& empty();

    // Reads the "data" object of the menu-counts answer. Numbers are cut
    // towards zero; a missing count is 0; a count that is not a number
    // throws json::TypeError. The rules count takes "decisions" when it is a
    // number, else "mandates". Provider entries that are not numbers are
    // skipped; a provider map that is not an object gives no providers.
    static MenuCounts fromJson(const Json& json);

    // The count of a count key (case matters); 0 for any other key.
    qint64 byKey(const QString& key) const;

    friend bool operator==(const MenuCounts&, const MenuCounts&) = default;
};
