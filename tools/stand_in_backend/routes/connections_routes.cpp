// The accounts page's extras over the connections core: the connector
// proposals that wait for a review, one for the first connection an account
// makes ("conn-1"), one for the owner's second mailbox ("conn-gws-2") and
// one, with a numeric id, for a connection no page shows.
// The connection settings page's streams: by connection (with a second
// stream picked by its schema tag) and by product, the widget a first-time
// save puts on the dashboard and the sync of a connection; an unknown
// connection or product answers 404. A stream write keeps its members, so a
// page opened again shows what was saved.
// The rules proposed for a connection ("conn-1" and "conn-gws-2" have two groups; a
// connection id holding "missing" has none, 404; one holding "locked" was
// committed elsewhere, 409 on commit), a business profile's locations
// ("conn-gbp"; the closed branch is refused as no longer owned; a messaging
// connection has no locations, 400) and the calendars of the calendar
// connection ("conn-gcal"), whose selection is kept.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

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
        Json { { "id", "str-cs-gmail" }, { "connectionId", "conn-gws" }, { "provider", "google_workspace" },
            { "source", "owner@vesk.local" }, { "schemaTag", "google_workspace_gmail_event" },
            { "kind", "POLL" }, { "cadenceMinutes", 30 }, { "status", "ACTIVE" },
            { "watchedSurfaces", Json::array({ "inbox", "important" }) } },
        Json { { "id", "str-cs-workspace" }, { "connectionId", "conn-gcal" },
            { "provider", "google_workspace" }, { "product", "google_workspace_calendar" },
            { "source", "owner@vesk.local" }, { "schemaTag", "gcal_event" }, { "kind", "POLL" },
            { "cadenceMinutes", 60 }, { "status", "FAILED" } },
        // The business profile's reviews: its locations are matched on their
        // own page (the settings page links there).
        Json { { "id", "str-cs-gbp" }, { "connectionId", "conn-gbp" },
            { "provider", "google_business_profile" }, { "source", "Olivia's Bakery" },
            { "schemaTag", "google_business_profile_event" }, { "kind", "POLL" }, { "cadenceMinutes", 120 },
            { "status", "ACTIVE" }, { "watchedSurfaces", Json::array({ "reviews", "questions" }) } },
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

Json connectionProposalSeed()
{
    const auto row = [](const char* key, const char* condition, const char* severity, bool ticked) {
        return Json { { "rowKey", key }, { "condition", condition }, { "severity", severity },
            { "streams", Json::array({ "Zoho Books" }) },
            { "actions", Json::array({ "Tell me right away" }) }, { "ticked", ticked },
            { "editable", true } };
    };
    return Json { { "proposalId", "prop-conn-1" }, { "status", "pending" },
        { "focusNote", "Built from your last 90 days of invoices and bills." }, { "degraded", false },
        { "generatedAt", "2026-12-27T09:00:00Z" },
        { "groups",
            Json::array(
                { Json { { "key", "money-in" }, { "title", "Money coming in" },
                      { "rows",
                          Json::array({ row("r-overdue", "An invoice is 7 days overdue", "important", true),
                              row("r-large", "A payment over $5,000 arrives", "routine", true),
                              row("r-refund", "A customer asks for a refund", "important", false) }) } },
                    Json { { "key", "money-out" }, { "title", "Money going out" },
                        { "rows",
                            Json::array({ row("r-bill", "A bill is due in 3 days", "routine", true),
                                row("r-vendor", "A new vendor is paid", "routine", false) }) } } }) } };
}

Json vendorLocationSeed()
{
    return Json { { "provider", "google_business_profile" }, { "connectionId", "conn-gbp" },
        { "places",
            Json::array({ Json { { "subjectId", "place-harbour" }, { "name", "Harbour Street" } },
                Json { { "subjectId", "place-market" }, { "name", "Market Square" } },
                Json { { "subjectId", "place-closed" }, { "name", "Old Mill (closed)" } } }) },
        { "proposals",
            Json::array({ Json { { "vendorLocationKey", "gbp-1" },
                              { "vendorDisplayName", "Olivia's Bakery — Harbour" },
                              { "proposedSubjectId", "place-harbour" }, { "confidence", 0.93 } },
                Json { { "vendorLocationKey", "gbp-2" }, { "vendorDisplayName", "Olivia's Bakery — Market" },
                    { "proposedSubjectId", "place-market" }, { "confidence", 0.61 } },
                Json { { "vendorLocationKey", "gbp-3" }, { "vendorDisplayName", "Olivia's Catering" },
                    { "currentlyConfirmedBy", "operator" }, { "currentlyAnswer", "whole_business" } },
                Json { { "vendorLocationKey", "gbp-4" },
                    { "vendorDisplayName", "Olivia's Bakery — Mill Lane" } } }) } };
}

Json calendarSeed(const QSet<QString>& selected)
{
    const auto calendar
        = [&selected](const char* id, const char* name, bool primary, bool canEdit, const char* status) {
              Json c { { "vendorCalendarId", id }, { "displayName", name }, { "isPrimary", primary },
                  { "canEdit", canEdit }, { "selected", selected.contains(QString::fromLatin1(id)) } };
              if (status)
                  c["streamStatus"] = status;
              return c;
          };
    return Json { { "calendars",
        Json::array({ calendar("cal-main", "owner@vesk.local", true, true, "PAUSED"),
            calendar("cal-team", "Bakery team", false, true, nullptr),
            calendar("cal-holidays", "Holidays", false, false, nullptr) }) } };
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
                        // The owner's second mailbox, whose rules wait for a look.
                        Json { { "id", "prop-gws-2" }, { "connectionId", "conn-gws-2" },
                            { "provider", "google_workspace" }, { "product", "google_workspace_gmail" } },
                        Json { { "id", "prop-old-2" }, { "connectionId", "4102" },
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
                // A product picks the stream whose schema tag names it
                // ("zoho_books_event"), or that names its product.
                return product.empty()
                    || connectionSettingsText(stream, "schemaTag").rfind(product + "_", 0) == 0
                    || connectionSettingsText(stream, "product") == product;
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
    // Proposed rules: committed ones answer with the time they were locked in.
    const auto committed = std::make_shared<QHash<QString, QString>>();
    api.on("GET", QStringLiteral("/connections/:id/proposal"),
        [&backend, committed](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const QString id = request.params.value(QStringLiteral("id"));
            if (id.contains(u"missing") || (id != u"conn-1" && id != u"conn-gws-2"))
                return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No proposal."));
            Json proposal = connectionProposalSeed();
            if (committed->contains(id))
                proposal["committedAt"] = json::toStd(committed->value(id));
            return StandInReply::json(200, Json { { "data", proposal } });
        });
    api.on("POST", QStringLiteral("/connections/:id/proposal/commit"),
        [&backend, committed](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const QString id = request.params.value(QStringLiteral("id"));
            if (id.contains(u"locked") || committed->contains(id))
                return StandInReply::error(
                    409, QStringLiteral("conflict"), QStringLiteral("Already committed."));
            if (id != u"conn-1" && id != u"conn-gws-2")
                return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No proposal."));
            int minted = 0;
            int skipped = 0;
            const Json body = request.json();
            for (const Json& group : body.value("groups", Json::array()))
                for (const Json& row : group.value("rows", Json::array()))
                    (row.value("ticked", false) ? minted : skipped) += 1;
            const QString at = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
            committed->insert(id, at);
            return StandInReply::json(200,
                Json { { "data",
                    { { "committedAt", json::toStd(at) }, { "minted", minted }, { "skipped", skipped },
                        { "failed", 0 } } } });
        });

    // Vendor locations of the business profile connection.
    api.on("GET", QStringLiteral("/bios/vendor-locations/:id/proposals"),
        [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const QString id = request.params.value(QStringLiteral("id"));
            if (id == u"conn-slack")
                return StandInReply::error(
                    400, QStringLiteral("unsupported"), QStringLiteral("No locations here."));
            if (id != u"conn-gbp")
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No such connection."));
            return StandInReply::json(200, vendorLocationSeed());
        });
    api.on("POST", QStringLiteral("/bios/vendor-locations/:id/confirm"),
        [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            if (request.params.value(QStringLiteral("id")) != u"conn-gbp")
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No such connection."));
            Json offending = Json::array();
            int mapped = 0;
            int notABranch = 0;
            int wholeBusiness = 0;
            const Json body = request.json();
            for (const Json& mapping : body.value("mappings", Json::array())) {
                const std::string answer = connectionSettingsText(mapping, "answer");
                if (connectionSettingsText(mapping, "subjectId") == "place-closed")
                    offending.push_back("place-closed");
                mapped += answer == "branch" ? 1 : 0;
                notABranch += answer == "not_mine" ? 1 : 0;
                wholeBusiness += answer == "whole_business" ? 1 : 0;
            }
            // The closed branch is no longer the leader's.
            if (!offending.empty())
                return StandInReply::json(
                    400, Json { { "reason", "place-not-owned" }, { "offending", offending } });
            return StandInReply::json(200,
                Json { { "confirmed", mapped + notABranch + wholeBusiness }, { "mapped", mapped },
                    { "notABranch", notABranch }, { "wholeBusiness", wholeBusiness } });
        });

    // The calendars of the calendar connection.
    const auto calendarsSelected
        = std::make_shared<QSet<QString>>(QSet<QString> { QStringLiteral("cal-main") });
    api.on("GET", QStringLiteral("/calendar/connections/:id/calendars"),
        [&backend, calendarsSelected](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            if (request.params.value(QStringLiteral("id")) != u"conn-gcal")
                return StandInReply::json(200, Json { { "calendars", Json::array() } });
            return StandInReply::json(200, calendarSeed(*calendarsSelected));
        });
    api.on("PUT", QStringLiteral("/calendar/connections/:id/calendars"),
        [&backend, calendarsSelected](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            if (request.params.value(QStringLiteral("id")) != u"conn-gcal")
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No such connection."));
            QSet<QString> chosen;
            const Json body = request.json();
            for (const Json& id : body.value("selectedVendorCalendarIds", Json::array()))
                // The holidays calendar cannot be watched: the server leaves it off.
                if (id.is_string() && id.get<std::string>() != "cal-holidays")
                    chosen.insert(QString::fromStdString(id.get<std::string>()));
            *calendarsSelected = chosen;
            return StandInReply::json(200, calendarSeed(chosen));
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
