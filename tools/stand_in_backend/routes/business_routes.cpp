// The business pages for the seeded accounts: the resolved pipeline of each
// leader with each row's own record, stage options and stage writes (kept,
// or refused on keywords, one per reason), 45 reviews across three
// providers with their drafted replies as pending actions, bookings (live
// for the owner, a sample salon for anyone else), customers by bucket
// (contacts of the leader's address book), open invoices, the cash position
// (in INR for the owner, quiet books for anyone else) and the contact-us
// lead.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

const char* const kBusinessOwner = "user-owner";

std::string isoIn(qint64 hours)
{
    return QDateTime::currentDateTimeUtc().addSecs(hours * 3600).toString(Qt::ISODate).toStdString();
}

std::string dayIn(int days)
{
    return QDate::currentDate().addDays(days).toString(Qt::ISODate).toStdString();
}

// One row of the pipeline: the list's fields and what its CRM record holds.
struct PipelineRow {
    const char* id;
    const char* name;
    const char* kind; // deal, lead
    const char* store;
    const char* record;
    QString stage; // the CRM's value ("" for none)
    const char* contactId;
    const char* email;
};

// The CRM's stage values and the funnel's stage for each.
const char* canonicalOf(const QString& stage)
{
    static const QHash<QString, const char*> stages { { QStringLiteral("Qualification"), "NURTURING" },
        { QStringLiteral("Proposal"), "PROPOSAL" }, { QStringLiteral("Negotiation"), "NEGOTIATING" },
        { QStringLiteral("Closed Won"), "WON" }, { QStringLiteral("New"), "NEW" },
        { QStringLiteral("Contacted"), "NURTURING" }, { QStringLiteral("Qualified"), "CALL_SCHEDULED" } };
    return stages.value(stage, nullptr);
}

// The pipeline of `leader`: Noor Haddad's salon has two leads of its own
// customers; every other leader's starts as the owner's.
QList<PipelineRow> seededPipeline(const QString& leader)
{
    if (leader == u"leader-noor")
        return {
            { "salon-row-1", "Lina Farah", "lead", "zoho-main", "salon-lead-1", QStringLiteral("Contacted"),
                "salon-ct-1", "" },
            { "salon-row-2", "Rania Aziz", "lead", "zoho-main", "salon-lead-2", QStringLiteral("New"),
                "salon-ct-3", "" },
        };
    return {
        { "row-1", "Priya Nair", "deal", "zoho-main", "rec/42", QStringLiteral("Proposal"), "contact-priya",
            "priya@example.in" },
        { "row-2", "Arjun Mehta", "deal", "zoho-main", "rec-43", QStringLiteral("Negotiation"),
            "contact-arjun", "arjun@example.in" },
        { "row-3", "Sana Qureshi", "lead", "zoho-main", "lead-7", QStringLiteral("Contacted"), "contact/sana",
            "sana@example.in" },
        { "row-4", "Kabir Rao", "lead", "chase-only", "", QStringLiteral("New"), "contact-kabir", "" },
        { "row-5", "Meera Iyer", "lead", "zoho-main", "lead-9", QStringLiteral("Qualified"), "contact-meera",
            "meera@example.in" },
        { "row-6", "Dev Malhotra", "lead", "zoho-main", "lead-11", QString(), "", "" },
    };
}

// The pipeline of each leader, stage changes kept.
struct PipelineStore {
    QHash<QString, QList<PipelineRow>> byLeader;

    QList<PipelineRow>& rowsOf(const QString& leader)
    {
        auto found = byLeader.find(leader);
        if (found == byLeader.end())
            found = byLeader.insert(leader, seededPipeline(leader));
        return *found;
    }
    static PipelineRow* find(QList<PipelineRow>& rows, const QString& store, const QString& record)
    {
        for (PipelineRow& row : rows) {
            if (store == QLatin1String(row.store) && record == QLatin1String(row.record))
                return &row;
        }
        return nullptr;
    }
};

Json pipelineBody(const QList<PipelineRow>& rows)
{
    Json list = Json::array();
    for (const PipelineRow& row : rows) {
        Json r { { "id", row.id }, { "name", row.name }, { "entityKind", row.kind } };
        if (const char* canonical = canonicalOf(row.stage))
            r["stageCanonical"] = canonical;
        if (row.contactId[0])
            r["contactId"] = row.contactId;
        const QString id = QLatin1String(row.id);
        if (id == u"row-4") {
            r["source"] = "chase-only";
            r["storeId"] = "ignored";
            r["chase"] = { { "leadMeta", { { "sentiment", "curious" } } } };
        } else {
            r["storeId"] = row.store;
            r["sourceRecordId"] = row.record;
        }
        if (id == u"row-1") {
            r["needsAttention"] = true;
            r["nextActionAt"] = isoIn(-25);
            r["chase"] = { { "lastTouchAt", isoIn(-36) },
                { "leadMeta", { { "closeProbability", 0.62 }, { "sentiment", "warm" } } } };
        } else if (id == u"row-2") {
            r["closeToClosing"] = true;
            r["nextActionAt"] = isoIn(49);
            r["chase"] = { { "leadMeta", { { "closeProbability", 0.875 } } } };
        } else if (id == u"row-3") {
            r["stalled"] = true;
            r["needsAttention"] = true;
            r["chase"] = { { "lastTouchAt", isoIn(-2) } };
        } else if (id == u"row-5") {
            r["nextActionAt"] = isoIn(3);
        }
        list.push_back(r);
    }
    // The counts of the rows as they now are.
    const auto count = [&list](const std::function<bool(const Json&)>& test) {
        return std::count_if(list.begin(), list.end(), test);
    };
    const Json counts { { "totalInFunnel", list.size() },
        { "needsAttentionCount", count([](const Json& r) { return r.value("needsAttention", false); }) },
        { "closeToClosingCount", count([](const Json& r) { return r.value("closeToClosing", false); }) },
        { "callScheduledCount", count([](const Json& r) {
             return r.value("stageCanonical", std::string()) == "CALL_SCHEDULED";
         }) },
        { "stalledCount", count([](const Json& r) { return r.value("stalled", false); }) } };
    return Json {
        { "stores",
            Json::array({ Json { { "storeId", "zoho-main" }, { "kind", "crm" }, { "label", "Zoho CRM" } },
                Json { { "storeId", "sheet-leads" }, { "kind", "list" }, { "status", "unavailable" } } }) },
        { "rows", list }, { "counts", counts }, { "outOfFunnelCount", 2 }
    };
}

Json stageOptions(const QString& store, const QString& kind)
{
    if (store != QLatin1String("zoho-main"))
        return Json { { "options", Json::array() } };
    Json options = Json::array();
    const QStringList values = kind == QLatin1String("deal")
        ? QStringList { QStringLiteral("Qualification"), QStringLiteral("Proposal"),
              QStringLiteral("Negotiation"), QStringLiteral("Closed Won") }
        : QStringList { QStringLiteral("New"), QStringLiteral("Contacted"), QStringLiteral("Qualified") };
    for (const QString& value : values)
        options.push_back({ { "value", value.toStdString() }, { "label", value.toStdString() } });
    // Each of these is refused by the stand-in with its reason.
    for (const char* refused : { "Reconsent", "Locked", "Read only", "Gone", "Offline", "Mystery" })
        options.push_back({ { "value", refused }, { "label", std::string("Try: ") + refused } });
    return Json { { "options", options } };
}

Json rowDetail(const QString& store, const QString& record, const QString& name, const PipelineRow* row)
{
    if (store == QLatin1String("chase-only")) {
        return Json { { "name", name.toStdString() }, { "kind", "lead" },
            { "vendorUnavailableReason", "chase-only" },
            { "vesk",
                { { "contactName", name.toStdString() },
                    { "chase",
                        { { "status", "Active" }, { "sequenceName", "Warm intro follow-up" },
                            { "lastTouchAt", isoIn(-24 * 3) } } },
                    { "recentNotes",
                        Json::array({ Json { { "id", "note/1" }, { "title", "Met at the expo" },
                            { "at", isoIn(-24 * 45) } } }) } } } };
    }
    if (record == QLatin1String("lead-11")) {
        return Json { { "name", name.toStdString() }, { "storeId", store.toStdString() },
            { "recordId", record.toStdString() }, { "vendorUnavailableReason", "unreachable" } };
    }
    const bool deal = row ? QLatin1String(row->kind) == u"deal" : record.startsWith(QLatin1String("rec"));
    const std::string shownName = row ? std::string(row->name) : name.toStdString();
    const QString stage
        = row ? row->stage : (deal ? QStringLiteral("Proposal") : QStringLiteral("Contacted"));
    Json vesk { { "contactName", shownName },
        { "chase",
            { { "status", "Active" }, { "sequenceName", deal ? "Proposal nudge" : "New lead welcome" },
                { "lastTouchAt", isoIn(-36) } } },
        { "recentNotes",
            Json::array({ Json { { "id", "note-" + record.toStdString() },
                { "title", deal ? "Asked for a payment plan" : "Asked for the price list" },
                { "at", isoIn(-24 * 2) } } }) } };
    if (row && row->contactId[0])
        vesk["contactId"] = row->contactId;
    if (row && row->email[0])
        vesk["email"] = row->email;
    return Json { { "name", shownName }, { "storeId", store.toStdString() },
        { "recordId", record.toStdString() }, { "kind", deal ? "deal" : "lead" },
        { "fields",
            Json::array({ Json { { "key", deal ? "Stage" : "Lead_Status" }, { "label", "Stage" },
                              { "value", stage.toStdString() }, { "editable", true } },
                Json { { "key", "Amount" }, { "label", "Amount" },
                    { "value", deal ? Json("₹4,50,000") : Json() } },
                Json { { "key", "Owner" }, { "label", "Owner" }, { "value", "Olivia Owner" } } }) },
        { "vesk", vesk } };
}

Json writeResult(const QString& value)
{
    if (value == QLatin1String("Reconsent"))
        return Json { { "ok", false }, { "reason", "needs-reconsent" } };
    if (value == QLatin1String("Locked"))
        return Json { { "ok", false }, { "reason", "vendor-rejected" },
            { "detail", "the record is locked by a workflow" } };
    if (value == QLatin1String("Read only"))
        return Json { { "ok", false }, { "reason", "field-not-writable" } };
    if (value == QLatin1String("Gone"))
        return Json { { "ok", false }, { "reason", "no-such-store" } };
    if (value == QLatin1String("Offline"))
        return Json { { "ok", false }, { "reason", "unreachable" } };
    if (value == QLatin1String("Mystery"))
        return Json { { "ok", false }, { "detail", "The CRM said no without saying why." } };
    return Json { { "ok", true } };
}

// The 45 reviews: three providers, ratings 0 to 5, two subjects; every third
// has a reply on the source, others a draft or nothing.
struct ReviewStore {
    Json items = Json::array();

    ReviewStore()
    {
        const char* providers[] = { "google_business_profile", "app_store_connect", "google_play_console" };
        const char* subjects[][2] = { { "subject-whitefield", "Whitefield Branch" },
            { "subject-indiranagar", "Indiranagar Branch" } };
        const char* bodies[]
            = { "Service was slow this Sunday and nobody checked on our table for twenty minutes.",
                  "Lovely staff, the new menu is great.", "", "App keeps logging me out after the update.",
                  "Booked a slot online and it worked perfectly. Will come back." };
        for (int i = 0; i < 45; ++i) {
            Json r { { "reviewId", i == 7 ? "rev/7 a" : "rev-" + std::to_string(i) },
                { "provider", providers[i % 3] }, { "subjectId", subjects[i % 2][0] },
                { "subjectName", subjects[i % 2][1] }, { "rating", i % 6 }, { "body", bodies[i % 5] },
                { "authorName", i % 4 == 0 ? Json(nullptr) : Json("Customer " + std::to_string(i)) },
                { "vendorCreatedAt", isoIn(-i * 7 - 1) }, { "surface", i % 3 == 0 ? "Maps" : "" },
                { "territory", i % 3 == 1 ? "IN" : "" },
                { "vendorUrl", i % 3 == 0 ? "https://maps.example.com/review/" + std::to_string(i) : "" } };
            if (i % 4 == 1)
                r["title"] = "Visit on day " + std::to_string(i);
            if (i % 3 == 2) {
                r["responseText"] = "Thank you for the kind words — see you soon!";
                r["vendorUpdatedAt"] = isoIn(-i * 5);
            } else if (i % 5 != 1) {
                r["draft"] = { { "pendingActionId", "pa-review-" + std::to_string(i) },
                    { "draftReplyText",
                        "Thank you for telling us — we are sorry about the wait and have spoken to the "
                        "team." },
                    { "status", "PENDING" } };
            }
            items.push_back(r);
        }
    }

    static QString stateOf(const Json& r)
    {
        if (r.contains("responseText"))
            return QStringLiteral("replied");
        return r.contains("draft") ? QStringLiteral("drafted") : QStringLiteral("new");
    }

    Json* find(const QString& provider, const QString& id)
    {
        for (Json& r : items) {
            if (r["provider"] == provider.toStdString() && r["reviewId"] == id.toStdString())
                return &r;
        }
        return nullptr;
    }

    Json* byAction(const QString& actionId)
    {
        for (Json& r : items) {
            if (r.contains("draft") && r["draft"]["pendingActionId"] == actionId.toStdString())
                return &r;
        }
        return nullptr;
    }
};

bool isOwner(StandInBackend& backend, const StandInRequest& request)
{
    const StandInBackend::Caller caller = backend.authenticate(request);
    return caller.account && caller.account->id == QLatin1String(kBusinessOwner)
        && request.header("X-Tarvenix-Effected-Id").isEmpty();
}

} // namespace

void registerBusinessRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    auto reviews = std::make_shared<ReviewStore>();
    // Every route asks for a signed-in caller first.
    const auto signedIn = [&backend](StandInRouter::Handler handler) {
        return [&backend, handler](const StandInRequest& request) {
            const StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return handler(request);
        };
    };

    auto pipeline = std::make_shared<PipelineStore>();
    const auto leaderOf = [&backend](const StandInRequest& request) {
        return StandInBackend::leaderFor(backend.authenticate(request), request);
    };
    api.on("GET", QStringLiteral("/dashboard/pipeline/resolved"),
        signedIn([pipeline, leaderOf](const StandInRequest& request) {
            return StandInReply::json(200, pipelineBody(pipeline->rowsOf(leaderOf(request))));
        }));
    api.on("GET", QStringLiteral("/dashboard/pipeline/stage-options/:store"),
        signedIn([](const StandInRequest& request) {
            return StandInReply::json(200,
                stageOptions(request.params.value(QStringLiteral("store")),
                    request.queryValue(QStringLiteral("kind"))));
        }));
    const auto detail = [pipeline, leaderOf](const StandInRequest& request, const QString& record) {
        const QString store = request.params.value(QStringLiteral("store"));
        const PipelineRow* row = PipelineStore::find(pipeline->rowsOf(leaderOf(request)), store, record);
        return StandInReply::json(
            200, rowDetail(store, record, request.queryValue(QStringLiteral("name")), row));
    };
    api.on("GET", QStringLiteral("/dashboard/pipeline/row/:store/:record"),
        signedIn([detail](const StandInRequest& request) {
            return detail(request, request.params.value(QStringLiteral("record")));
        }));
    // A record id holding a slash arrives as two segments once decoded.
    api.on("GET", QStringLiteral("/dashboard/pipeline/row/:store/:a/:b"),
        signedIn([detail](const StandInRequest& request) {
            return detail(request,
                request.params.value(QStringLiteral("a")) + QLatin1Char('/')
                    + request.params.value(QStringLiteral("b")));
        }));
    // A stage written is kept: the record and the list read it back.
    const auto write = [pipeline, leaderOf](const StandInRequest& request, const QString& record) {
        const Json body = request.json();
        QString value;
        if (body.contains("changes") && body["changes"].is_object()) {
            for (auto it = body["changes"].begin(); it != body["changes"].end(); ++it) {
                if (it.value().is_string())
                    value = QString::fromStdString(it.value().get<std::string>());
            }
        }
        const Json result = writeResult(value);
        if (result.value("ok", false)) {
            PipelineRow* row = PipelineStore::find(
                pipeline->rowsOf(leaderOf(request)), request.params.value(QStringLiteral("store")), record);
            if (!row || !canonicalOf(value))
                return StandInReply::json(200, Json { { "ok", false }, { "reason", "field-not-writable" } });
            row->stage = value;
        }
        return StandInReply::json(200, result);
    };
    api.on("PATCH", QStringLiteral("/dashboard/pipeline/row/:store/:record"),
        signedIn([write](const StandInRequest& request) {
            return write(request, request.params.value(QStringLiteral("record")));
        }));
    api.on("PATCH", QStringLiteral("/dashboard/pipeline/row/:store/:a/:b"),
        signedIn([write](const StandInRequest& request) {
            return write(request,
                request.params.value(QStringLiteral("a")) + QLatin1Char('/')
                    + request.params.value(QStringLiteral("b")));
        }));

    api.on("GET", QStringLiteral("/reviews"), signedIn([reviews](const StandInRequest& request) {
        const QString state = request.queryValue(QStringLiteral("state"));
        const QString provider = request.queryValue(QStringLiteral("provider"));
        const QString rating = request.queryValue(QStringLiteral("rating"));
        const QString subject = request.queryValue(QStringLiteral("subjectId"));
        Json matching = Json::array();
        for (const Json& r : reviews->items) {
            if (state != QLatin1String("all") && !state.isEmpty() && ReviewStore::stateOf(r) != state)
                continue;
            if (!provider.isEmpty() && r["provider"] != provider.toStdString())
                continue;
            if (!rating.isEmpty() && r["rating"] != rating.toInt())
                continue;
            if (!subject.isEmpty() && r["subjectId"] != subject.toStdString())
                continue;
            matching.push_back(r);
        }
        const int start = request.queryValue(QStringLiteral("cursor")).toInt();
        const int limit = std::max(1, request.queryValue(QStringLiteral("limit")).toInt());
        Json page = Json::array();
        for (int i = start; i < std::min<int>(int(matching.size()), start + limit); ++i)
            page.push_back(matching[i]);
        Json body { { "items", page }, { "totalApprox", matching.size() } };
        if (start + limit < int(matching.size()))
            body["nextCursor"] = std::to_string(start + limit);
        return StandInReply::json(200, body);
    }));
    const auto oneReview = [reviews](const QString& provider, const QString& id) {
        if (const Json* r = reviews->find(provider, id))
            return StandInReply::json(200, *r);
        return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such review"));
    };
    api.on(
        "GET", QStringLiteral("/reviews/:provider/:id"), signedIn([oneReview](const StandInRequest& request) {
            return oneReview(
                request.params.value(QStringLiteral("provider")), request.params.value(QStringLiteral("id")));
        }));
    api.on("GET", QStringLiteral("/reviews/:provider/:a/:b"),
        signedIn([oneReview](const StandInRequest& request) {
            return oneReview(request.params.value(QStringLiteral("provider")),
                request.params.value(QStringLiteral("a")) + QLatin1Char('/')
                    + request.params.value(QStringLiteral("b")));
        }));
    // The drafts' pending actions; other pending actions pass on.
    for (const char* verb : { "approve", "reject", "regenerate-draft" }) {
        const QString which = QLatin1String(verb);
        api.on("POST", QStringLiteral("/pending-actions/:id/") + which,
            [&backend, reviews, which](const StandInRequest& request) {
                Json* review = reviews->byAction(request.params.value(QStringLiteral("id")));
                if (!review)
                    return StandInReply::passOn();
                const StandInBackend::Caller caller = backend.authenticate(request);
                if (caller.refusal)
                    return *caller.refusal;
                if (which == QLatin1String("approve")) {
                    const Json body = request.json();
                    (*review)["responseText"] = body.value("draftText", std::string());
                    (*review)["vendorUpdatedAt"] = isoIn(0);
                    review->erase("draft");
                } else if (which == QLatin1String("reject")) {
                    review->erase("draft");
                } else {
                    (*review)["draft"]["draftReplyText"]
                        = "Thanks for the honest review. We have added a second host on "
                          "Sundays so nobody waits that long again.";
                }
                return StandInReply::json(200, Json { { "status", "success" } });
            });
    }

    api.on("GET", QStringLiteral("/dashboard/bookings"), signedIn([&backend](const StandInRequest& request) {
        Json days = Json::array();
        for (int d = -6; d <= 0; ++d) {
            days.push_back(
                { { "date", dayIn(d) }, { "appointmentsCompleted", 18 + d }, { "walkIns", 3 - d % 2 },
                    { "noShows", d == -1 ? 6 : 2 }, { "cancellations", d == -1 ? 2 : 0 },
                    { "avgTicket", 42.5 + d }, { "utilizationPct", 96.0 + d * 6.5 } });
        }
        const bool owner = isOwner(backend, request);
        Json body { { "source", owner ? "live" : "fixture" },
            { "stats",
                Json::array({ Json { { "label", "Kept this week" }, { "value", "112" },
                                  { "delta", "+8 vs last week" } },
                    Json { { "label", "Walk-ins" }, { "value", "21" } },
                    Json { { "label", "No-shows" }, { "value", "18" }, { "delta", "6 yesterday" } },
                    Json { { "label", "Average ticket" }, { "value", "$41" } },
                    Json { { "label", "Rebooked" } } }) },
            { "days", days } };
        if (!owner)
            body["fixturePersona"] = "salon";
        return StandInReply::json(200, body);
    }));

    // The customers are contacts of the leader's book (contacts_routes.cpp).
    api.on("GET", QStringLiteral("/dashboard/customers"), signedIn([leaderOf](const StandInRequest& request) {
        const QString bucket = request.queryValue(QStringLiteral("bucket"));
        const bool salon = leaderOf(request) == u"leader-noor";
        Json all = salon
            ? Json::array({
                Json { { "id", "salon-ct-1" }, { "name", "Lina Farah" }, { "status", "active" },
                    { "bucket", "renewal" }, { "daysToRenewal", 4 }, { "churnRisk", "low" } },
                Json { { "id", "salon-ct-2" }, { "name", "Omar Said" }, { "status", "active" },
                    { "bucket", "at-risk" }, { "churnRisk", "high" } },
                Json { { "id", "salon-ct-3" }, { "name", "Rania Aziz" }, { "bucket", "one-time" } },
            })
            : Json::array({
                Json { { "id", "contact-priya" }, { "name", "Priya Nair" }, { "status", "active" },
                    { "organization", "Nair Foods" }, { "daysToRenewal", 12 }, { "acvLabel", "₹2.4L" },
                    { "churnRisk", "low" }, { "bucket", "renewal" } },
                Json { { "id", "contact-arjun" }, { "name", "Arjun Mehta" }, { "status", "active" },
                    { "churnRisk", "high" }, { "daysToRenewal", 1 }, { "upcomingAmountLabel", "₹40,000" },
                    { "bucket", "at-risk" } },
                Json { { "id", "contact/sana" }, { "name", "Sana Qureshi" }, { "status", "inactive" },
                    { "bucket", "inactive" } },
                Json { { "id", "contact-kabir" }, { "name", "Kabir Rao" }, { "organization", "Rao & Sons" },
                    { "bucket", "one-time" } },
                Json { { "id", "contact-meera" }, { "name", "Meera Iyer" }, { "status", "active" },
                    { "daysToRenewal", -3 }, { "acvLabel", "₹90K" }, { "bucket", "renewal" } },
            });
        Json rows = Json::array();
        for (const Json& row : all) {
            const std::string b = row["bucket"];
            if (bucket.isEmpty() || b == bucket.toStdString()
                || (bucket == QLatin1String("active") && row.value("status", "") == "active"))
                rows.push_back(row);
        }
        Json counts { { "active", 0 }, { "oneTime", 0 }, { "renewal", 0 }, { "inactive", 0 },
            { "atRisk", 0 } };
        for (const Json& row : all) {
            const std::string b = row["bucket"];
            const char* key = b == "one-time" ? "oneTime" : b == "at-risk" ? "atRisk" : nullptr;
            if (key)
                counts[key] = counts[key].get<int>() + 1;
            else if (counts.contains(b))
                counts[b] = counts[b].get<int>() + 1;
            if (row.value("status", "") == "active")
                counts["active"] = counts["active"].get<int>() + 1;
        }
        return StandInReply::json(200,
            Json { { "rows", rows }, { "counts", counts }, { "scanned", salon ? 3 : 200 },
                { "trueCount", salon ? 3 : 348 } });
    }));

    api.on("GET", QStringLiteral("/dashboard/invoices"), signedIn([](const StandInRequest& request) {
        const QString state = request.queryValue(QStringLiteral("state"));
        Json all = Json::array({
            Json { { "id", "inv-1" }, { "customerName", "Nair Foods" }, { "amount", 70000 },
                { "amountLabel", "₹70,000" }, { "dueAt", dayIn(-12) }, { "state", "overdue" },
                { "daysOverdue", 12 }, { "provider", "razorpay" }, { "number", "INV-7" },
                { "providerUrl", "https://dashboard.razorpay.com/app/invoices/inv_7" } },
            Json { { "id", "inv-2" }, { "customerName", "Rao & Sons" }, { "amount", 15500 },
                { "amountLabel", "₹15,500" }, { "dueAt", dayIn(-1) }, { "state", "overdue" },
                { "provider", "zoho_books" }, { "number", "ZB-1042" },
                { "providerUrl", "javascript:alert(1)" } },
            Json { { "id", "inv-3" }, { "customerName", "Meera Iyer" }, { "amount", 32000 },
                { "amountLabel", "₹32,000" }, { "dueAt", dayIn(1) }, { "state", "upcoming" },
                { "provider", "zoho_books" }, { "providerUrl", "https://books.zoho.in/app#/invoices/3" } },
            Json { { "id", "inv-4" }, { "customerName", "Kabir Rao" }, { "amountLabel", "₹8,250" },
                { "dueAt", dayIn(9) }, { "state", "upcoming" }, { "provider", "other_books" } },
        });
        Json rows = Json::array();
        for (const Json& row : all) {
            if (state.isEmpty() || row["state"] == state.toStdString())
                rows.push_back(row);
        }
        return StandInReply::json(200,
            Json { { "rows", rows },
                { "totals",
                    { { "invoiced", 410000 }, { "realized", 262000 }, { "due", 40250 }, { "overdue", 85500 },
                        { "overdueCount", 2 }, { "currency", "INR" },
                        { "labels",
                            { { "invoiced", "₹4.1L" }, { "realized", "₹2.62L" }, { "due", "₹40,250" },
                                { "overdue", "₹85,500" } } } } },
                { "stores", Json::array({ Json { { "id", "razorpay" } }, Json { { "id", "zoho_books" } } }) },
                { "counts", { { "overdue", 2 }, { "upcoming", 2 } } } });
    }));

    api.on("GET", QStringLiteral("/dashboard/cash-position"),
        signedIn([&backend](const StandInRequest& request) {
            auto series = [](double start, double step, int days, int lastDay) {
                Json points = Json::array();
                for (int d = 0; d < days; ++d) {
                    if (d % 4 == 2)
                        continue; // a day without a reading
                    points.push_back({ { "day", dayIn(lastDay - days + 1 + d) },
                        { "value", start + step * d + (d % 3) * 900 } });
                }
                return points;
            };
            if (isOwner(backend, request)) {
                return StandInReply::json(200,
                    Json { { "currency", "INR" }, { "anyKnown", true }, { "hasFinanceConnection", true },
                        { "levels",
                            { { "balance", 1234567.6 }, { "receivables", 845000 }, { "payables", 312500 },
                                { "net", 1767067.6 } } },
                        { "series",
                            { { "balance", series(1100000, 9500, 14, 0) },
                                { "receivables", series(700000, 11000, 14, 0) },
                                { "payables", series(350000, -2800, 14, 0) } } } });
            }
            return StandInReply::json(200,
                Json { { "currency", "INR" }, { "anyKnown", false }, { "hasFinanceConnection", true },
                    { "series",
                        { { "balance", series(400000, -5000, 10, -9) },
                            { "payables", series(90000, 1000, 8, -12) } } } });
        }));

    api.on("POST", QStringLiteral("/lead/submit"), [](const StandInRequest& request) {
        const Json body = request.json();
        const std::string message = body.contains("payload") && body["payload"].is_object()
            ? body["payload"].value("message", std::string())
            : std::string();
        if (QString::fromStdString(message).contains(QStringLiteral("slow down"), Qt::CaseInsensitive))
            return StandInReply::error(
                429, QStringLiteral("rate_limited"), QStringLiteral("Too many messages"));
        return StandInReply::json(200, Json { { "status", "success" } });
    });
}
