// Pending actions of the owner's workspace (the owner, or a member acting
// for her): one seeded action of every kind the
// detail page reviews, the queue with its paging and filters, single and bulk
// decisions, the redraft, the recipients of a multi-recipient send, the
// decision-draft compose and the contact update. Decisions change the
// records in memory for the life of the backend; other workspaces have none.

#include "stand_in_backend.h"
#include "stand_in_routes.h"
#include "strategist_interrupts.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <optional>
#include <tuple>

namespace {

const char* const kPendingOwner = "user-owner";

std::string pendingAgo(int minutes)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60LL * minutes).toString(Qt::ISODateWithMs).toStdString();
}

Json pendingAction(const char* id, const char* type, const char* platform, int minutesAgo, Json payload,
    Json extra = Json::object())
{
    Json record { { "id", id }, { "actionType", type }, { "status", "PENDING" }, { "platform", platform },
        { "title", type }, { "createdAt", pendingAgo(minutesAgo) }, { "updatedAt", pendingAgo(minutesAgo) },
        { "payload", std::move(payload) } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record[it.key()] = it.value();
    return record;
}

Json seedPendingActions()
{
    Json items = Json::array();
    items.push_back(pendingAction("pa-post", "BROADCAST_POST", "instagram", 5, Json::object(),
        Json { { "leaderName", "Sam Rivera" }, { "action", "post" }, { "campaignName", "Spring launch" },
            { "expiresAt", "2026-12-31T18:00:00Z" },
            { "content",
                Json { { "text", "Our spring menu is here — come taste it this weekend!" },
                    { "media",
                        Json::array(
                            { Json { { "type", "IMAGE" }, { "url", "https://cdn.example.com/spring.jpg" },
                                { "filename", "spring.jpg" } } }) } } },
            { "platformConfig",
                Json { { "platformName", "Instagram" }, { "platformWebUrl", "https://www.instagram.com/" },
                    { "supportsApiPosting", false } } } }));
    items.push_back(pendingAction("pa-post-api", "BROADCAST_POST", "linkedin", 8, Json::object(),
        Json { { "leaderName", "Sam Rivera" }, { "action", "post" },
            { "content", Json { { "text", "We are hiring two bakers." } } },
            { "platformConfig", Json { { "platformName", "LinkedIn" }, { "supportsApiPosting", true } } } }));
    items.push_back(pendingAction("pa-dm", "DM_REPLY", "instagram", 2,
        Json { { "platform", "instagram" }, { "messageMode", "freeform" }, { "contactDisplay", "Jordan Lee" },
            { "criticality", "CRITICAL" }, { "criticalityReason", "They asked about a refund twice today." },
            { "conversationWindow",
                Json::array({ Json { { "text", "Hi, I still have not heard back about my refund." },
                                  { "direction", "INBOUND" }, { "at", pendingAgo(40) } },
                    Json { { "text", "Could you check today please?" }, { "direction", "INBOUND" },
                        { "at", pendingAgo(3) } } }) },
            { "draftText", "Hi Jordan, sorry for the wait — your refund went out this morning." } },
        Json { { "platformConfig", Json { { "platformName", "Instagram" } } } }));
    items.push_back(pendingAction("pa-dm-template", "DM_REPLY", "whatsapp", 30,
        Json { { "platform", "whatsapp" }, { "messageMode", "template-required" },
            { "contactDisplay", "+1 555 0100" }, { "inboundPreview", "Are you open on Sunday?" },
            { "draftText", "Yes, 9 to 3." } }));
    // Drafted replies on one Messenger thread of the messaging routes
    // (Maya Ortiz, "fb-t1"): one waiting, one the leader declined earlier.
    for (const auto& [id, status, minutes, text] :
        { std::tuple { "pa-dm-thread", "PENDING", 1,
              "Of course! Two bags of the Colombian decaf will be ready on Friday." },
            std::tuple { "pa-dm-thread-old", "REJECTED", 20, "Yes, we roast decaf." } }) {
        Json draft = pendingAction(id, "DM_REPLY", "facebook", minutes,
            Json { { "platform", "facebook" }, { "messageMode", "freeform" },
                { "contactDisplay", "Maya Ortiz" }, { "inboundPreview", "Can I order two bags for Friday?" },
                { "draftText", text } },
            Json { { "threadId", "fb-t1" } });
        draft["status"] = status;
        items.push_back(draft);
    }
    items.push_back(pendingAction("pa-comment-1", "COMMENT_REPLY", "facebook", 12,
        Json { { "platform", "facebook" }, { "parentPostId", "post-9" },
            { "parentPostText", "Our spring menu is live!" }, { "commentText", "Do you have vegan options?" },
            { "commentAuthorName", "Alex" }, { "commentAuthorHandle", "alexeats" },
            { "draftText", "Yes! Three of our mains are vegan." } }));
    items.push_back(pendingAction("pa-comment-2", "COMMENT_REPLY", "facebook", 10,
        Json { { "platform", "facebook" }, { "parentPostId", "post-9" },
            { "parentPostText", "Our spring menu is live!" }, { "commentText", "Opening hours?" },
            { "commentAuthorName", "Priya" }, { "draftText", "We open at 8 every day." } }));
    items.push_back(pendingAction("pa-email", "EMAIL_REPLY", "gmail", 50,
        Json { { "subject", "Catering for 40 people" }, { "senderDisplayName", "Dana Cole" },
            { "senderOrganization", "Acme" }, { "fromAddress", "dana@acme.example" },
            { "snippet", "Could you cater our offsite next Friday?" }, { "receivedAt", pendingAgo(180) },
            { "platform", "GMAIL" }, { "classification", "SALES_LEAD" }, { "classificationConfidence", 0.86 },
            { "threadContextCount", 2 },
            { "draftReplyText",
                "Hi Dana, happy to — could you share the address and any dietary needs?" } }));
    items.push_back(pendingAction("pa-review", "REVIEW_REPLY", "google", 90,
        Json { { "provider", "google_business_profile" }, { "subjectName", "Rivera Bakery" }, { "rating", 4 },
            { "reviewBody", "Great bread, slow service." }, { "reviewAuthor", "Kim" },
            { "surface", "android" },
            { "draftReplyText", "Thanks Kim — we added a second till this week." } },
        Json { { "platformConfig",
            Json { { "platformName", "Google" }, { "platformWebUrl", "https://business.google.com/" } } } }));
    items.push_back(pendingAction("pa-calendar", "CALENDAR_CREATE", "google", 15,
        Json {
            { "eventData",
                Json { { "title", "Supplier call" }, { "startTime", "Tue 10:00" }, { "duration", "30 min" },
                    { "attendees", Json::array({ "sam@rivera.example", "flour@mill.example" }) } } },
            { "reasoning", "You meet this supplier every second Tuesday." },
            { "draftMessage", "Hi, same time as usual?" } }));
    items.push_back(pendingAction("pa-conflict", "CALENDAR_CONFLICT", "google", 20,
        Json { { "newEvent",
                   Json { { "title", "Investor coffee" }, { "organizer", "lee@fund.example" },
                       { "startTime", "Wed 9:00" } } },
            { "existingEvent",
                Json {
                    { "title", "Team stand-up" }, { "startTime", "Wed 9:00" }, { "duration", "15 min" } } },
            { "suggestedAction", "keep_new" } }));
    items.push_back(pendingAction("pa-rsvp", "CALENDAR_RSVP", "google", 25,
        Json { { "title", "Market fair planning" }, { "organizer", "events@city.example" },
            { "proposedTime", "Thu 14:00" }, { "suggestedAction", "accept" },
            { "conflictsWith", Json::array({ Json { { "title", "Delivery window" } } }) } }));
    items.push_back(pendingAction("pa-budget", "BUDGET_SHIFT", "meta", 35,
        Json { { "platform", "META" }, { "adAccountName", "Rivera Ads" }, { "kind", "within-campaign" },
            { "currency", "EUR" },
            { "withinCampaign",
                Json { { "shifts",
                    Json::array({ Json { { "adSetName", "Weekend brunch" }, { "currentDailyBudget", 40 },
                                      { "proposedDailyBudget", 55 } },
                        Json { { "adSetId", "adset-123456789" }, { "currentDailyBudget", 30 },
                            { "proposedDailyBudget", 15 } } }) } } },
            { "reason", "Brunch ads convert twice as well." },
            { "mandateDescription", "Keep weekly ad spend under 500" } }));
    items.push_back(pendingAction("pa-adspend", "AD_SPEND_CHANGE", "meta", 40,
        Json { { "platform", "META" }, { "adAccountName", "Rivera Ads" }, { "adSetName", "Lunch deals" },
            { "currency", "USD" }, { "currentDailyBudget", 80 }, { "proposedDailyBudget", 100 } }));
    items.push_back(pendingAction("pa-deepdive", "DEEP_DIVE_REQUEST", "", 60,
        Json { { "title", "A new lead from Acme?" },
            { "context", "Dana wrote to three of your addresses this week." } }));
    items.push_back(pendingAction("pa-paused", "AGENT_INTERRUPT", "", 70,
        Json { { "summary", "I paused the weekly newsletter send." } }));
    items.push_back(pendingAction("pa-generic", "GENERIC", "", 80,
        Json { { "what", "Archive 12 old drafts" }, { "count", 12 } },
        Json { { "reason", "They have not been touched for six months." } }));
    items.push_back(pendingAction("pa-decision", "DECISION_DRAFT", "", 45,
        Json { { "phase", "options" }, { "situation", "Invoice #88 is 30 days overdue." },
            { "options",
                Json::array({ Json { { "channel", "email" }, { "label", "Email" } },
                    Json { { "channel", "voice" }, { "label", "Call" } } }) },
            { "decisionId", "dec-1" },
            { "recipient", Json { { "contactId", "contact-7" }, { "name", "Pat Moss" } } } },
        Json { { "decisionLabels", Json { { "dec-1", "Chase overdue invoices" } } } }));
    items.push_back(pendingAction("pa-multi", "BROADCAST_POST", "whatsapp", 55,
        Json { { "recipients",
            Json::array({ Json { { "subjectId", "s1" }, { "name", "Ana" }, { "channel", "whatsapp" },
                              { "message", "Hi Ana, our spring menu is out!" } },
                Json { { "subjectId", "s2" }, { "name", "Ben" }, { "channel", "email" },
                    { "message", "Hi Ben, our spring menu is out!" } },
                Json { { "subjectId", "s3" }, { "name", "Cara" }, { "channel", "whatsapp" },
                    { "approved", true } } }) } },
        Json { { "strategyId", "strat-1" } }));
    for (Json& item : items)
        item["userId"] = kPendingOwner;
    return items;
}

struct PendingStore {
    Json items = seedPendingActions();

    Json* find(const QString& id)
    {
        for (Json& item : items) {
            if (item.value("id", std::string()) == id.toStdString())
                return &item;
        }
        return nullptr;
    }
};

StandInReply pendingOk(const Json& data)
{
    return StandInReply::json(200, Json { { "status", "success" }, { "data", data } });
}

bool pendingTypeIn(const Json& item, const QString& list)
{
    const QString type = QString::fromStdString(item.value("actionType", std::string()));
    return list.split(u',', Qt::SkipEmptyParts).contains(type);
}

} // namespace

void registerPendingActionsRoutes(StandInBackend& backend)
{
    strategist_interrupts::registerSessionRoutes(backend);
    auto store = std::make_shared<PendingStore>();
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    using Handler = std::function<StandInReply(const StandInRequest&, Json* action)>;
    // Routes on one action of the owner; others get a 404.
    const auto onAction
        = [&api, &backend, store](const QByteArray& method, const QString& pattern, Handler handler) {
              api.on(method, pattern, [&backend, store, handler](const StandInRequest& request) {
                  StandInBackend::Caller caller = backend.authenticate(request);
                  if (caller.refusal)
                      return *caller.refusal;
                  Json* action = StandInBackend::leaderFor(caller, request) == QLatin1String(kPendingOwner)
                      ? store->find(request.params.value(QStringLiteral("id")))
                      : nullptr;
                  if (!action)
                      return StandInReply::error(
                          404, QStringLiteral("not_found"), QStringLiteral("No such pending action"));
                  return handler(request, action);
              });
          };
    const auto decide = [](Json* action, const char* status) {
        (*action)["status"] = status;
        (*action)["updatedAt"] = pendingAgo(0);
        return pendingOk(*action);
    };

    onAction("GET", QStringLiteral("/broadcast/pending-actions/:id"),
        [](const StandInRequest&, Json* action) { return pendingOk(*action); });
    for (const QString& prefix :
        { QStringLiteral("/broadcast/pending-actions/:id"), QStringLiteral("/pending-actions/:id") }) {
        onAction("POST", prefix + QStringLiteral("/approve"),
            [decide](const StandInRequest& request, Json* action) {
                const Json body = request.json();
                if (body.contains("draftText"))
                    (*action)["payload"]["draftText"] = body["draftText"];
                if (body.contains("draftText") && action->value("actionType", std::string()) == "EMAIL_REPLY")
                    (*action)["payload"]["responseText"] = body["draftText"];
                return decide(action, "APPROVED");
            });
        onAction("POST", prefix + QStringLiteral("/reject"),
            [decide](const StandInRequest&, Json* action) { return decide(action, "REJECTED"); });
    }
    onAction("POST", QStringLiteral("/pending-actions/:id/regenerate-draft"),
        [](const StandInRequest& request, Json* action) {
            const Json body = request.json();
            const std::string guidance = body.value("guidance", std::string());
            (*action)["payload"]["draftText"] = guidance.empty()
                ? "Here is a fresh take on the reply."
                : "Redrafted (" + guidance + "): thanks for reaching out!";
            (*action)["updatedAt"] = pendingAgo(0);
            return pendingOk(Json { { "status", (*action)["status"] }, { "payload", (*action)["payload"] },
                { "updatedAt", (*action)["updatedAt"] } });
        });
    onAction("POST", QStringLiteral("/pending-actions/:id/approve-recipients"),
        [](const StandInRequest& request, Json* action) {
            const Json ids = request.json().value("recipientIds", Json::array());
            for (Json& recipient : (*action)["payload"]["recipients"]) {
                for (const Json& id : ids) {
                    if (recipient.value("subjectId", std::string()) == id.get<std::string>())
                        recipient["approved"] = true;
                }
            }
            return pendingOk(*action);
        });
    onAction("GET", QStringLiteral("/pending-actions/:id/recipients-summary"),
        [](const StandInRequest&, Json* action) {
            Json mix = Json::object();
            int total = 0;
            for (const Json& recipient : (*action)["payload"].value("recipients", Json::array())) {
                const std::string channel = recipient.value("channel", std::string("other"));
                mix[channel] = mix.value(channel, 0) + 1;
                ++total;
            }
            return pendingOk(Json { { "recipientsHash", "hash-" + std::to_string(total) },
                { "channelMix", mix }, { "totalCount", total } });
        });
    onAction("POST", QStringLiteral("/pending-actions/:id/approve-all"),
        [decide](const StandInRequest& request, Json* action) {
            const std::string hash = request.json().value("recipientsHash", std::string());
            const int total
                = static_cast<int>((*action)["payload"].value("recipients", Json::array()).size());
            if (!hash.empty() && hash != "hash-" + std::to_string(total))
                return StandInReply::error(
                    409, QStringLiteral("recipients_changed"), QStringLiteral("The recipients changed"));
            for (Json& recipient : (*action)["payload"]["recipients"])
                recipient["approved"] = true;
            return decide(action, "APPROVED");
        });
    onAction("POST", QStringLiteral("/pending-actions/:id/compose"),
        [](const StandInRequest& request, Json* action) {
            const std::string channel = request.json().value("channel", std::string("email"));
            Json& payload = (*action)["payload"];
            payload["phase"] = "drafted";
            payload["channel"] = channel;
            payload["chosenChannel"] = channel;
            payload["draftBody"] = "Hi Pat, a friendly reminder that invoice **#88** is now 30 days overdue.";
            if (channel == "voice")
                payload["missingInfo"] = "phone";
            return pendingOk(Json { { "payload", payload } });
        });

    api.on("GET", QStringLiteral("/pending-actions"), [&backend, store](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const bool owner = StandInBackend::leaderFor(caller, request) == QLatin1String(kPendingOwner);
        const QStringList statuses
            = request.queryValue(QStringLiteral("status")).split(u',', Qt::SkipEmptyParts);
        const QString include = request.queryValue(QStringLiteral("actionType"));
        const QString exclude = request.queryValue(QStringLiteral("excludeActionType"));
        // A thread's drafts: only the actions of that thread.
        const std::optional<QString> thread = request.queryValue(QStringLiteral("threadId")).isEmpty()
            ? std::nullopt
            : std::optional<QString>(request.queryValue(QStringLiteral("threadId")));
        Json matching = Json::array();
        for (const Json& item : owner ? store->items : Json::array()) {
            if (!statuses.isEmpty()
                && !statuses.contains(QString::fromStdString(item.value("status", std::string()))))
                continue;
            if (!include.isEmpty() && !pendingTypeIn(item, include))
                continue;
            if (!exclude.isEmpty() && pendingTypeIn(item, exclude))
                continue;
            if (thread && item.value("threadId", std::string()) != thread->toStdString())
                continue;
            matching.push_back(item);
        }
        const int limit = std::max(1, request.queryValue(QStringLiteral("limit")).toInt());
        const int page = std::max(1, request.queryValue(QStringLiteral("page")).toInt());
        const int total = static_cast<int>(matching.size());
        Json items = Json::array();
        for (int i = (page - 1) * limit; i < std::min(total, page * limit); ++i)
            items.push_back(matching[static_cast<std::size_t>(i)]);
        return pendingOk(Json { { "items", items },
            { "pagination",
                Json { { "page", page }, { "limit", limit }, { "total", total },
                    { "totalPages", std::max(1, (total + limit - 1) / limit) } } } });
    });
    for (const bool approving : { true, false }) {
        api.on("POST",
            approving ? QStringLiteral("/pending-actions/bulk-approve")
                      : QStringLiteral("/pending-actions/bulk-reject"),
            [&backend, store, approving](const StandInRequest& request) {
                StandInBackend::Caller caller = backend.authenticate(request);
                if (caller.refusal)
                    return *caller.refusal;
                Json done = Json::array();
                Json skipped = Json::array();
                for (const Json& id : request.json().value("pendingActionIds", Json::array())) {
                    Json* action = StandInBackend::leaderFor(caller, request) == QLatin1String(kPendingOwner)
                            && id.is_string()
                        ? store->find(QString::fromStdString(id.get<std::string>()))
                        : nullptr;
                    if (!action || action->value("status", std::string()) != "PENDING") {
                        skipped.push_back(id);
                        continue;
                    }
                    (*action)["status"] = approving ? "APPROVED" : "REJECTED";
                    done.push_back(id);
                }
                return pendingOk(Json { { approving ? "approvedActionIds" : "rejectedActionIds", done },
                    { "skippedActionIds", skipped }, { "permissionDeniedIds", Json::array() },
                    { "failedActionIds", Json::array() } });
            });
    }
    api.on("PUT", QStringLiteral("/contacts/:id"), [&backend, store](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        Json contact = request.json();
        contact["id"] = request.params.value(QStringLiteral("id")).toStdString();
        // The decision draft that waits for this contact no longer misses it.
        for (Json& item : store->items) {
            Json& payload = item["payload"];
            if (payload.is_object()
                && payload.value("recipient", Json::object()).value("contactId", std::string())
                    == contact["id"]) {
                if (contact.contains("phone"))
                    payload["recipient"]["phone"] = contact["phone"];
                if (contact.contains("email"))
                    payload["recipient"]["email"] = contact["email"];
                payload.erase("missingInfo");
            }
        }
        return pendingOk(contact);
    });
}
