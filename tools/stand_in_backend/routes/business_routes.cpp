// The business pages for the seeded accounts: the resolved pipeline with its
// row details, stage options and stage writes (refused on keywords, one per
// reason), 45 reviews across three providers with their drafted replies as
// pending actions, bookings (live for the owner, a sample salon for anyone
// else), customers by bucket, open invoices, the cash position (in INR for
// the owner, quiet books for anyone else) and the contact-us lead.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>
#include <QStringList>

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

Json pipelineBody()
{
    Json rows = Json::array();
    rows.push_back({ { "id", "row-1" }, { "name", "Priya Nair" }, { "stageCanonical", "PROPOSAL" },
        { "entityKind", "deal" }, { "storeId", "zoho-main" }, { "sourceRecordId", "rec/42" },
        { "needsAttention", true }, { "nextActionAt", isoIn(-25) }, { "contactId", "contact-priya" },
        { "chase",
            { { "lastTouchAt", isoIn(-36) },
                { "leadMeta", { { "closeProbability", 0.62 }, { "sentiment", "warm" } } } } } });
    rows.push_back({ { "id", "row-2" }, { "name", "Arjun Mehta" }, { "stageCanonical", "NEGOTIATING" },
        { "entityKind", "deal" }, { "storeId", "zoho-main" }, { "sourceRecordId", "rec-43" },
        { "closeToClosing", true }, { "nextActionAt", isoIn(49) },
        { "chase", { { "leadMeta", { { "closeProbability", 0.875 } } } } } });
    rows.push_back({ { "id", "row-3" }, { "name", "Sana Qureshi" }, { "stageCanonical", "NURTURING" },
        { "entityKind", "lead" }, { "storeId", "zoho-main" }, { "sourceRecordId", "lead-7" },
        { "stalled", true }, { "needsAttention", true }, { "chase", { { "lastTouchAt", isoIn(-2) } } } });
    rows.push_back({ { "id", "row-4" }, { "name", "Kabir Rao" }, { "stageCanonical", "NEW" },
        { "entityKind", "lead" }, { "source", "chase-only" }, { "storeId", "ignored" },
        { "chase", { { "leadMeta", { { "sentiment", "curious" } } } } } });
    rows.push_back({ { "id", "row-5" }, { "name", "Meera Iyer" }, { "stageCanonical", "CALL_SCHEDULED" },
        { "entityKind", "lead" }, { "storeId", "zoho-main" }, { "sourceRecordId", "lead-9" },
        { "nextActionAt", isoIn(3) } });
    rows.push_back({ { "id", "row-6" }, { "name", "Dev Malhotra" }, { "entityKind", "lead" },
        { "storeId", "zoho-main" }, { "sourceRecordId", "lead-11" } });
    return Json {
        { "stores",
            Json::array({ Json { { "storeId", "zoho-main" }, { "kind", "crm" }, { "label", "Zoho CRM" } },
                Json { { "storeId", "sheet-leads" }, { "kind", "list" }, { "status", "unavailable" } } }) },
        { "rows", rows },
        { "counts",
            { { "totalInFunnel", 6 }, { "needsAttentionCount", 2 }, { "closeToClosingCount", 1 },
                { "callScheduledCount", 1 }, { "stalledCount", 1 } } },
        { "outOfFunnelCount", 2 }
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

Json rowDetail(const QString& store, const QString& record, const QString& name)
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
    const bool deal = record.startsWith(QLatin1String("rec"));
    return Json { { "name", name.toStdString() }, { "storeId", store.toStdString() },
        { "recordId", record.toStdString() }, { "kind", deal ? "deal" : "lead" },
        { "fields",
            Json::array({ Json { { "key", deal ? "Stage" : "Lead_Status" }, { "label", "Stage" },
                              { "value", deal ? "Proposal" : "Contacted" }, { "editable", true } },
                Json {
                    { "key", "Amount" }, { "label", "Amount" }, { "value", deal ? "₹4,50,000" : nullptr } },
                Json { { "key", "Owner" }, { "label", "Owner" }, { "value", "Olivia Owner" } } }) },
        { "vesk",
            { { "contactId", "contact-priya" }, { "contactName", name.toStdString() },
                { "email", "priya@example.in" }, { "phone", "+91 98765 43210" },
                { "chase",
                    { { "status", "Active" }, { "sequenceName", "Proposal nudge" },
                        { "lastTouchAt", isoIn(-36) } } },
                { "recentNotes",
                    Json::array({ Json { { "id", "note-7" }, { "title", "Asked for a payment plan" },
                        { "at", isoIn(-24 * 2) } } }) } } } };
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

    api.on("GET", QStringLiteral("/dashboard/pipeline/resolved"),
        signedIn([](const StandInRequest&) { return StandInReply::json(200, pipelineBody()); }));
    api.on("GET", QStringLiteral("/dashboard/pipeline/stage-options/:store"),
        signedIn([](const StandInRequest& request) {
            return StandInReply::json(200,
                stageOptions(request.params.value(QStringLiteral("store")),
                    request.queryValue(QStringLiteral("kind"))));
        }));
    const auto detail = [](const StandInRequest& request, const QString& record) {
        return StandInReply::json(200,
            rowDetail(request.params.value(QStringLiteral("store")), record,
                request.queryValue(QStringLiteral("name"))));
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
    const auto write = [](const StandInRequest& request) {
        const Json body = request.json();
        QString value;
        if (body.contains("changes") && body["changes"].is_object()) {
            for (auto it = body["changes"].begin(); it != body["changes"].end(); ++it) {
                if (it.value().is_string())
                    value = QString::fromStdString(it.value().get<std::string>());
            }
        }
        return StandInReply::json(200, writeResult(value));
    };
    api.on("PATCH", QStringLiteral("/dashboard/pipeline/row/:store/:record"), signedIn(write));
    api.on("PATCH", QStringLiteral("/dashboard/pipeline/row/:store/:a/:b"), signedIn(write));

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

    api.on("GET", QStringLiteral("/dashboard/customers"), signedIn([](const StandInRequest& request) {
        const QString bucket = request.queryValue(QStringLiteral("bucket"));
        Json all = Json::array({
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
        return StandInReply::json(200,
            Json { { "rows", rows },
                { "counts",
                    { { "active", 3 }, { "oneTime", 1 }, { "renewal", 2 }, { "inactive", 1 },
                        { "atRisk", 1 } } },
                { "scanned", 200 }, { "trueCount", 348 } });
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
