// The business pages, read from the world of the leader acted for (see
// StandInWorld): the pipeline with each row's own record, stage options and
// stage writes (kept, or refused on keywords, one per reason), 45 reviews
// across three providers with their drafted replies as pending actions,
// bookings (live for the owner's bakery, a sample salon for anyone else),
// customers by bucket, open invoices and their totals, the cash position
// (quiet books for anyone but the owner) and the contact-us lead.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

std::string isoIn(qint64 hours)
{
    return QDateTime::currentDateTimeUtc().addSecs(hours * 3600).toString(Qt::ISODate).toStdString();
}

std::string dayIn(int days)
{
    return QDate::currentDate().addDays(days).toString(Qt::ISODate).toStdString();
}

// The CRM's stage values and the funnel's stage for each.
const char* canonicalOf(const QString& stage)
{
    static const QHash<QString, const char*> stages { { QStringLiteral("Qualification"), "NURTURING" },
        { QStringLiteral("Proposal"), "PROPOSAL" }, { QStringLiteral("Negotiation"), "NEGOTIATING" },
        { QStringLiteral("Closed Won"), "WON" }, { QStringLiteral("New"), "NEW" },
        { QStringLiteral("Contacted"), "NURTURING" }, { QStringLiteral("Qualified"), "CALL_SCHEDULED" } };
    return stages.value(stage, nullptr);
}

// The pipeline of a world: its deals, named by their contacts.
Json pipelineBody(const StandInWorld& world)
{
    Json list = Json::array();
    for (const StandInWorld::Deal& deal : world.deals) {
        Json r { { "id", deal.rowId }, { "name", world.dealName(deal) }, { "entityKind", deal.kind } };
        if (const char* canonical = canonicalOf(deal.stage))
            r["stageCanonical"] = canonical;
        if (!deal.contactId.empty())
            r["contactId"] = deal.contactId;
        if (deal.store == "chase-only") {
            r["source"] = "chase-only";
            r["storeId"] = "ignored";
        } else {
            r["storeId"] = deal.store;
            r["sourceRecordId"] = deal.record;
        }
        if (deal.needsAttention)
            r["needsAttention"] = true;
        if (deal.closeToClosing)
            r["closeToClosing"] = true;
        if (deal.stalled)
            r["stalled"] = true;
        if (deal.nextActionInHours)
            r["nextActionAt"] = isoIn(*deal.nextActionInHours);
        Json chase = Json::object();
        if (deal.lastTouchHoursAgo)
            chase["lastTouchAt"] = isoIn(-*deal.lastTouchHoursAgo);
        Json meta = Json::object();
        if (deal.closeProbability)
            meta["closeProbability"] = *deal.closeProbability;
        if (!deal.sentiment.empty())
            meta["sentiment"] = deal.sentiment;
        if (!meta.empty())
            chase["leadMeta"] = meta;
        if (!chase.empty())
            r["chase"] = chase;
        list.push_back(r);
    }
    // The counts of the rows as they now are.
    const auto count = [&list](const std::function<bool(const Json&)>& test) {
        return std::count_if(list.begin(), list.end(), test);
    };
    const Json counts { { "totalInFunnel",
                            count([](const Json& r) { return r.contains("stageCanonical"); }) },
        { "needsAttentionCount", count([](const Json& r) { return r.value("needsAttention", false); }) },
        { "closeToClosingCount", count([](const Json& r) { return r.value("closeToClosing", false); }) },
        { "callScheduledCount", count([](const Json& r) {
             return r.value("stageCanonical", std::string()) == "CALL_SCHEDULED";
         }) },
        { "stalledCount", count([](const Json& r) { return r.value("stalled", false); }) } };
    // A source is unavailable while the health report names it.
    Json stores = Json::array();
    for (const StandInWorld::PipelineStore& store : world.pipelineStores) {
        Json entry { { "storeId", store.id }, { "kind", store.kind }, { "label", store.label } };
        if (!world.storeReachable(store.id))
            entry["status"] = "unavailable";
        stores.push_back(entry);
    }
    return Json { { "stores", stores }, { "rows", list }, { "counts", counts },
        { "outOfFunnelCount", count([](const Json& r) { return !r.contains("stageCanonical"); }) } };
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
    return Json { { "options", options } };
}

// The record of one row: a chase-only row is found by its name, a CRM
// record by its store and id; nothing when the world has no such row.
std::optional<Json> rowDetail(
    const StandInWorld& world, const QString& store, const QString& record, const QString& name)
{
    const StandInWorld::Deal* deal = nullptr;
    if (store.isEmpty() || store == QLatin1String("chase-only") || store == QLatin1String("ignored")) {
        for (const StandInWorld::Deal& d : world.deals) {
            if (d.store == "chase-only" && QString::fromStdString(world.dealName(d)) == name)
                deal = &d;
        }
        if (!deal)
            return std::nullopt;
        return Json { { "name", world.dealName(*deal) }, { "kind", deal->kind },
            { "vendorUnavailableReason", "chase-only" },
            { "vesk",
                { { "contactName", world.dealName(*deal) },
                    { "chase",
                        { { "status", "Active" }, { "sequenceName", "Warm intro follow-up" },
                            { "lastTouchAt", isoIn(-24 * 3) } } },
                    { "recentNotes",
                        Json::array({ Json { { "id", "note/" + deal->rowId }, { "title", deal->note },
                            { "at", isoIn(-24 * 45) } } }) } } } };
    }
    deal = world.deal(store.toStdString(), record.toStdString());
    if (!deal)
        return std::nullopt;
    const std::string shownName = world.dealName(*deal);
    if (!world.storeReachable(deal->store)) {
        return Json { { "name", shownName }, { "storeId", deal->store }, { "recordId", deal->record },
            { "vendorUnavailableReason", "unreachable" } };
    }
    const bool isDeal = deal->kind == "deal";
    Json vesk { { "contactName", shownName },
        { "chase",
            { { "status", "Active" }, { "sequenceName", isDeal ? "Proposal nudge" : "New lead welcome" },
                { "lastTouchAt", isoIn(-deal->lastTouchHoursAgo.value_or(36)) } } },
        { "recentNotes", Json::array() } };
    if (!deal->note.empty())
        vesk["recentNotes"].push_back(
            Json { { "id", "note-" + deal->record }, { "title", deal->note }, { "at", isoIn(-24 * 2) } });
    if (const Json* contact = deal->contactId.empty() ? nullptr : world.contact(deal->contactId)) {
        vesk["contactId"] = deal->contactId;
        if (contact->contains("email"))
            vesk["email"] = (*contact)["email"];
    }
    return Json { { "name", shownName }, { "storeId", deal->store }, { "recordId", deal->record },
        { "kind", deal->kind },
        { "fields",
            Json::array({ Json { { "key", isDeal ? "Stage" : "Lead_Status" }, { "label", "Stage" },
                              { "value", deal->stage.toStdString() }, { "editable", true } },
                Json { { "key", "Amount" }, { "label", "Amount" },
                    { "value", deal->amount ? Json(world.money(deal->amount).toStdString()) : Json() } },
                Json { { "key", "Owner" }, { "label", "Owner" },
                    { "value", world.business.ownerName.toStdString() } } }) },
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

// Whether the request reaches the owner's bakery, whose books are live.
bool isOwner(StandInBackend& backend, const StandInRequest& request)
{
    return StandInBackend::leaderFor(backend.authenticate(request), request) == u"user-owner";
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

    const auto worldOf = [&backend](const StandInRequest& request) -> StandInWorld& {
        return backend.worldFor(backend.authenticate(request), request);
    };
    api.on("GET", QStringLiteral("/dashboard/pipeline/resolved"),
        signedIn([worldOf](const StandInRequest& request) {
            return StandInReply::json(200, pipelineBody(worldOf(request)));
        }));
    api.on("GET", QStringLiteral("/dashboard/pipeline/stage-options/:store"),
        signedIn([](const StandInRequest& request) {
            return StandInReply::json(200,
                stageOptions(request.params.value(QStringLiteral("store")),
                    request.queryValue(QStringLiteral("kind"))));
        }));
    const auto detail = [worldOf](const StandInRequest& request, const QString& record) {
        const std::optional<Json> found
            = rowDetail(worldOf(request), request.params.value(QStringLiteral("store")), record,
                request.queryValue(QStringLiteral("name")));
        if (!found)
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such record"));
        return StandInReply::json(200, *found);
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
    // A stage written is kept: the record and the list read it back. The
    // values the CRM refuses are not offered, but a client may still send
    // them: each is refused with its reason.
    const auto write = [worldOf](const StandInRequest& request, const QString& record) {
        const Json body = request.json();
        QString value;
        if (body.contains("changes") && body["changes"].is_object()) {
            for (auto it = body["changes"].begin(); it != body["changes"].end(); ++it) {
                if (it.value().is_string())
                    value = QString::fromStdString(it.value().get<std::string>());
            }
        }
        // A source that cannot be read takes no writes either.
        if (!worldOf(request).storeReachable(request.params.value(QStringLiteral("store")).toStdString()))
            return StandInReply::json(200, Json { { "ok", false }, { "reason", "unreachable" } });
        const Json result = writeResult(value);
        if (result.value("ok", false)) {
            StandInWorld::Deal* deal = worldOf(request).deal(
                request.params.value(QStringLiteral("store")).toStdString(), record.toStdString());
            if (!deal || !canonicalOf(value))
                return StandInReply::json(200, Json { { "ok", false }, { "reason", "field-not-writable" } });
            deal->stage = value;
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

    api.on("GET", QStringLiteral("/dashboard/bookings"),
        signedIn([&backend, worldOf](const StandInRequest& request) {
            const StandInWorld& world = worldOf(request);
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
                        Json { { "label", "Average ticket" },
                            { "value",
                                world.money(world.business.currency == u"INR" ? 420 : 41).toStdString() } },
                        Json { { "label", "Rebooked" } } }) },
                { "days", days } };
            if (!owner)
                body["fixturePersona"] = "salon";
            return StandInReply::json(200, body);
        }));

    // The customers are the world's contacts so marked.
    api.on("GET", QStringLiteral("/dashboard/customers"), signedIn([worldOf](const StandInRequest& request) {
        const StandInWorld& world = worldOf(request);
        const std::string bucket = request.queryValue(QStringLiteral("bucket")).toStdString();
        Json rows = Json::array();
        Json counts { { "active", 0 }, { "oneTime", 0 }, { "renewal", 0 }, { "inactive", 0 },
            { "atRisk", 0 } };
        int total = 0;
        for (const StandInWorld::Customer& customer : world.customers) {
            const Json* contact = world.contact(customer.contactId);
            if (!contact)
                continue;
            ++total;
            Json row { { "id", customer.contactId }, { "name", (*contact)["name"] },
                { "status", customer.active ? "active" : "inactive" } };
            if (contact->contains("organization"))
                row["organization"] = (*contact)["organization"];
            if (customer.daysToRenewal)
                row["daysToRenewal"] = *customer.daysToRenewal;
            if (customer.annualValue)
                row["acvLabel"] = world.shortMoney(customer.annualValue).toStdString();
            if (customer.upcomingAmount)
                row["upcomingAmountLabel"] = world.money(customer.upcomingAmount).toStdString();
            if (!customer.churnRisk.empty())
                row["churnRisk"] = customer.churnRisk;
            row["bucket"] = customer.bucket;
            const char* key = customer.bucket == "one-time" ? "oneTime"
                : customer.bucket == "at-risk"              ? "atRisk"
                                                            : customer.bucket.c_str();
            if (counts.contains(key))
                counts[key] = counts[key].get<int>() + 1;
            if (customer.active)
                counts["active"] = counts["active"].get<int>() + 1;
            if (bucket.empty() || customer.bucket == bucket || (bucket == "active" && customer.active))
                rows.push_back(std::move(row));
        }
        return StandInReply::json(200,
            Json { { "rows", rows }, { "counts", counts }, { "scanned", total }, { "trueCount", total } });
    }));

    // The open invoices and the totals of all of them, in the world's currency.
    api.on("GET", QStringLiteral("/dashboard/invoices"), signedIn([worldOf](const StandInRequest& request) {
        const StandInWorld& world = worldOf(request);
        const QString state = request.queryValue(QStringLiteral("state"));
        Json rows = Json::array();
        qint64 invoiced = 0, realized = 0, due = 0, overdue = 0;
        int overdueCount = 0, upcomingCount = 0;
        QStringList providers;
        for (const StandInWorld::Invoice& invoice : world.invoices) {
            invoiced += invoice.amount;
            if (invoice.paid) {
                realized += invoice.amount;
                continue;
            }
            const bool late = world.overdue(invoice);
            (late ? overdue : due) += invoice.amount;
            ++(late ? overdueCount : upcomingCount);
            if (!providers.contains(QString::fromStdString(invoice.provider)))
                providers << QString::fromStdString(invoice.provider);
            const char* rowState = late ? "overdue" : "upcoming";
            if (!state.isEmpty() && state != QLatin1String(rowState))
                continue;
            Json row { { "id", invoice.id }, { "customerName", invoice.customerName },
                { "amount", invoice.amount }, { "amountLabel", world.money(invoice.amount).toStdString() },
                { "dueAt", dayIn(invoice.dueInDays) }, { "state", rowState } };
            if (late)
                row["daysOverdue"] = -invoice.dueInDays;
            row["provider"] = invoice.provider;
            if (!invoice.number.empty())
                row["number"] = invoice.number;
            if (!invoice.providerUrl.empty())
                row["providerUrl"] = invoice.providerUrl;
            rows.push_back(std::move(row));
        }
        Json stores = Json::array();
        for (const QString& provider : providers)
            stores.push_back(Json { { "id", provider.toStdString() } });
        return StandInReply::json(200,
            Json { { "rows", rows },
                { "totals",
                    { { "invoiced", invoiced }, { "realized", realized }, { "due", due },
                        { "overdue", overdue }, { "overdueCount", overdueCount },
                        { "currency", world.business.currency.toStdString() },
                        { "labels",
                            { { "invoiced", world.shortMoney(invoiced).toStdString() },
                                { "realized", world.shortMoney(realized).toStdString() },
                                { "due", world.money(due).toStdString() },
                                { "overdue", world.money(overdue).toStdString() } } } } },
                { "stores", stores },
                { "counts", { { "overdue", overdueCount }, { "upcoming", upcomingCount } } } });
    }));

    api.on(
        "GET", QStringLiteral("/dashboard/cash-position"), signedIn([worldOf](const StandInRequest& request) {
            const StandInWorld& world = worldOf(request);
            const std::string currency = world.business.currency.toStdString();
            if (!world.hasBooks()) {
                return StandInReply::json(200,
                    Json { { "currency", currency }, { "anyKnown", false }, { "hasFinanceConnection", false },
                        { "series", Json::object() } });
            }
            // The levels are the books' (see StandInWorld::cashPosition());
            // each series is a fortnight of readings that ends at today's.
            const StandInWorld::CashPosition position = world.cashPosition();
            auto series = [](qint64 level, int trend) {
                const int days = 14;
                const double step = double(level) / 60.0 * trend;
                Json points = Json::array();
                for (int d = 0; d < days; ++d) {
                    if (d % 4 == 2)
                        continue; // a day without a reading
                    const int before = days - 1 - d;
                    const double wobble = before == 0 ? 0.0 : double(level) / 90.0 * (d % 3);
                    points.push_back({ { "day", dayIn(-before) },
                        { "value", std::max(0.0, double(level) - step * before + wobble) } });
                }
                return points;
            };
            return StandInReply::json(200,
                Json { { "currency", currency }, { "anyKnown", true }, { "hasFinanceConnection", true },
                    { "levels",
                        { { "balance", position.balance }, { "receivables", position.receivables },
                            { "payables", position.payables }, { "net", position.net() } } },
                    { "series",
                        { { "balance", series(position.balance, 1) },
                            { "receivables", series(position.receivables, 1) },
                            { "payables", series(position.payables, -1) } } } });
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
