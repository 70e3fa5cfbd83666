// Work items for the owner account: standing rules, input streams, goals,
// strategies, projects, follow-up plans, check-ins, notes, playbooks and
// subjects, each family with the reply envelope its client reads, so that
// a local build shows real rows. Other accounts see empty lists. Changes
// live in memory for the life of the backend.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

const char* const kPlanningOwnerId = "user-owner";

QString planningNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QString planningDaysAgo(int days)
{
    return QDateTime::currentDateTimeUtc().addDays(-days).toString(Qt::ISODateWithMs);
}

// The seeded records, by family; each a list of objects in server order.
struct PlanningStore {
    QHash<QString, Json> families;
    StandInBackend* backend = nullptr; // for the leaders' worlds
    int nextSetupSession = 0;

    Json& list(const QString& family) { return families[family]; }
    Json* find(const QString& family, const QString& id)
    {
        for (Json& item : list(family)) {
            if (item.value("id", std::string()) == id.toStdString())
                return &item;
        }
        return nullptr;
    }
    bool remove(const QString& family, const QString& id)
    {
        Json& items = list(family);
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it->value("id", std::string()) == id.toStdString()) {
                items.erase(it);
                return true;
            }
        }
        return false;
    }
};

Json seedStreams()
{
    return Json::array({
        Json { { "id", "str-1" }, { "name", "Local news" }, { "provider", "news" },
            { "source", "bakery city" }, { "kind", "POLL" }, { "status", "ACTIVE" },
            { "cadenceMinutes", 120 }, { "tags", Json::array() }, { "trackingBehavior", true },
            { "boundDecisions",
                Json::array({ Json { { "id", "dec-2" }, { "summary", "Competitor news" }, { "scope", "News" },
                    { "filtersOut", false } } }) } },
        Json { { "id", "str-2" }, { "name", "" }, { "provider", "instagram" },
            { "source", "@olivias_bakery" }, { "kind", "WEBHOOK" }, { "status", "PAUSED" },
            { "config", { { "webhookMode", "AGGREGATED" }, { "aggregationWindowMinutes", 15 } } },
            { "tags", Json::array({ "social" }) }, { "boundDecisions", Json::array() } },
    });
}

// Accounts split by place for "What you run": tied to one place, to two, to
// none (the whole business), to a removed place, a vendor-sorted one; the
// stream "str-place-refuses" refuses every place change and
// "str-place-odd" answers a change with a list.
void appendPlaceStreams(Json& streams)
{
    const auto add = [&streams](const char* id, const char* provider, const char* label, Json places,
                         const char* status = "ACTIVE") {
        streams.push_back(
            Json { { "id", id }, { "name", label }, { "provider", provider }, { "source", label },
                { "kind", "WEBHOOK" }, { "status", status }, { "nodeLabel", label }, { "displayName", label },
                { "places", std::move(places) }, { "connectionId", std::string("conn-") + id },
                { "tags", Json::array() }, { "boundDecisions", Json::array() } });
    };
    add("str-place-shopify", "shopify", "North shop till", Json::array({ "subject-north" }));
    add("str-place-razorpay", "razorpay", "Payments", Json::array({ "subject-north", "subject-south" }));
    add("str-place-stripe", "stripe", "Online orders", Json::array());
    add("str-place-gone", "zoho", "Old books", Json::array({ "subject-closed" }), "PAUSED");
    streams.back()["schemaTag"] = "zoho_books_event";
    add("str-place-amazon", "amazon_seller_central", "Marketplace", Json::array());
    add("str-place-refuses", "google_ads", "Ads account", Json::array({ "subject-south" }));
    add("str-place-odd", "meta_ads", "Social ads", Json::array({ "subject-farm" }));
}

// Sources of every kind and status, and 110 YouTube channels (more than the
// list's first 100).
void appendGeneratedStreams(Json& streams)
{
    const auto add = [&streams](Json stream) {
        if (!stream.contains("tags"))
            stream["tags"] = Json::array();
        if (!stream.contains("boundDecisions"))
            stream["boundDecisions"] = Json::array();
        streams.push_back(std::move(stream));
    };
    add(Json { { "id", "str-reddit" }, { "name", "Baking subreddit" }, { "provider", "reddit" },
        { "source", "Breadit" }, { "kind", "POLL" }, { "status", "ACTIVE" }, { "cadenceMinutes", 1440 },
        { "lastSampledAt", planningDaysAgo(2).toStdString() }, { "trackingBehavior", true },
        { "boundDecisions", Json::array({ Json { { "id", "gen-4" }, { "summary", "Trend posts" } } }) } });
    add(Json { { "id", "str-failed" }, { "name", "Supplier price feed" }, { "provider", "webhook_generic" },
        { "source", "" }, { "kind", "WEBHOOK" }, { "status", "FAILED" },
        { "lastError", "The sender stopped signing its messages." },
        { "config", { { "webhookMode", "REALTIME" } } }, { "subjectId", "subj-rival" },
        { "subjectName", "Crumb & Co" } });
    add(Json { { "id", "str-clock" }, { "name", "Morning digest" }, { "provider", "news" }, { "source", "" },
        { "kind", "CLOCK" }, { "status", "ACTIVE" },
        { "description", "A short digest of the local news at 7." } });
    add(Json { { "id", "str-push" }, { "name", "Shop camera" }, { "provider", "rtsp_camera" },
        { "source", "front door" }, { "kind", "PUSH" }, { "status", "PAUSED" } });
    add(Json { { "id", "str-manual" }, { "name", "Price list" }, { "provider", "manual_csv" },
        { "source", "" }, { "kind", "MANUAL" }, { "status", "ACTIVE" },
        { "tags", Json::array({ "prices", "suppliers" }) } });
    add(Json { { "id", "str-archived" }, { "name", "Old blog" }, { "provider", "news" },
        { "source", "old blog" }, { "kind", "POLL" }, { "status", "ARCHIVED" }, { "cadenceMinutes", 60 } });
    add(Json { { "id", "str-stuck" }, { "name", "Locked feed" }, { "provider", "twitter" },
        { "source", "@locked" }, { "kind", "POLL" }, { "status", "ACTIVE" }, { "cadenceMinutes", 45 } });
    for (int i = 0; i < 110; ++i) {
        add(Json { { "id", QStringLiteral("yt-%1").arg(i).toStdString() },
            { "name", QStringLiteral("Baking channel %1").arg(i + 1).toStdString() },
            { "provider", "youtube" }, { "source", QStringLiteral("channel-%1").arg(i + 1).toStdString() },
            { "kind", "POLL" }, { "status", i % 9 == 4 ? "PAUSED" : "ACTIVE" },
            { "cadenceMinutes", i % 2 ? 360 : 60 }, { "trackingBehavior", true },
            { "lastSampledAt", i % 3 ? Json(planningDaysAgo(i % 12).toStdString()) : Json(nullptr) } });
    }
}

Json seedStrategies()
{
    return Json::array({
        Json { { "id", "strat-1" }, { "name", "Weekend pre-orders" },
            { "narrative", "Open pre-orders every Thursday and remind regulars on Friday." },
            { "status", "ACTIVE" }, { "goalIds", Json::array({ "goal-1" }) },
            { "subjectIds", Json::array({ "subj-2" }) }, { "playbookIds", Json::array({ "note-2" }) },
            { "expectedTimeToFirstSignalMin", 10080 }, { "reviewCronSchedule", "0 8 * * 1" },
            { "proposedAt", planningDaysAgo(14).toStdString() },
            { "activatedAt", planningDaysAgo(13).toStdString() },
            { "hydrated",
                { { "goals", Json::array({ Json { { "id", "goal-1" }, { "name", "Grow weekly orders" } } }) },
                    { "subjects", Json::array({ Json { { "id", "subj-2" }, { "name", "Crumb & Co" } } }) },
                    { "playbooks",
                        Json::array({ Json { { "id", "note-2" }, { "name", "Brand voice" } } }) } } } },
        Json { { "id", "strat-2" }, { "name", "Answer every review" }, { "narrative", "" },
            { "status", "PENDING" }, { "goalIds", Json::array({ "goal-2" }) } },
    });
}

// 28 more strategies for the owner: every status, spread over the goals,
// one superseded by a later one, some reviewed, and three setup drafts
// left behind by sessions that were never finished (the page hides them).
void appendGeneratedStrategies(Json& strategies)
{
    static const char* const statuses[] = { "ACTIVE", "PENDING", "PAUSED", "ACHIEVED", "ABANDONED" };
    for (int i = 0; i < 25; ++i) {
        const std::string goalId = i % 3 == 0 ? "goal-1" : "gen-goal-" + std::to_string(i % 28 + 1);
        Json strategy { { "id", "gen-strat-" + std::to_string(i + 1) },
            { "name", "Play " + std::to_string(i + 1) + ": " + (i % 2 ? "word of mouth" : "local ads") },
            { "narrative", "Try it for a month, then look at what moved." }, { "status", statuses[i % 5] },
            { "goalIds", Json::array({ goalId }) }, { "subjectIds", Json::array() },
            { "playbookIds", Json::array() }, { "proposedAt", planningDaysAgo(30 - i).toStdString() } };
        if (i % 5 != 1)
            strategy["activatedAt"] = planningDaysAgo(29 - i).toStdString();
        if (i % 4 == 0) {
            strategy["reviewCronSchedule"] = "0 8 * * 1";
            strategy["lastReviewedAt"] = planningDaysAgo(i % 7).toStdString();
        }
        strategies.push_back(strategy);
    }
    strategies.push_back(Json { { "id", "strat-old" }, { "name", "Weekend pre-orders, first try" },
        { "narrative", "Pre-orders by phone only." }, { "status", "SUPERSEDED" },
        { "goalIds", Json::array({ "goal-1" }) }, { "proposedAt", planningDaysAgo(40).toStdString() } });
    for (int i = 0; i < 3; ++i)
        strategies.push_back(Json { { "id", "setup-draft-" + std::to_string(i + 1) },
            { "name", "(draft — Setup Session)" }, { "narrative", "" }, { "status", "PENDING" },
            { "goalIds", Json::array({ "goal-2" }) }, { "proposedAt", planningDaysAgo(i).toStdString() } });
}

Json seedProjects()
{
    return Json::array({
        Json { { "id", "proj-1" }, { "name", "Spring menu launch" }, { "status", "active" },
            { "brief", "New seasonal pastries, tasting day and announcement." },
            { "targetDate", "2027-03-21" },
            { "memberCounts",
                { { "note", 2 }, { "routine", 1 }, { "sequence", 1 }, { "subject", 0 }, { "task", 3 } } },
            { "hasManuscript", false } },
        Json { { "id", "proj-2" }, { "name", "Catering brochure" }, { "status", "done" },
            { "hasManuscript", true }, { "manuscriptFileUploadId", "file-77" } },
    });
}

Json seedSequences()
{
    return Json::array({
        Json { { "id", "seq-1" }, { "name", "Wholesale follow-up" }, { "status", "ACTIVE" },
            { "description", "Nudges cafés that asked for a wholesale price list." },
            { "steps",
                Json::array(
                    { Json { { "order", 1 }, { "offsetMinutes", 0 }, { "brief", "Send the price list" } },
                        Json { { "order", 2 }, { "offsetMinutes", 4320 },
                            { "brief", "Ask whether they have questions" } },
                        Json { { "order", 3 }, { "offsetMinutes", 10080 },
                            { "brief", "Offer a tasting box" } } }) },
            { "stopOnReply", true }, { "_count", { { "enrollments", 2 } } },
            { "laneCounts",
                { { "running", 1 }, { "waitingOnYou", 1 }, { "stalled", 0 }, { "paused", 0 },
                    { "replied", 0 }, { "completed", 0 }, { "stopped", 0 } } } },
    });
}

Json seedEnrollments()
{
    return Json::array({
        Json { { "id", "enr-1" }, { "status", "ACTIVE" }, { "currentStep", 1 },
            { "contact", { { "name", "Corner Café" }, { "email", "hello@corner.example" } } },
            { "nextFireAt",
                QDateTime::currentDateTimeUtc().addDays(2).toString(Qt::ISODateWithMs).toStdString() },
            { "stepHistory",
                Json::array(
                    { Json { { "order", 1 }, { "event", "sent" }, { "at", planningDaysAgo(1).toStdString() },
                        { "subject", "Our wholesale prices" } } }) } },
        Json { { "id", "enr-2" }, { "status", "WAITING" }, { "currentStep", 0 }, { "waitingOn", "operator" },
            { "contact", { { "name", "" }, { "email", "orders@beanery.example" } } },
            { "currentDraft",
                { { "stepOrder", 1 }, { "subject", "Our wholesale prices" }, { "body", "Hello!" } } } },
    });
}

// A second plan: five steps, capped at four, with nine people across every
// lane (two running, one waiting on you, one stalled, one waiting for a
// reply, one paused, one replied, one completed, one stopped). Its people
// are kept apart from the first plan's.
Json seedInvitationPlan()
{
    Json steps = Json::array();
    static const char* const briefs[] = { "Send the invitation", "Share the menu",
        "Remind them a week before", "Confirm numbers", "Thank them for coming" };
    for (int i = 0; i < 5; ++i)
        steps.push_back(Json { { "order", i + 1 }, { "offsetMinutes", i * 4320 }, { "brief", briefs[i] } });
    return Json { { "id", "seq-2" }, { "name", "Tasting evening invitations" }, { "status", "ACTIVE" },
        { "description", "Invites the catering customers to the spring tasting." }, { "steps", steps },
        { "maxSteps", 4 }, { "stopOnReply", false }, { "_count", { { "enrollments", 9 } } },
        { "laneCounts",
            { { "running", 2 }, { "waitingOnYou", 1 }, { "stalled", 1 }, { "paused", 1 }, { "replied", 1 },
                { "completed", 1 }, { "stopped", 1 } } } };
}

Json seedInvitationPeople()
{
    const auto person = [](const char* id, const char* name, const char* status, int step) {
        return Json { { "id", id }, { "status", status }, { "currentStep", step },
            { "contact",
                { { "name", name },
                    { "email", QString::fromLatin1(id).mid(4).toStdString() + "@guests.example" } } },
            { "stepHistory",
                step > 0 ? Json::array({ Json { { "order", 1 }, { "event", "sent" },
                    { "at", planningDaysAgo(6).toStdString() }, { "subject", "You're invited" } } })
                         : Json::array() } };
    };
    Json running = person("inv-ada", "Ada Brook", "ACTIVE", 1);
    running["nextFireAt"]
        = QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODateWithMs).toStdString();
    Json waiting = person("inv-ben", "Ben Hale", "WAITING", 1);
    waiting["waitingOn"] = "operator";
    waiting["currentDraft"] = { { "stepOrder", 2 }, { "subject", "The tasting menu" }, { "body", "Hello!" } };
    Json stalled = person("inv-cleo", "Cleo Marsh", "WAITING", 1);
    stalled["waitingOn"] = "operator";
    stalled["stalledAt"] = planningDaysAgo(2).toStdString();
    Json reply = person("inv-dev", "Dev Patel", "WAITING", 2);
    reply["waitingOn"] = "reply";
    return Json::array({ running, person("inv-eve", "Eve Lund", "ACTIVE", 2), waiting, stalled, reply,
        person("inv-finn", "Finn Oakes", "PAUSED", 1), person("inv-gia", "Gia Romano", "REPLIED", 2),
        person("inv-hal", "Hal Weir", "COMPLETED", 4), person("inv-ivy", "", "STOPPED", 1) });
}

// The people of a plan: the first plan's under "enrollments", any other's
// under "enrollments:<id>".
QString enrollmentFamily(const QString& planId)
{
    return planId == QLatin1String("seq-1") ? QStringLiteral("enrollments")
                                            : QStringLiteral("enrollments:") + planId;
}

Json seedRoutines()
{
    return Json::array({
        Json { { "id", "rt-1" }, { "name", "Morning briefing" }, { "status", "SCHEDULED" },
            { "cronExpression", "0 8 * * *" }, { "lastFiredAt", planningDaysAgo(0).toStdString() } },
        Json {
            { "id", "rt-2" }, { "name", "Stock check" }, { "status", "PAUSED" }, { "intervalMinutes", 240 } },
    });
}

Json seedNotes()
{
    const std::string created = planningDaysAgo(3).toStdString();
    return Json::array({
        Json { { "id", "note-1" }, { "title", "Supplier contacts" }, { "content", "Flour: Miller & Sons." },
            { "ownerId", kPlanningOwnerId }, { "userId", kPlanningOwnerId },
            { "tags", Json::array({ "suppliers" }) }, { "isPrivate", false }, { "createdAt", created },
            { "updatedAt", created }, { "playbookTags", Json::array() } },
        Json { { "id", "note-2" }, { "title", "Brand voice" },
            { "content",
                "# Brand voice\nWarm and short.\n## Greetings\nSay hello by name.\n## Sign-off\nThanks!" },
            { "ownerId", kPlanningOwnerId }, { "userId", kPlanningOwnerId },
            { "tags", Json::array({ "playbook:brand-voice" }) }, { "isPrivate", false },
            { "createdAt", created }, { "updatedAt", created },
            { "playbookTags", Json::array({ "retail", "instagram" }) }, { "isPlaybook", true } },
    });
}

// Sixty more notes for the notes page's paging and search, and one note
// without a title.
void appendGeneratedNotes(Json& notes)
{
    static const char* const topics[] = { "Egg yield in Shed 3", "Rally in Coimbatore", "Supplier call",
        "Staff rota", "Weekend market", "Union meeting" };
    for (int i = 0; i < 60; ++i) {
        const std::string when = planningDaysAgo(i % 20).toStdString();
        const std::string title = std::string(topics[i % 6]) + " #" + std::to_string(i + 1);
        Json tags = Json::array();
        if (i % 3 == 0)
            tags.push_back("farm");
        if (i % 4 == 0)
            tags.push_back("follow-up");
        if (i % 10 == 0) {
            tags.push_back("people");
            tags.push_back("events");
        }
        notes.push_back(Json { { "id", "note-g" + std::to_string(i + 1) }, { "title", title },
            { "content",
                "Written on day " + std::to_string(i % 20) + ". " + topics[(i + 1) % 6]
                    + " comes up again." },
            { "ownerId", kPlanningOwnerId }, { "userId", kPlanningOwnerId }, { "tags", tags },
            { "isPrivate", i % 7 == 0 }, { "createdAt", when }, { "updatedAt", when },
            { "playbookTags", Json::array() } });
    }
    const std::string created = planningDaysAgo(1).toStdString();
    notes.push_back(Json { { "id", "note-untitled" }, { "title", "" },
        { "content", "Jorrin said his union has 800 members." }, { "ownerId", kPlanningOwnerId },
        { "userId", kPlanningOwnerId }, { "tags", Json::array() }, { "isPrivate", false },
        { "createdAt", created }, { "updatedAt", created }, { "playbookTags", Json::array() } });
}

// What the assistant remembers: all four sections, filtered by "search".
Json memoryInventory(const QString& search)
{
    const std::string now = planningDaysAgo(0).toStdString();
    const std::string before = planningDaysAgo(9).toStdString();
    const auto item = [&](const char* id, const char* title, const char* content, bool history) {
        return Json { { "id", id }, { "title", title }, { "content", content }, { "updatedAt", now },
            { "hasHistory", history }, { "validFrom", history ? Json(before) : Json() } };
    };
    const auto section = [&search](Json items) {
        Json kept = Json::array();
        for (const Json& entry : items) {
            const QString text = QString::fromStdString(
                entry.value("title", std::string()) + " " + entry.value("content", std::string()));
            if (search.isEmpty() || text.contains(search, Qt::CaseInsensitive))
                kept.push_back(entry);
        }
        return Json { { "items", kept }, { "total", kept.size() } };
    };
    return Json { { "pendingReview",
                      section(Json::array({ item("cap-memory-1", "Shed 3 feed",
                          "Switch Shed 3 to the new feed on Monday.", false) })) },
        { "playbook",
            section(Json::array({ item("rule-1", "Weekly egg report",
                                      "Send the egg count every Friday,\n\n  before noon.", true),
                item("rule-2", "Tone with suppliers", "Polite, short, always confirm prices in writing.",
                    false) })) },
        { "topicBriefs",
            section(
                Json::array({ item("brief-topic-1", "Feed prices", "Maize is up 4% this week.", false) })) },
        { "dailyBriefs",
            section(Json::array({ item(
                "brief-day-1", "Tuesday", "Egg yield steady; one complaint about delivery.", false) })) } };
}

Json seedSubjects()
{
    return Json::array({
        Json { { "id", "subj-self" }, { "name", "Olivia's Bakery" }, { "category", "SELF" },
            { "aliases", Json::array({ "the bakery" }) } },
        Json { { "id", "subj-2" }, { "name", "Crumb & Co" }, { "category", "ORGANIZATION" },
            { "aliases", Json::array() } },
        Json { { "id", "subj-person" }, { "name", "Maya Chen" }, { "category", "PERSON" },
            { "aliases", Json::array({ "Maya", "M. Chen", "the food critic at the Evening Post" }) },
            { "canonicalId", "wiki:Q-maya-chen" },
            { "metadata", { { "role", "Food critic" }, { "city", "Leeds" } } } },
        Json { { "id", "subj-phenomenon" }, { "name", "Flour shortage" }, { "category", "PHENOMENON" },
            { "aliases",
                Json::array({ "wheat supply crunch", "the 2026 flour squeeze", "rising grain prices",
                    "bread flour rationing at wholesalers" }) } },
        Json { { "id", "subj-event" }, { "name", "Leeds Food Festival" }, { "category", "EVENT" },
            { "aliases", Json::array() },
            { "metadata", { { "when", "June" }, { "blank", " " }, { "none", nullptr } } } },
        Json { { "id", "subj-region" }, { "name", "Kirkgate" }, { "category", "REGION" },
            { "aliases", Json::array() } },
        Json { { "id", "subj-topic" }, { "name", "sourdough" }, { "category", "TOPIC" },
            { "aliases", Json::array() } },
        Json { { "id", "subj-outlet" }, { "name", "Evening Post" }, { "category", "media_outlet" },
            { "aliases", Json::array({ "the Post" }) } },
        Json { { "id", "subj-workflow" }, { "name", "Wholesale orders" }, { "category", "WORKFLOW" },
            { "aliases", Json::array() } },
        Json { { "id", "subj-cohort" }, { "name", "Weekend regulars" }, { "category", "COHORT" },
            { "aliases", Json::array() } },
        Json { { "id", "subj-area" }, { "name", "Catering" }, { "category", "AREA" },
            { "aliases", Json::array() } },
        Json { { "id", "subj-other" }, { "name", "" }, { "category", "SOMETHING_NEW" },
            { "aliases", Json::array() } },
    });
}

// Playbooks for the playbooks pages: over a hundred across the six buckets
// (lines of work and general), some temporary with a validity window, one
// imported from the library (the playbook flag without a "playbook:" tag).
void appendGeneratedPlaybooks(Json& notes)
{
    static const char* const lines[] = { "growth", "restaurant", "retail", "poultry", "politics", "" };
    static const char* const platforms[] = { "x", "instagram", "", "linkedin" };
    // What each playbook is for; with its line, every title is its own.
    static const char* const situations[] = { "Answering a complaint", "Thanking a first-time customer",
        "Replying to a review", "Chasing a late payment", "Announcing a new opening",
        "Handling a price question", "Welcoming a returning customer", "Following up a quote",
        "Saying sorry for a delay", "Inviting people to an event", "Answering a press question",
        "Replying to a comment", "Asking for a referral", "Declining a request politely", "Sharing good news",
        "Handling a refund", "Confirming a booking", "Checking in after a visit" };
    static const char* const lineNames[]
        = { "growth", "restaurants", "shops", "poultry farms", "campaigns", "every business" };
    for (int i = 0; i < 108; ++i) {
        const std::string when = planningDaysAgo(i % 40).toStdString();
        const char* line = lines[i % 6];
        Json tags = Json::array({ "playbook:business" });
        Json playbookTags = Json::array();
        if (*line)
            playbookTags.push_back(line);
        if (*platforms[i % 4])
            playbookTags.push_back(platforms[i % 4]);
        Json note { { "id", "pb-" + std::to_string(i + 1) },
            { "title", std::string(situations[i / 6]) + " · " + lineNames[i % 6] },
            { "content",
                "Keep replies short and warm.\n## When to act\nWithin the hour.\n## What to avoid\nDiscounts "
                "without asking." },
            { "ownerId", kPlanningOwnerId }, { "userId", kPlanningOwnerId }, { "isPrivate", false },
            { "createdAt", when }, { "updatedAt", when }, { "isPlaybook", true } };
        if (i % 9 == 0) {
            tags.push_back("playbook:temporary");
            note["metadata"] = Json { { "validity",
                { { "from", planningDaysAgo(5).toStdString() },
                    { "until", planningDaysAgo(-25).toStdString() } } } };
        }
        if (i % 13 == 0)
            note["subjectId"] = "subj-rival";
        note["tags"] = tags;
        note["playbookTags"] = playbookTags;
        notes.push_back(note);
    }
    const std::string when = planningDaysAgo(2).toStdString();
    notes.push_back(Json { { "id", "pb-imported" }, { "title", "Retail basics" },
        { "content", "# Retail basics\n## Opening hours\nPost them.\n## Returns\nBe generous." },
        { "ownerId", kPlanningOwnerId }, { "userId", kPlanningOwnerId }, { "isPrivate", false },
        { "createdAt", when }, { "updatedAt", when }, { "isPlaybook", true },
        { "tags", Json::array({ "retail" }) }, { "playbookTags", Json::array({ "retail" }) } });
}

Json libraryItems(const QString& family)
{
    if (family == QLatin1String("routines"))
        return Json::array({ Json { { "tag", "weekly-review" }, { "title", "Weekly review" },
            { "summary", "A Monday look at last week." }, { "category", "planning" },
            { "cadenceLabel", "Monday mornings" }, { "imported", false } } });
    if (family == QLatin1String("sequences"))
        return Json::array({ Json { { "tag", "quote-chaser" }, { "title", "Quote chaser" },
                                 { "summary", "Three nudges after a quote." }, { "category", "sales" },
                                 { "stepCount", 3 }, { "imported", false } },
            Json { { "tag", "event-invites" }, { "title", "Event invitations" },
                { "summary", "An invitation, a reminder and a thank-you." }, { "category", "events" },
                { "stepCount", 3 }, { "imported", true } } });
    if (family == QLatin1String("notes"))
        return Json::array({ Json { { "tag", "retail-basics" }, { "title", "Retail basics" },
                                 { "summary", "Opening hours, returns and greetings." },
                                 { "vertical", "retail" }, { "imported", true }, { "chapterCount", 3 } },
            Json { { "tag", "restaurant-footfall" }, { "title", "Restaurant footfall" },
                { "summary", "Busy and quiet hours." }, { "vertical", "restaurant" }, { "imported", false },
                { "chapterCount", 3 } },
            Json { { "tag", "open-house" }, { "title", "Open house weekends" },
                { "summary", "Showings that sell." }, { "vertical", "real_estate" }, { "imported", false },
                { "chapterCount", 2 } },
            Json { { "tag", "flock-health" }, { "title", "Flock health checks" },
                { "summary", "Daily rounds." }, { "vertical", "poultry" }, { "imported", false },
                { "chapterCount", 3 } },
            Json { { "tag", "town-hall" }, { "title", "Town hall follow-up" },
                { "summary", "After the meeting." }, { "vertical", "politics" }, { "imported", false },
                { "chapterCount", 2 } },
            Json { { "tag", "inbox-zero" }, { "title", "Inbox habits" }, { "summary", "Answer once." },
                { "vertical", "" }, { "imported", false }, { "chapterCount", 2 } } });
    return Json::array({ Json { { "tag", "more-reviews" }, { "title", "More five-star reviews" },
        { "summary", "Ask happy customers for a review." }, { "category", "reputation" },
        { "metricLabel", "Reviews a month" }, { "targetHint", "20 a month" },
        { "intent", "Help me get more five-star reviews" } } });
}

// A signed-in caller and the leader whose workspace its request reaches
// (StandInBackend::leaderFor(), the one way every route picks it): a
// member acting for a leader is answered from that leader's records.
struct PlanningCaller : StandInBackend::Caller {
    QString leader;
};

// What the caller's workspace lists of `family`. The goals are the
// caller's world's (those it was seeded with, then the ones picked in
// onboarding); the owner's other records are this store's.
Json itemsFor(const PlanningCaller& caller, PlanningStore& store, const QString& family)
{
    if (family == QLatin1String("goals")) {
        Json items = Json::array();
        if (store.backend) {
            for (const Json& goal : store.backend->worldOf(caller.leader).goals)
                items.push_back(goal);
        }
        return items;
    }
    return caller.leader == QLatin1String(kPlanningOwnerId) ? store.list(family) : Json::array();
}

Json pageOf(const Json& items, int page, int limit)
{
    Json slice = Json::array();
    const int total = int(items.size());
    for (int i = (page - 1) * limit; i >= 0 && i < total && i < page * limit; ++i)
        slice.push_back(items[std::size_t(i)]);
    const int pages = limit > 0 ? (total + limit - 1) / limit : 0;
    return Json { { "items", slice },
        { "pagination",
            { { "page", page }, { "limit", limit }, { "total", total }, { "totalPages", pages },
                { "hasMore", page < pages } } } };
}

int queryInt(const StandInRequest& request, const char* key, int fallback)
{
    bool ok = false;
    const int value = request.queryValue(QString::fromLatin1(key)).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

StandInReply success(const Json& data)
{
    return StandInReply::json(200, Json { { "status", "success" }, { "data", data } });
}

StandInReply notFound()
{
    return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
}

using PlanningHandler = std::function<StandInReply(PlanningCaller&, const StandInRequest&)>;

} // namespace

void registerPlanningRoutes(StandInBackend& backend)
{
    auto store = std::make_shared<PlanningStore>();
    store->backend = &backend;
    store->list(QStringLiteral("streams")) = seedStreams();
    appendGeneratedStreams(store->list(QStringLiteral("streams")));
    appendPlaceStreams(store->list(QStringLiteral("streams")));
    // The menu's badges: what the goals and rules lists hold.
    backend.addMenuCounter([store, &backend](const QString& leader, Json& counts) {
        const StandInWorld& world = backend.worldOf(leader);
        const std::size_t picked = world.goals.size();
        if (picked > 0 || leader == QLatin1String(kPlanningOwnerId))
            counts["goals"] = picked;
        if (!world.rules.empty())
            counts["decisions"] = world.rules.size();
    });
    store->list(QStringLiteral("strategies")) = seedStrategies();
    appendGeneratedStrategies(store->list(QStringLiteral("strategies")));
    store->list(QStringLiteral("projects")) = seedProjects();
    store->list(QStringLiteral("sequences")) = seedSequences();
    store->list(QStringLiteral("enrollments")) = seedEnrollments();
    store->list(QStringLiteral("sequences")).push_back(seedInvitationPlan());
    store->list(enrollmentFamily(QStringLiteral("seq-2"))) = seedInvitationPeople();
    store->list(QStringLiteral("routines")) = seedRoutines();
    store->list(QStringLiteral("notes")) = seedNotes();
    appendGeneratedNotes(store->list(QStringLiteral("notes")));
    appendGeneratedPlaybooks(store->list(QStringLiteral("notes")));
    store->list(QStringLiteral("subjects")) = seedSubjects();

    StandInRouter& api = backend.router(StandInBackend::Host::api);
    const auto on
        = [&api, &backend](const QByteArray& method, const QString& pattern, PlanningHandler handler) {
              api.on(method, pattern, [&backend, handler](const StandInRequest& request) {
                  PlanningCaller caller { backend.authenticate(request), QString() };
                  if (caller.refusal)
                      return *caller.refusal;
                  caller.leader = StandInBackend::leaderFor(caller, request);
                  return handler(caller, request);
              });
          };
    // The goals are the caller's world's; the other families the owner's
    // alone.
    const auto owned
        = [store, &backend](const PlanningCaller& caller, const QString& family, const QString& id) -> Json* {
        if (family == QLatin1String("goals"))
            return backend.worldOf(caller.leader).goal(id.toStdString());
        return caller.leader == QLatin1String(kPlanningOwnerId) ? store->find(family, id) : nullptr;
    };

    // Standing rules: "success" envelope, paged; each leader's are its
    // world's.
    const auto ruleOf = [&backend](const PlanningCaller& caller, const StandInRequest& request) -> Json* {
        return backend.worldOf(caller.leader).rule(request.params.value(QStringLiteral("id")).toStdString());
    };
    on("GET", QStringLiteral("/decisions"), [&backend](auto& caller, const StandInRequest& request) {
        Json items = Json::array();
        const QString status = request.queryValue(QStringLiteral("status"));
        for (const Json& item : backend.worldOf(caller.leader).rules) {
            if (status.isEmpty() || item.value("status", std::string()) == status.toStdString())
                items.push_back(item);
        }
        return success(pageOf(items, queryInt(request, "page", 1), queryInt(request, "limit", 20)));
    });
    on("GET", QStringLiteral("/decisions/:id/executions"),
        [ruleOf](auto& caller, const StandInRequest& request) {
            const Json* rule = ruleOf(caller, request);
            if (!rule)
                return notFound();
            // What the rule did: a rule that never fired did nothing yet.
            Json items = Json::array();
            if (rule->value("triggerCount", 0) > 0)
                items = Json::array({ Json { { "id", rule->value("id", std::string()) + "-ex-1" },
                                          { "type", "DRAFT" }, { "summary", "Drafted a reply" },
                                          { "status", "approved" },
                                          { "createdAt", planningDaysAgo(1).toStdString() } },
                    Json { { "id", rule->value("id", std::string()) + "-ex-2" }, { "type", "CONVERSATION" },
                        { "summary", "" }, { "status", "" }, { "createdAt", planningNow().toStdString() } },
                    Json { { "id", rule->value("id", std::string()) + "-ex-3" }, { "type", "CONVERSATION" },
                        { "summary", "Told you about it" }, { "status", "sent" },
                        { "createdAt", planningDaysAgo(9).toStdString() } } });
            return success(Json { { "items", items } });
        });
    on("GET", QStringLiteral("/decisions/:id"), [ruleOf](auto& caller, const StandInRequest& request) {
        const Json* rule = ruleOf(caller, request);
        return rule ? success(*rule) : notFound();
    });
    on("PUT", QStringLiteral("/decisions/:id"), [ruleOf](auto& caller, const StandInRequest& request) {
        Json* rule = ruleOf(caller, request);
        if (!rule)
            return notFound();
        const Json changes = request.json();
        // A condition with the word "refuse" in it is refused, to show a failed save.
        if (QString::fromStdString(changes.value("condition", std::string()))
                .contains(u"refuse", Qt::CaseInsensitive))
            return StandInReply::json(
                422, Json { { "status", "error" }, { "message", "This rule can't be saved." } });
        for (const auto& [key, value] : changes.items()) {
            if (key != "id" && key != "userId")
                (*rule)[key] = value;
        }
        (*rule)["updatedAt"] = planningNow().toStdString();
        return success(*rule);
    });
    on("DELETE", QStringLiteral("/decisions/:id"), [&backend](auto& caller, const StandInRequest& request) {
        Json& rules = backend.worldOf(caller.leader).rules;
        const std::string id = request.params.value(QStringLiteral("id")).toStdString();
        for (auto it = rules.begin(); it != rules.end(); ++it) {
            if (it->value("id", std::string()) == id) {
                rules.erase(it);
                return StandInReply::json(200, Json { { "status", "success" } });
            }
        }
        return notFound();
    });

    // Input streams: "ok" envelope.
    on("GET", QStringLiteral("/bios/input-streams"), [store](auto& caller, const StandInRequest& request) {
        const QString provider = request.queryValue(QStringLiteral("provider"));
        const QStringList statuses
            = request.queryValue(QStringLiteral("status")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The streams of a connection this store holds none of (a custom
        // system's) are answered by the connector setup routes.
        const std::string connectionId = request.queryValue(QStringLiteral("connectionId")).toStdString();
        const Json held = itemsFor(caller, *store, QStringLiteral("streams"));
        if (!connectionId.empty()
            && std::none_of(held.begin(), held.end(), [&connectionId](const Json& item) {
                   return item.value("connectionId", std::string()) == connectionId;
               }))
            return StandInReply::passOn();
        Json items = Json::array();
        for (const Json& item : held) {
            if (!provider.isEmpty() && item.value("provider", std::string()) != provider.toStdString())
                continue;
            if (!statuses.isEmpty()
                && !statuses.contains(QString::fromStdString(item.value("status", std::string()))))
                continue;
            items.push_back(item);
        }
        // The first `limit` of them (100 by default), with the whole count.
        const int limit = queryInt(request, "limit", 100);
        Json page = Json::array();
        for (std::size_t i = 0; i < items.size() && i < std::size_t(limit); ++i)
            page.push_back(items[i]);
        return StandInReply::json(
            200, Json { { "status", "ok" }, { "data", { { "items", page }, { "total", items.size() } } } });
    });
    on("PATCH", QStringLiteral("/bios/input-streams/:id"),
        [owned](auto& caller, const StandInRequest& request) {
            Json* stream
                = owned(caller, QStringLiteral("streams"), request.params.value(QStringLiteral("id")));
            // A stream this store does not hold may be a connection's (the
            // connections routes answer those, or the router's 404 does).
            if (!stream)
                return StandInReply::passOn();
            const QString streamId = request.params.value(QStringLiteral("id"));
            if (streamId == u"str-place-odd")
                return StandInReply::json(200, Json::array({ "saved" }));
            if (streamId == u"str-place-refuses" && request.json().contains("placeSubjectIds"))
                return StandInReply::json(400,
                    Json { { "status", "error" }, { "message", "placeSubjectIds: keyword not allowed" } });
            // One stream refuses every change, to show a failed pause or re-time.
            if (request.params.value(QStringLiteral("id")) == u"str-stuck")
                return StandInReply::json(
                    500, Json { { "status", "error" }, { "message", "Stream is locked." } });
            const Json changes = request.json();
            for (const auto& [key, value] : changes.items())
                (*stream)[key] = value;
            if (changes.contains("placeSubjectIds"))
                (*stream)["places"] = changes["placeSubjectIds"];
            return StandInReply::json(200, Json { { "status", "ok" }, { "data", *stream } });
        });

    // Goals: "data" with items, pagination and status counts.
    on("GET", QStringLiteral("/goals/library"), [](auto&, const StandInRequest&) {
        return success(Json { { "items", libraryItems(QStringLiteral("goals")) } });
    });
    on("GET", QStringLiteral("/goals"), [store](auto& caller, const StandInRequest& request) {
        const Json all = itemsFor(caller, *store, QStringLiteral("goals"));
        // "?status=" keeps the goals of that status; the counts cover them all.
        const std::string wanted = request.queryValue(QStringLiteral("status")).toLower().toStdString();
        Json items = Json::array();
        for (const Json& goal : all) {
            if (wanted.empty() || goal.value("status", std::string()) == wanted)
                items.push_back(goal);
        }
        Json page = pageOf(items, queryInt(request, "page", 1), queryInt(request, "limit", 50));
        Json counts { { "pending", 0 }, { "active", 0 }, { "onPace", 0 }, { "offPace", 0 },
            { "achieved", 0 } };
        for (const Json& goal : all) {
            const std::string status = goal.value("status", std::string("pending"));
            const std::string key = status == "on_pace" ? "onPace"
                : status == "off_pace"                  ? "offPace"
                                                        : status;
            if (counts.contains(key))
                counts[key] = counts[key].get<int>() + 1;
        }
        page["statusCounts"] = counts;
        return success(page);
    });
    on("GET", QStringLiteral("/goals/:id"), [owned, store](auto& caller, const StandInRequest& request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (const Json* goal = owned(caller, QStringLiteral("goals"), id))
            return success(*goal);
        // The goals another account lists (the planner's) open as well.
        for (const Json& goal : itemsFor(caller, *store, QStringLiteral("goals"))) {
            if (goal.value("id", std::string()) == id.toStdString())
                return success(goal);
        }
        return notFound();
    });

    // Strategies: paged "data"; transitions answer the moved strategy.
    on("GET", QStringLiteral("/strategies"), [store](auto& caller, const StandInRequest& request) {
        // "?status=" and "?goalId=" narrow the list before it is paged.
        const std::string status = request.queryValue(QStringLiteral("status")).toUpper().toStdString();
        const std::string goalId = request.queryValue(QStringLiteral("goalId")).toStdString();
        Json items = Json::array();
        for (const Json& strategy : itemsFor(caller, *store, QStringLiteral("strategies"))) {
            if (!status.empty() && strategy.value("status", std::string()) != status)
                continue;
            if (!goalId.empty()) {
                const Json* goals = json::find(strategy, "goalIds");
                if (!goals || !goals->is_array()
                    || std::find(goals->begin(), goals->end(), Json(goalId)) == goals->end())
                    continue;
            }
            items.push_back(strategy);
        }
        return success(pageOf(items, queryInt(request, "page", 1), queryInt(request, "limit", 20)));
    });
    on("GET", QStringLiteral("/strategies/:id"), [owned](auto& caller, const StandInRequest& request) {
        const Json* strategy
            = owned(caller, QStringLiteral("strategies"), request.params.value(QStringLiteral("id")));
        return strategy ? success(*strategy) : notFound();
    });
    on("POST", QStringLiteral("/strategies/:id/:action"),
        [owned](auto& caller, const StandInRequest& request) {
            Json* strategy
                = owned(caller, QStringLiteral("strategies"), request.params.value(QStringLiteral("id")));
            if (!strategy)
                return StandInReply::passOn(); // an onboarding walk's draft, or nothing (404)
            static const QHash<QString, const char*> moves { { QStringLiteral("activate"), "ACTIVE" },
                { QStringLiteral("pause"), "PAUSED" }, { QStringLiteral("resume"), "ACTIVE" },
                { QStringLiteral("abandon"), "ABANDONED" }, { QStringLiteral("mark-achieved"), "ACHIEVED" } };
            const char* status = moves.value(request.params.value(QStringLiteral("action")), nullptr);
            if (!status)
                return notFound();
            (*strategy)["status"] = status;
            return success(*strategy);
        });

    // A setup session (Strategize on a goal): the conversation it opens in.
    // Like the server, each one leaves a setup draft among the strategies
    // until the session is finished.
    on("POST", QStringLiteral("/setup/sessions"),
        [store, &backend](auto& caller, const StandInRequest& request) {
            const Json body = request.json();
            if (!body.is_object() || body.value("kind", std::string()).empty())
                return StandInReply::error(
                    400, QStringLiteral("bad_request"), QStringLiteral("kind is required"));
            const std::string conversationId = "setup-" + std::to_string(++store->nextSetupSession);
            backend.openConversation(caller.account->id, request, json::toQString(conversationId),
                QStringLiteral("Setup Session"));
            if (caller.leader == QLatin1String(kPlanningOwnerId)) {
                Json draft { { "id", "draft-" + conversationId }, { "name", "(draft — Setup Session)" },
                    { "narrative", "" }, { "status", "PENDING" }, { "goalIds", Json::array() },
                    { "proposedAt", planningNow().toStdString() } };
                const Json* context = json::find(body, "context");
                if (context && context->is_object() && context->contains("goalId"))
                    draft["goalIds"].push_back((*context)["goalId"]);
                store->list(QStringLiteral("strategies")).push_back(draft);
            }
            return StandInReply::json(200, Json { { "data", { { "conversationId", conversationId } } } });
        });

    // Projects: "data" lists and objects.
    on("GET", QStringLiteral("/projects"), [store](auto& caller, const StandInRequest&) {
        return StandInReply::json(
            200, Json { { "data", itemsFor(caller, *store, QStringLiteral("projects")) } });
    });
    on("GET", QStringLiteral("/projects/:id/members"), [owned](auto& caller, const StandInRequest& request) {
        if (!owned(caller, QStringLiteral("projects"), request.params.value(QStringLiteral("id"))))
            return notFound();
        return StandInReply::json(200,
            Json { { "data",
                { { "items",
                    Json::array({ Json { { "id", "m-1" }, { "memberKind", "note" },
                                      { "memberName", "Tasting day plan" }, { "role", "plan" } },
                        Json { { "id", "m-2" }, { "memberKind", "task" },
                            { "memberName", "Order new boxes" } } }) } } } });
    });
    on("GET", QStringLiteral("/projects/:id/context"), [owned](auto& caller, const StandInRequest& request) {
        // Another area's project (a manuscript's), or nothing (404).
        if (!owned(caller, QStringLiteral("projects"), request.params.value(QStringLiteral("id"))))
            return StandInReply::passOn();
        return StandInReply::json(200,
            // Each project's own context: the brochure's is its platters.
            request.params.value(QStringLiteral("id")) == u"proj-2"
                ? Json { { "data",
                    { { "summary", "A brochure of the catering platters, for offices and parties." },
                        { "files",
                            Json::array(
                                { Json { { "id", "f-2" }, { "name", "platter-photos.zip" } } }) } } } }
                : Json { { "data",
                    { { "summary", "Seasonal menu with four new pastries." },
                        { "files",
                            Json::array({ Json { { "id", "f-1" }, { "name", "menu-draft.docx" } } }) } } } });
    });
    on("GET", QStringLiteral("/projects/:id"), [owned](auto& caller, const StandInRequest& request) {
        const Json* project
            = owned(caller, QStringLiteral("projects"), request.params.value(QStringLiteral("id")));
        return project ? StandInReply::json(200, Json { { "data", *project } }) : notFound();
    });

    // Follow-up plans: "data" lists; the library a "success" envelope.
    on("GET", QStringLiteral("/sequences/library"), [](auto&, const StandInRequest&) {
        return success(Json { { "items", libraryItems(QStringLiteral("sequences")) } });
    });
    on("GET", QStringLiteral("/sequences"), [store](auto& caller, const StandInRequest&) {
        return StandInReply::json(
            200, Json { { "data", itemsFor(caller, *store, QStringLiteral("sequences")) } });
    });
    on("GET", QStringLiteral("/sequences/:id/enrollments"),
        [store, owned](auto& caller, const StandInRequest& request) {
            if (!owned(caller, QStringLiteral("sequences"), request.params.value(QStringLiteral("id"))))
                return notFound();
            const Json& people = store->list(enrollmentFamily(request.params.value(QStringLiteral("id"))));
            return StandInReply::json(
                200, Json { { "data", { { "items", people.is_array() ? people : Json::array() } } } });
        });
    on("GET", QStringLiteral("/sequences/:id"), [owned](auto& caller, const StandInRequest& request) {
        const Json* plan
            = owned(caller, QStringLiteral("sequences"), request.params.value(QStringLiteral("id")));
        return plan ? StandInReply::json(200, Json { { "data", *plan } }) : notFound();
    });
    on("PATCH", QStringLiteral("/sequences/:id"), [owned](auto& caller, const StandInRequest& request) {
        Json* plan = owned(caller, QStringLiteral("sequences"), request.params.value(QStringLiteral("id")));
        if (!plan)
            return notFound();
        (*plan)["status"] = request.json().value("status", std::string("ACTIVE"));
        return StandInReply::json(200, Json { { "data", *plan } });
    });

    // Check-ins: "data" lists; the library a "success" envelope.
    on("GET", QStringLiteral("/routines/library"), [](auto&, const StandInRequest&) {
        return success(Json { { "items", libraryItems(QStringLiteral("routines")) } });
    });
    on("GET", QStringLiteral("/routines"), [store](auto& caller, const StandInRequest&) {
        return StandInReply::json(
            200, Json { { "data", itemsFor(caller, *store, QStringLiteral("routines")) } });
    });
    on("PATCH", QStringLiteral("/routines/:id"), [owned](auto& caller, const StandInRequest& request) {
        Json* routine = owned(caller, QStringLiteral("routines"), request.params.value(QStringLiteral("id")));
        if (!routine)
            return notFound();
        (*routine)["status"] = request.json().value("status", std::string("SCHEDULED"));
        return StandInReply::json(200, Json { { "data", *routine } });
    });

    // Notes and playbooks: "success" envelope, paged.
    on("GET", QStringLiteral("/notes/library"), [store](auto&, const StandInRequest&) {
        return success(Json { { "items", store->list(QStringLiteral("notes-library")) } });
    });
    on("GET", QStringLiteral("/notes"), [store](auto& caller, const StandInRequest& request) {
        const QString search = request.queryValue(QStringLiteral("search")).trimmed();
        Json items = Json::array();
        for (const Json& note : itemsFor(caller, *store, QStringLiteral("notes"))) {
            const QString text = QString::fromStdString(
                note.value("title", std::string()) + " " + note.value("content", std::string()));
            if (search.isEmpty() || text.contains(search, Qt::CaseInsensitive))
                items.push_back(note);
        }
        return success(pageOf(items, queryInt(request, "page", 1), queryInt(request, "limit", 20)));
    });
    on("POST", QStringLiteral("/notes"), [store](auto& caller, const StandInRequest& request) {
        if (caller.leader != QLatin1String(kPlanningOwnerId))
            return notFound();
        static int created = 0;
        const Json body = request.json();
        const std::string now = planningNow().toStdString();
        Json note { { "id", "note-new-" + std::to_string(++created) },
            { "title", body.value("title", std::string()) },
            { "content", body.value("content", std::string()) },
            { "tags", body.contains("tags") ? body["tags"] : Json::array() },
            { "isPrivate", body.value("isPrivate", false) }, { "ownerId", kPlanningOwnerId },
            { "userId", kPlanningOwnerId }, { "createdAt", now }, { "updatedAt", now },
            { "playbookTags", Json::array() } };
        store->list(QStringLiteral("notes")).insert(store->list(QStringLiteral("notes")).begin(), note);
        return success(note);
    });
    on("POST", QStringLiteral("/notes/bulk"), [store](auto& caller, const StandInRequest& request) {
        const Json body = request.json();
        if (caller.leader != QLatin1String(kPlanningOwnerId)
            || body.value("action", std::string()) != "delete")
            return notFound();
        int removed = 0;
        for (const Json& id : body.value("noteIds", Json::array())) {
            if (id.is_string()
                && store->remove(QStringLiteral("notes"), QString::fromStdString(id.get<std::string>())))
                ++removed;
        }
        return StandInReply::json(
            200, Json { { "status", "success" }, { "message", std::to_string(removed) + " notes deleted" } });
    });
    // Before "/notes/:id", which would take it.
    on("GET", QStringLiteral("/notes/memory"), [](auto&, const StandInRequest& request) {
        return StandInReply::json(200,
            Json { { "data", memoryInventory(request.queryValue(QStringLiteral("search")).trimmed()) } });
    });
    on("POST", QStringLiteral("/memory/recall"), [](auto&, const StandInRequest& request) {
        const Json body = request.json();
        if (body.value("historyFor", std::string()) != "rule-1")
            return StandInReply::json(200, Json { { "data", { { "chain", Json::array() } } } });
        const Json chain
            = Json::array({ Json { { "id", "rule-1-v3" }, { "title", "Weekly egg report" },
                                { "content", "Send the egg count every Friday, before noon." },
                                { "validFrom", planningDaysAgo(9).toStdString() }, { "current", true } },
                Json { { "id", "rule-1-v2" }, { "title", "Weekly egg report" },
                    { "content", "Send the egg count every Friday." },
                    { "validFrom", planningDaysAgo(30).toStdString() },
                    { "validUntil", planningDaysAgo(9).toStdString() } },
                Json { { "id", "rule-1-v1" }, { "title", "" }, { "content", "Send the egg count weekly." },
                    { "validUntil", planningDaysAgo(30).toStdString() } } });
        return StandInReply::json(200, Json { { "data", { { "chain", chain } } } });
    });
    on("GET", QStringLiteral("/notes/:id"), [owned](auto& caller, const StandInRequest& request) {
        const Json* note = owned(caller, QStringLiteral("notes"), request.params.value(QStringLiteral("id")));
        return note ? success(*note) : notFound();
    });

    // The ready-made libraries: one entry read in full, and its import.
    on("GET", QStringLiteral("/sequences/library/:tag"), [](auto&, const StandInRequest& request) {
        // An entry already added (the listing marks it imported), read in full.
        if (request.params.value(QStringLiteral("tag")) == QLatin1String("event-invites"))
            return success(Json { { "tag", "event-invites" }, { "title", "Event invitations" },
                { "summary", "An invitation, a reminder and a thank-you." }, { "category", "events" },
                { "stopOnReply", true },
                { "steps",
                    Json::array(
                        { Json { { "order", 1 }, { "offsetMinutes", 0 }, { "brief", "Send the invitation" } },
                            Json { { "order", 2 }, { "offsetMinutes", 7200 }, { "brief", "Remind them" } },
                            Json { { "order", 3 }, { "offsetMinutes", 14400 },
                                { "brief", "Say thank you" } } }) } });
        if (request.params.value(QStringLiteral("tag")) != QLatin1String("quote-chaser"))
            return notFound();
        return success(Json { { "tag", "quote-chaser" }, { "title", "Quote chaser" },
            { "summary", "Three nudges after a quote." }, { "category", "sales" }, { "stopOnReply", true },
            { "steps",
                Json::array({ Json { { "order", 1 }, { "offsetMinutes", 1440 },
                                  { "brief", "Check the quote arrived" } },
                    Json { { "order", 2 }, { "offsetMinutes", 4320 }, { "brief", "Offer a call" } },
                    Json { { "order", 3 }, { "offsetMinutes", 10080 },
                        { "brief", "Last friendly nudge" } } }) } });
    });
    on("GET", QStringLiteral("/notes/library/:tag"), [store](auto&, const StandInRequest& request) {
        const std::string tag = request.params.value(QStringLiteral("tag")).toStdString();
        for (const Json& entry : store->list(QStringLiteral("notes-library"))) {
            if (entry.value("tag", std::string()) != tag)
                continue;
            const std::string title = entry.value("title", std::string());
            return success(Json { { "tag", tag }, { "title", title },
                { "content",
                    "# " + title + "\n" + entry.value("summary", std::string())
                        + "\n## First steps\nStart small.\n## Every week\nLook back.\n## Watch for\nWhat "
                          "changes." },
                { "chapters",
                    Json::array({ Json { { "title", "First steps" } }, Json { { "title", "Every week" } },
                        Json { { "title", "Watch for" } } }) } });
        }
        return notFound();
    });
    const auto importRoute = [&on, store](const QString& family, const char* idKey) {
        on("POST", QStringLiteral("/%1/library/:tag/import").arg(family),
            [store, family, idKey](auto& caller, const StandInRequest& request) {
                Json imported = Json::object();
                for (Json& entry : store->list(family + QStringLiteral("-library"))) {
                    if (entry.value("tag", std::string())
                        == request.params.value(QStringLiteral("tag")).toStdString()) {
                        if (family == QLatin1String("notes"))
                            entry["imported"] = true; // the library lists it as added from now on
                        imported = entry;
                    }
                }
                if (imported.empty())
                    return notFound();
                return success(Json {
                    { idKey, "imported-" + imported.value("tag", std::string()) }, { "created", true } });
            });
    };
    for (const QString& family :
        { QStringLiteral("routines"), QStringLiteral("sequences"), QStringLiteral("notes") })
        store->list(family + QStringLiteral("-library")) = libraryItems(family);
    importRoute(QStringLiteral("routines"), "routineId");
    importRoute(QStringLiteral("sequences"), "sequenceId");
    importRoute(QStringLiteral("notes"), "noteId");

    // Changes the pages make: goals, projects, enrollments, check-ins, notes.
    on("PATCH", QStringLiteral("/goals/:id"), [owned](auto& caller, const StandInRequest& request) {
        Json* goal = owned(caller, QStringLiteral("goals"), request.params.value(QStringLiteral("id")));
        if (!goal)
            return StandInReply::passOn(); // the onboarding walk's, or nothing (404)
        const Json changes = request.json();
        for (const auto& [key, value] : changes.items()) {
            if (key != "id" && key != "userId")
                (*goal)[key] = value;
        }
        (*goal)["updatedAt"] = planningNow().toStdString();
        return success(*goal);
    });
    on("PATCH", QStringLiteral("/projects/:id"), [owned](auto& caller, const StandInRequest& request) {
        Json* project = owned(caller, QStringLiteral("projects"), request.params.value(QStringLiteral("id")));
        if (!project)
            return notFound();
        (*project)["status"] = request.json().value("status", std::string("active"));
        return StandInReply::json(200, Json { { "data", *project } });
    });
    on("PATCH", QStringLiteral("/sequences/:id/enrollments/:enrollment"),
        [store, owned](auto& caller, const StandInRequest& request) {
            Json* person
                = owned(caller, QStringLiteral("sequences"), request.params.value(QStringLiteral("id")))
                ? store->find(enrollmentFamily(request.params.value(QStringLiteral("id"))),
                    request.params.value(QStringLiteral("enrollment")))
                : nullptr;
            if (!person)
                return notFound();
            (*person)["status"] = request.json().value("status", std::string("ACTIVE"));
            return StandInReply::json(200, Json { { "data", *person } });
        });
    on("POST", QStringLiteral("/routines/:id/trigger"), [owned](auto& caller, const StandInRequest& request) {
        Json* routine = owned(caller, QStringLiteral("routines"), request.params.value(QStringLiteral("id")));
        if (!routine)
            return notFound();
        (*routine)["lastFiredAt"] = planningNow().toStdString();
        return StandInReply::json(202, Json { { "status", "success" } });
    });
    on("DELETE", QStringLiteral("/goals/:id"), [&backend](auto& caller, const StandInRequest& request) {
        std::vector<Json>& goals = backend.worldOf(caller.leader).goals;
        const std::string id = request.params.value(QStringLiteral("id")).toStdString();
        const auto before = goals.size();
        std::erase_if(goals, [&id](const Json& g) { return g.value("id", std::string()) == id; });
        if (goals.size() == before)
            return notFound();
        return StandInReply::json(200, Json { { "status", "success" } });
    });
    for (const auto& [family, path] :
        { std::pair { QStringLiteral("strategies"), QStringLiteral("/strategies/:id") },
            std::pair { QStringLiteral("projects"), QStringLiteral("/projects/:id") },
            std::pair { QStringLiteral("routines"), QStringLiteral("/routines/:id") },
            std::pair { QStringLiteral("notes"), QStringLiteral("/notes/:id") } }) {
        on("DELETE", path, [store, family](auto& caller, const StandInRequest& request) {
            if (caller.leader != QLatin1String(kPlanningOwnerId)
                || !store->remove(family, request.params.value(QStringLiteral("id"))))
                return notFound();
            return StandInReply::json(200, Json { { "status", "success" } });
        });
    }
    on("PUT", QStringLiteral("/notes/:id"), [owned](auto& caller, const StandInRequest& request) {
        Json* note = owned(caller, QStringLiteral("notes"), request.params.value(QStringLiteral("id")));
        if (!note)
            return notFound();
        const Json changes = request.json();
        for (const auto& [key, value] : changes.items())
            (*note)[key] = value;
        (*note)["updatedAt"] = planningNow().toStdString();
        return success(*note);
    });

    // Subjects: "data" list, no status.
    on("GET", QStringLiteral("/subjects"), [store](auto& caller, const StandInRequest&) {
        return StandInReply::json(
            200, Json { { "data", itemsFor(caller, *store, QStringLiteral("subjects")) } });
    });
    on("DELETE", QStringLiteral("/subjects/:id"), [store](auto& caller, const StandInRequest& request) {
        if (caller.leader != QLatin1String(kPlanningOwnerId)
            || !store->remove(QStringLiteral("subjects"), request.params.value(QStringLiteral("id"))))
            return notFound();
        return StandInReply::json(200, Json { { "status", "success" } });
    });
}
