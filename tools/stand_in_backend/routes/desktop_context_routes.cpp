// Screen awareness on a local build: the event batches ("/desktop-context/events",
// answered with the preferences echo; 413 for a batch of more than 10 events
// or one whose text holds "stand-in:too-large", a single 401 for one whose
// text holds "stand-in:unauthorized"), the summary with the top applications,
// the preferences in their flat form and the deletion with and without the
// summaries. Everything lives in memory for the run.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>
#include <QHash>

#include <memory>

namespace {

struct DesktopContextState {
    Json prefs = Json { { "captureEnabled", false }, { "retentionDays", 7 }, { "captureVisibleText", true },
        { "excludedApps", Json::array() }, { "excludedDomains", Json::array() }, { "pausedUntil", nullptr },
        { "watchMode", "everything" }, { "allowedApps", Json::array() },
        { "allowedDomains", Json::array() } };
    QList<Json> events;
    int summaries = 3;
    int prefsVersion = 1;
    bool unauthorizedSent = false;
};

bool textHolds(const Json& event, const char* word)
{
    for (const char* key : { "visibleText", "windowTitle" }) {
        const auto it = event.find(key);
        if (it != event.end() && it->is_string() && it->get<std::string>().find(word) != std::string::npos)
            return true;
    }
    return false;
}

Json textList(const Json& value)
{
    Json list = Json::array();
    if (value.is_array()) {
        for (const Json& item : value) {
            if (item.is_string())
                list.push_back(item);
        }
    }
    return list;
}

} // namespace

void registerDesktopContextRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    auto state = std::make_shared<DesktopContextState>();

    api.on("POST", QStringLiteral("/desktop-context/events"), [state](const StandInRequest& request) {
        const Json body = request.json();
        const Json events = body.value("events", Json::array());
        if (!events.is_array())
            return StandInReply::error(
                422, QStringLiteral("invalid_batch"), QStringLiteral("events must be a list"));
        bool tooLarge = events.size() > 10;
        bool unauthorized = false;
        for (const Json& event : events) {
            tooLarge = tooLarge || textHolds(event, "stand-in:too-large");
            unauthorized = unauthorized || textHolds(event, "stand-in:unauthorized");
        }
        if (unauthorized && !state->unauthorizedSent) {
            state->unauthorizedSent = true;
            return StandInReply::error(401, QStringLiteral("unauthorized"), QStringLiteral("Token expired."));
        }
        if (tooLarge)
            return StandInReply::error(
                413, QStringLiteral("payload_too_large"), QStringLiteral("Batch too large."));
        int stored = 0;
        for (const Json& event : events) {
            if (event.is_object()) {
                state->events << event;
                ++stored;
            }
        }
        Json data = state->prefs;
        data["stored"] = stored;
        data["deduped"] = 0;
        data["skippedExcluded"] = 0;
        data["skippedDisabled"] = 0;
        data["redactedSpans"] = 0;
        data["capped"] = false;
        data["prefsVersion"] = state->prefsVersion;
        return StandInReply::json(200, Json { { "data", data } });
    });

    api.on("GET", QStringLiteral("/desktop-context/summary"), [state](const StandInRequest&) {
        QHash<QString, int> counts;
        QList<QString> order;
        QString oldest;
        QString newest;
        for (const Json& event : state->events) {
            const QString app = QString::fromStdString(event.value("application", std::string()));
            if (!counts.contains(app))
                order << app;
            ++counts[app];
            const QString at = QString::fromStdString(event.value("capturedAt", std::string()));
            if (oldest.isEmpty() || at < oldest)
                oldest = at;
            if (newest.isEmpty() || at > newest)
                newest = at;
        }
        std::stable_sort(order.begin(), order.end(),
            [&counts](const QString& a, const QString& b) { return counts.value(a) > counts.value(b); });
        Json top = Json::array();
        for (const QString& app : order)
            top.push_back(Json { { "application", app.toStdString() },
                { "applicationId", app.toLower().toStdString() }, { "count", counts.value(app) } });
        Json data { { "eventsStored", state->events.size() }, { "topApplications", top } };
        if (!oldest.isEmpty()) {
            data["oldestAt"] = oldest.toStdString();
            data["newestAt"] = newest.toStdString();
        }
        return StandInReply::json(200, Json { { "data", data } });
    });

    api.on("GET", QStringLiteral("/user/desktop-context-preferences"), [state](const StandInRequest&) {
        return StandInReply::json(200, Json { { "data", { { "prefs", state->prefs } } } });
    });

    api.on(
        "PUT", QStringLiteral("/user/desktop-context-preferences"), [state](const StandInRequest& request) {
            const Json body = request.json();
            Json& prefs = state->prefs;
            if (body.contains("captureEnabled") && body["captureEnabled"].is_boolean())
                prefs["captureEnabled"] = body["captureEnabled"];
            if (body.contains("retentionDays") && body["retentionDays"].is_number())
                prefs["retentionDays"] = body["retentionDays"];
            if (body.contains("captureVisibleText") && body["captureVisibleText"].is_boolean())
                prefs["captureVisibleText"] = body["captureVisibleText"];
            for (const char* key : { "excludedApps", "excludedDomains", "allowedApps", "allowedDomains" }) {
                if (body.contains(key))
                    prefs[key] = textList(body[key]);
            }
            if (body.contains("pausedUntil"))
                prefs["pausedUntil"] = body["pausedUntil"].is_string() ? body["pausedUntil"] : Json(nullptr);
            if (body.contains("watchMode") && body["watchMode"].is_string())
                prefs["watchMode"] = body["watchMode"];
            ++state->prefsVersion;
            return StandInReply::json(200, Json { { "data", { { "prefs", prefs } } } });
        });

    api.on("DELETE", QStringLiteral("/desktop-context/events"), [state](const StandInRequest& request) {
        const int deleted = int(state->events.size());
        state->events.clear();
        if (request.queryValue(QStringLiteral("includeSummaries")) == u"true")
            state->summaries = 0;
        return StandInReply::json(200, Json { { "data", { { "deleted", deleted } } } });
    });
}
