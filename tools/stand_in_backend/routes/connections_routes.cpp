// The accounts page's extras over the connections core: the connector
// proposals that wait for a review, one for the first connection an account
// makes ("conn-1") and one, with a numeric id, for a connection no page shows.
// The connection settings page's streams: by connection (with a second
// stream picked by its schema tag) and by product, the widget a first-time
// save puts on the dashboard and the sync of a connection; an unknown
// connection or product answers 404. A stream write keeps its members, so a
// page opened again shows what was saved.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

// The settings streams the page reads, keyed by connection id.
Json connectionSettingsSeeds()
{
    return Json::array({
        Json { { "id", "str-cs-books" }, { "connectionId", "conn-1" }, { "provider", "zoho" },
            { "source", "Olivia's Bakery Books" }, { "schemaTag", "zoho_books_event" }, { "kind", "WEBHOOK" },
            { "webhookMode", "AGGREGATED" }, { "aggregationWindowMinutes", 45 }, { "status", "ACTIVE" },
            { "watchedSurfaces", Json::array({ "invoices" }) }, { "places", Json::array() },
            { "boundDecisions",
                Json::array({ Json { { "id", "dec-books-1" }, { "summary", "Flag overdue invoices" },
                    { "scope", "Invoices" }, { "filtersOut", false } } }) } },
        Json { { "id", "str-cs-crm" }, { "connectionId", "conn-1" }, { "provider", "zoho" }, { "source", "" },
            { "schemaTag", "zoho_crm_event" }, { "kind", "POLL" }, { "cadenceMinutes", 240 },
            { "status", "ACTIVE" }, { "watchedSurfaces", Json::array({ "leads", "deals" }) } },
        Json { { "id", "str-cs-workspace" }, { "connectionId", "conn-gws" },
            { "provider", "google_workspace" }, { "source", "owner@vesk.local" },
            { "schemaTag", "gcal_event" }, { "kind", "POLL" }, { "cadenceMinutes", 60 },
            { "status", "FAILED" } },
        Json { { "id", "str-cs-slack" }, { "connectionId", "conn-slack" }, { "provider", "slack" },
            { "source", "bakery team" }, { "kind", "WEBHOOK" }, { "messagingBehavior", true },
            { "status", "ACTIVE" } },
    });
}

// The settings streams with the members written to them since start.
using ConnectionSettingsWrites = std::map<std::string, Json>;

Json connectionSettingsStreams(const ConnectionSettingsWrites& writes)
{
    Json streams = connectionSettingsSeeds();
    for (Json& stream : streams) {
        const auto written = writes.find(stream.value("id", std::string()));
        if (written == writes.end())
            continue;
        for (const auto& [key, value] : written->second.items())
            stream[key] = value;
        if (written->second.contains("placeSubjectIds"))
            stream["places"] = written->second["placeSubjectIds"];
    }
    return streams;
}

StandInReply connectionSettingsReply(const Json& seeds, const std::function<bool(const Json&)>& wanted)
{
    for (const Json& stream : seeds)
        if (wanted(stream))
            return StandInReply::json(200, stream);
    return StandInReply::error(
        404, QStringLiteral("not_found"), QStringLiteral("No stream for this account."));
}

std::string connectionSettingsText(const Json& stream, const char* key)
{
    const auto it = stream.find(key);
    return it != stream.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

void registerConnectionsRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    const auto writes = std::make_shared<ConnectionSettingsWrites>();
    api.on(
        "GET", QStringLiteral("/connections/proposals/pending"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return StandInReply::json(200,
                Json { { "data",
                    Json::array({ Json { { "id", "prop-yt-1" }, { "connectionId", "conn-1" },
                                      { "provider", "google" }, { "product", "google_youtube" } },
                        Json { { "id", "prop-old-2" }, { "connectionId", 4102 },
                            { "provider", "zoho" } } }) } });
        });

    api.on("GET", QStringLiteral("/bios/input-streams/by-connection"),
        [&backend, writes](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const std::string id = request.queryValue(QStringLiteral("connectionId")).toStdString();
            const std::string tag = request.queryValue(QStringLiteral("schemaTag")).toStdString();
            return connectionSettingsReply(connectionSettingsStreams(*writes), [&](const Json& stream) {
                return connectionSettingsText(stream, "connectionId") == id
                    && (tag.empty() || connectionSettingsText(stream, "schemaTag") == tag);
            });
        });
    api.on("GET", QStringLiteral("/bios/input-streams/by-product"),
        [&backend, writes](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const std::string provider = request.queryValue(QStringLiteral("provider")).toStdString();
            const std::string product = request.queryValue(QStringLiteral("product")).toStdString();
            return connectionSettingsReply(connectionSettingsStreams(*writes), [&](const Json& stream) {
                if (connectionSettingsText(stream, "provider") != provider)
                    return false;
                // A product picks the stream whose schema tag names it ("zoho_books_event").
                return product.empty()
                    || connectionSettingsText(stream, "schemaTag").rfind(product + "_", 0) == 0;
            });
        });
    // The write of a settings stream (the planning routes pass on the ids
    // they do not hold): the stream as it now is, unwrapped.
    api.on("PATCH", QStringLiteral("/bios/input-streams/:id"),
        [&backend, writes](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const std::string id = request.params.value(QStringLiteral("id")).toStdString();
            const Json changes = request.json();
            if (!changes.is_object())
                return StandInReply::error(
                    400, QStringLiteral("bad_request"), QStringLiteral("Expected an object."));
            const Json before = connectionSettingsStreams(*writes);
            const bool known = std::any_of(before.begin(), before.end(),
                [&](const Json& stream) { return connectionSettingsText(stream, "id") == id; });
            if (!known)
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No such stream."));
            Json& written = (*writes)[id];
            if (!written.is_object())
                written = Json::object();
            for (const auto& [key, value] : changes.items())
                written[key] = value;
            return connectionSettingsReply(connectionSettingsStreams(*writes),
                [&](const Json& stream) { return connectionSettingsText(stream, "id") == id; });
        });
    api.on("POST", QStringLiteral("/bios/input-streams/:id/attach-widget"),
        [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            // The books stream already has a widget; every other one gets a new one.
            const bool existing = request.params.value(QStringLiteral("id")) == u"str-cs-books";
            return StandInReply::json(200,
                Json { { "outcome", existing ? "existing" : "created" },
                    { "widgetId", "widget-" + request.params.value(QStringLiteral("id")).toStdString() } });
        });
    api.on("POST", QStringLiteral("/connections/:id/sync-now"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        // One connection cannot be synced, to show the failure.
        if (request.params.value(QStringLiteral("id")) == u"conn-slack")
            return StandInReply::error(503, QStringLiteral("sync_unavailable"), QStringLiteral("Try later."));
        return StandInReply::json(202, Json { { "status", "queued" } });
    });
}
