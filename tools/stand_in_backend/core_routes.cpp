// What the shell fetches in the background for a signed-in user (general
// API host): the menu's badge counts and the areas' freshness beacon.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>

namespace {

// The menu's count keys; an area that counts nothing for a leader shows 0.
const char* const kMenuCountKeys[] = { "playbooks", "operatesSubjects", "goals", "strategies", "decisions",
    "competitors", "routines", "sequences", "projects", "notificationsUnread", "broadcastsPending", "stalled",
    "amplifyRequests", "systemAlerts", "tasks", "notes", "documents", "team", "contacts", "supporters",
    "leaders", "mandates" };

// The areas whose "new" markers the shell shows, each changed when the
// stand-in started.
const char* const kFreshnessAreas[] = { "tasks", "inbox", "reports", "social", "contacts" };

} // namespace

void registerCoreRoutes(StandInBackend& backend)
{
    const qint64 startedAt = QDateTime::currentMSecsSinceEpoch();
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    api.on("GET", QStringLiteral("/dashboard/menu-counts"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        Json counts = Json::object();
        for (const char* key : kMenuCountKeys)
            counts[key] = 0;
        // What the world holds, then what each area counts of its own.
        const QString leader = StandInBackend::leaderFor(caller, request);
        const StandInWorld& world = backend.worldOf(leader);
        counts["contacts"] = world.contacts.size();
        counts["notificationsUnread"] = world.unreadNotifications();
        backend.countMenus(leader, counts);
        return StandInReply::json(200, Json { { "status", "ok" }, { "data", counts } });
    });
    api.on(
        "GET", QStringLiteral("/dashboard/freshness"), [&backend, startedAt](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            Json changedAt = Json::object();
            for (const char* area : kFreshnessAreas)
                changedAt[area] = startedAt;
            return StandInReply::json(200,
                Json { { "status", "success" },
                    { "data", Json { { "changedAt", changedAt }, { "areaByModule", Json::object() } } } });
        });
}
