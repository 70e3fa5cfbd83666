// The e-mail inbox for every signed-in account: about 70 mail threads over
// Gmail and Outlook (some wanting attention, one with a drafted reply, one
// with attachments) in cursor pages of 30 with the resync. The
// notifications and the connection health report of the system alerts are
// the world's of the leader acted for (see StandInWorld); marking read
// changes them, and a connection made since (a reconnect) takes its issues
// off that workspace's report.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <memory>

namespace {

std::string inboxAgo(int minutes)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60LL * minutes).toString(Qt::ISODateWithMs).toStdString();
}

struct InboxStore {
    Json threads = Json::array(); // newest first
};

Json mailThread(int i)
{
    static const char* const senders[][2]
        = { { "Dana Cole", "dana@acme.example" }, { "Supplier Desk", "orders@beanco.example" },
              { "", "noreply@bank.example" }, { "Luis Romero", "luis@events.example" },
              { "Priya Shah", "priya@press.example" }, { "Tom Becker", "tom@mail.example" } };
    static const char* const subjects[]
        = { "Catering for 40 people", "Delivery moved to Thursday", "Your statement is ready",
              "Festival stand booking", "Interview request", "Re: beans for the office" };
    const auto& sender = senders[i % 6];
    const bool outlook = i % 3 == 1;
    Json t { { "threadKey", "thr-" + std::to_string(i) }, { "threadId", "g-" + std::to_string(i) },
        { "provider", outlook ? "microsoft" : "google_workspace" },
        { "platform", outlook ? "OUTLOOK" : "GMAIL" },
        { "subject", i == 7 ? std::string("   ") : std::string(subjects[i % 6]) },
        { "fromAddress", sender[1] },
        { "snippet", "Hi there, just following up on " + std::string(subjects[i % 6]) + "." },
        { "receivedAt", inboxAgo(i * 95 + 3) }, { "messageCount", 1 + i % 4 }, { "hasAttachments", i == 2 },
        { "classification", i % 5 == 0 ? "needs_operator" : "fyi" }, { "needsAttention", i % 5 == 0 } };
    if (sender[0][0])
        t["fromName"] = sender[0];
    if (i == 0)
        t["pendingActionId"] = "pa-email";
    return t;
}

Json mailDetail(const Json& thread)
{
    const std::string key = thread.value("threadKey", std::string());
    Json messages = Json::array();
    const int count = thread.value("messageCount", 1);
    for (int m = 0; m < count; ++m) {
        const bool theirs = m % 2 == 0;
        messages.push_back(Json { { "id", key + "-m" + std::to_string(m) },
            { "fromAddress", theirs ? thread.value("fromAddress", std::string()) : "owner@vesk.local" },
            { "fromName",
                theirs ? thread.value("fromName", thread.value("fromAddress", std::string())) : "You" },
            { "toAddresses",
                Json::array({ theirs ? "owner@vesk.local" : thread.value("fromAddress", std::string()) }) },
            { "bodyText",
                theirs ? "Hello,\n\n" + thread.value("snippet", std::string())
                        + "\n\n<b>Not bold</b> https://example.com\n\nBest"
                       : std::string("Thanks, I'll get back to you today.") },
            { "receivedAt", inboxAgo(60 * (count - m)) },
            { "hasAttachments", thread.value("hasAttachments", false) } });
    }
    Json detail { { "threadKey", key }, { "platform", thread["platform"] }, { "subject", thread["subject"] },
        { "messages", messages }, { "hotWindowDays", 30 } };
    if (thread.contains("pendingActionId"))
        detail["pendingAction"] = Json { { "id", thread["pendingActionId"] }, { "status", "PENDING" } };
    return detail;
}

std::shared_ptr<InboxStore> seedInbox()
{
    auto store = std::make_shared<InboxStore>();
    for (int i = 0; i < 70; ++i)
        store->threads.push_back(mailThread(i));
    return store;
}

// The health report of a world: its issues, and for the owner's bakery the
// sources gone quiet.
Json healthReport(const StandInWorld& world)
{
    Json issues = Json::array();
    for (const Json& issue : world.healthIssues)
        issues.push_back(issue);
    if (world.leader != u"user-owner")
        return Json { { "status", "success" },
            { "data", { { "issues", issues }, { "quiet", Json::array() } } } };
    const Json quiet = Json::array({
        Json { { "id", "stream-rss" }, { "title", "Bakers' trade news" }, { "subtitle", "RSS feed" },
            { "trailing", { { "value", "9d quiet" } } },
            { "meta", { { "provider", "rss" }, { "connectionId", "conn-rss" }, { "schemaTag", "feed" } } } },
        Json { { "id", "stream-x" }, { "title", "@northwind mentions" },
            { "trailing", { { "value", "3d quiet" } } },
            { "meta", { { "severity", "broken" }, { "provider", "x" } } } },
    });
    return Json { { "status", "success" }, { "data", { { "issues", issues }, { "quiet", quiet } } } };
}

} // namespace

void registerInboxRoutes(StandInBackend& backend)
{
    auto store = seedInbox();
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    const auto signedIn = [&backend](auto handler) {
        return [&backend, handler](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return handler(request);
        };
    };

    api.on("GET", QStringLiteral("/inbox/threads"), signedIn([store](const StandInRequest& request) {
        const std::string provider = request.queryValue(QStringLiteral("provider")).toStdString();
        const std::string classification = request.queryValue(QStringLiteral("classification")).toStdString();
        const int limit = qBound(1, request.queryValue(QStringLiteral("limit")).toInt(), 100);
        const int start = request.queryValue(QStringLiteral("cursor")).toInt();
        Json items = Json::array();
        int index = 0;
        int next = -1;
        for (const Json& t : store->threads) {
            const bool kept = (provider.empty() || t.value("provider", std::string()) == provider)
                && (classification.empty() || t.value("classification", std::string()) == classification);
            if (!kept)
                continue;
            if (index >= start && int(items.size()) < limit)
                items.push_back(t);
            else if (index >= start && next < 0)
                next = index;
            ++index;
        }
        Json body { { "items", items }, { "hotWindowDays", 30 } };
        if (next >= 0)
            body["nextCursor"] = std::to_string(next);
        return StandInReply::json(200, body);
    }));
    api.on("GET", QStringLiteral("/inbox/threads/:key"), signedIn([store](const StandInRequest& request) {
        const std::string key = request.params.value(QStringLiteral("key")).toStdString();
        for (const Json& t : store->threads) {
            if (t.value("threadKey", std::string()) == key)
                return StandInReply::json(200, mailDetail(t));
        }
        return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such thread"));
    }));
    // A reconnect mends the issues of what it connected, in the world of
    // the account whose connection it is: of the provider account signed
    // into alone when one is named, else of every account of the provider.
    backend.addConnectionListener([&backend](const QString& account, const QString& provider,
                                      const QString& product, const QString& providerAccount) {
        std::erase_if(backend.worldOf(account).healthIssues, [&](const Json& issue) {
            if (issue.value("provider", std::string()) != provider.toStdString())
                return false;
            const std::string issueProduct = issue.value("productKey", std::string());
            if (!product.isEmpty() && !issueProduct.empty() && issueProduct != product.toStdString())
                return false;
            return providerAccount.isEmpty()
                || issue.value("providerAccountId", std::string()) == providerAccount.toStdString();
        });
    });
    api.on(
        "GET", QStringLiteral("/bios/connections/health-issues"), [&backend](const StandInRequest& request) {
            const StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return StandInReply::json(200, healthReport(backend.worldFor(caller, request)));
        });
    api.on("POST", QStringLiteral("/inbox/resync"), signedIn([](const StandInRequest&) {
        return StandInReply::json(200, Json { { "success", true }, { "data", { { "streamCount", 2 } } } });
    }));

    // The notifications of the world acted for.
    const auto worldOf = [&backend](const StandInRequest& request) -> StandInWorld& {
        return backend.worldFor(backend.authenticate(request), request);
    };
    api.on("GET", QStringLiteral("/push-notification"), signedIn([worldOf](const StandInRequest& request) {
        const QStringList types
            = request.queryValue(QStringLiteral("types")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        Json out = Json::array();
        for (const Json& n : worldOf(request).shownNotifications()) {
            const QString type = QString::fromStdString(n["data"].value("notificationType", std::string()));
            if (types.isEmpty() || types.contains(type))
                out.push_back(n);
        }
        return StandInReply::json(200, out);
    }));
    api.on("PUT", QStringLiteral("/push-notification/read-all"),
        signedIn([worldOf](const StandInRequest& request) {
            for (Json& n : worldOf(request).notifications)
                n["read"] = true;
            return StandInReply::json(200, Json { { "success", true } });
        }));
    api.on("PUT", QStringLiteral("/push-notification/:id/read"),
        signedIn([worldOf](const StandInRequest& request) {
            const std::string id = request.params.value(QStringLiteral("id")).toStdString();
            for (Json& n : worldOf(request).notifications) {
                if (n.value("id", std::string()) == id)
                    n["read"] = true;
            }
            return StandInReply::json(200, Json { { "success", true } });
        }));
}
