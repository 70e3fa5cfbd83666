// The standing rules and goals of each leader's world: the bakery's three
// written rules and about 130 more of every kind, status, vendor and
// subject, and its goals; a few rules of its own for the salon, the farm,
// the campaign and the consultancy; none for a workspace without a
// business. The goals a leader picks in onboarding join the world's.

#include "stand_in_world.h"

#include <QDateTime>
#include <QStringList>

namespace {

QString daysAgo(int days)
{
    return QDateTime::currentDateTimeUtc().addDays(-days).toString(Qt::ISODateWithMs);
}

// A rule as the rules routes answer it.
Json ruleRecord(const std::string& id, const std::string& owner, const char* condition, const char* action,
    const char* status, const char* priority, Json boundTo, int fired)
{
    const std::string created = daysAgo(20).toStdString();
    return Json { { "id", id }, { "userId", owner }, { "condition", condition }, { "action", action },
        { "description", "" }, { "status", status }, { "priority", priority }, { "relevanceScore", 6 },
        { "triggerCount", fired }, { "lastTriggeredAt", fired ? Json(daysAgo(2).toStdString()) : Json() },
        { "createdAt", created }, { "updatedAt", created }, { "deletedAt", nullptr },
        { "actions", Json::array() }, { "alertsOperator", true }, { "origin", "MANUAL" },
        { "boundTo", std::move(boundTo) } };
}

Json bakeryRules(const std::string& owner)
{
    const std::string created = daysAgo(30).toStdString();
    return Json::array({
        Json { { "id", "dec-1" }, { "userId", owner },
            { "condition", "A customer asks about a refund on WhatsApp" },
            { "action", "Draft a polite reply with the refund policy" }, { "description", "" },
            { "status", "ACTIVE" }, { "priority", "HIGH" }, { "relevanceScore", 6 }, { "triggerCount", 4 },
            { "lastTriggeredAt", daysAgo(1).toStdString() }, { "createdAt", created },
            { "updatedAt", created }, { "deletedAt", nullptr },
            { "actions",
                Json::array({ Json { { "id", "act-1" }, { "prose", "Draft the reply" },
                                  { "relevanceScore", 6 }, { "sortOrder", 0 }, { "requiresApproval", true } },
                    Json { { "id", "act-2" }, { "prose", "Tag the thread as refund" },
                        { "relevanceScore", 4 }, { "sortOrder", 1 }, { "requiresApproval", false } } }) },
            { "alertsOperator", true }, { "origin", "MANUAL" },
            { "boundTo", Json::array({ "pipeline:messaging", "provider:whatsapp" }) } },
        Json { { "id", "dec-2" }, { "userId", owner },
            { "condition", "A news story mentions a competitor opening nearby" },
            { "action", "Tell me at once with a short summary" }, { "description", "" },
            { "status", "ACTIVE" }, { "priority", "MEDIUM" }, { "relevanceScore", 7 }, { "triggerCount", 1 },
            { "lastTriggeredAt", nullptr }, { "createdAt", created }, { "updatedAt", created },
            { "deletedAt", nullptr }, { "actions", Json::array() }, { "alertsOperator", true },
            { "origin", "TOLMEN_AUTHORING" }, { "boundTo", Json::array({ "news.layer3" }) } },
        Json { { "id", "dec-3" }, { "userId", owner }, { "condition", "Promotional posts from bots" },
            { "action", "Skip them quietly" }, { "description", "" }, { "status", "PAUSED" },
            { "priority", "LOW" }, { "relevanceScore", 5 }, { "triggerCount", 12 },
            { "lastTriggeredAt", nullptr }, { "createdAt", created }, { "updatedAt", created },
            { "deletedAt", nullptr }, { "actions", Json::array() }, { "alertsOperator", false },
            { "origin", "RELEVANCE_PROMPT" }, { "boundTo", Json::array({ "twitter.layer2" }) } },
    });
}

// About 130 more rules for the owner: every kind (acting, watching,
// filtering), every status, vendor, subject, unknown and mixed-layer tags,
// some that fired and long conditions.
void appendGeneratedRules(Json& rules, const std::string& owner)
{
    const char* const statuses[] = { "ACTIVE", "ACTIVE", "ACTIVE", "PAUSED", "COMPLETED", "ARCHIVED" };
    const char* const origins[] = { "MANUAL", "TOLMEN_AUTHORING", "RELEVANCE_PROMPT", "MIGRATION" };
    const QList<QStringList> scopes {
        {},
        { QStringLiteral("pipeline:messaging") },
        { QStringLiteral("pipeline:messaging"), QStringLiteral("provider:whatsapp") },
        { QStringLiteral("pipeline:engagement"), QStringLiteral("provider:twitter"),
            QStringLiteral("provider:linkedin") },
        { QStringLiteral("news.layer3") },
        { QStringLiteral("youtube.layer3"), QStringLiteral("reddit.layer3") },
        { QStringLiteral("twitter.layer2") },
        { QStringLiteral("twitter.layer2"), QStringLiteral("news.layer3") },
        { QStringLiteral("content.layer3") },
        { QStringLiteral("provider:razorpay") },
        { QStringLiteral("provider:shopify"), QStringLiteral("provider:zoho_books") },
        { QStringLiteral("subject:subj-rival"), QStringLiteral("subject:subj-self") },
        { QStringLiteral("tag:vip"), QStringLiteral("foo.layer3") },
        { QStringLiteral("pipeline:messaging"), QStringLiteral("meta-ads.layer3"),
            QStringLiteral("subject:subj-rival") },
    };
    const char* const topics[] = { "a customer asks about delivery times", "a supplier raises prices",
        "a review mentions the sourdough", "someone asks for a custom cake quote",
        "a competitor posts a discount", "an invoice is overdue by a week", "a news story names our street",
        "a payment fails twice", "a wholesale buyer gets in touch", "a post about gluten-free bread trends" };
    for (int i = 0; i < 130; ++i) {
        const QStringList& scope = scopes[i % scopes.size()];
        Json boundTo = Json::array();
        for (const QString& tag : scope)
            boundTo.push_back(tag.toStdString());
        Json actions = Json::array();
        const int actionCount = (i % 5 == 0) ? 0 : (i % 3) + 1;
        for (int a = 0; a < actionCount; ++a) {
            Json action { { "id", QStringLiteral("gen-%1-a%2").arg(i).arg(a).toStdString() },
                { "prose", QStringLiteral("Step %1: draft a short, friendly note").arg(a + 1).toStdString() },
                { "relevanceScore", 3 + (i + a) % 8 }, { "sortOrder", a } };
            if ((i + a) % 4 != 3)
                action["requiresApproval"] = (i + a) % 3 != 0;
            actions.push_back(action);
        }
        QString condition = QStringLiteral("When %1").arg(QString::fromLatin1(topics[i % 10]));
        if (i % 17 == 0)
            condition
                += QStringLiteral(", and it comes from someone we have worked with before, and it arrives "
                                  "outside opening hours, tell me before anyone else replies");
        const bool fired = i % 4 == 1;
        rules.push_back(Json { { "id", QStringLiteral("gen-%1").arg(i).toStdString() }, { "userId", owner },
            { "condition", condition.toStdString() }, { "action", "" }, { "description", "" },
            { "status", statuses[i % 6] }, { "priority", i % 7 == 0 ? "URGENT" : "MEDIUM" },
            { "relevanceScore", i % 13 }, { "triggerCount", fired ? 1 + i % 9 : 0 },
            { "lastTriggeredAt", fired ? Json(daysAgo(i % 40).toStdString()) : Json(nullptr) },
            { "createdAt", daysAgo(10 + i % 50).toStdString() },
            { "updatedAt", daysAgo(i % 10).toStdString() }, { "deletedAt", nullptr }, { "actions", actions },
            { "alertsOperator", i % 3 != 0 }, { "origin", origins[i % 4] }, { "boundTo", boundTo } });
    }
}

Json bakeryGoals(const std::string& owner)
{
    return Json::array({
        Json { { "id", "goal-1" }, { "userId", owner }, { "anchorSubjectId", "subj-self" },
            { "anchorSubjectName", "Olivia's Bakery" }, { "touches", Json::array() },
            { "name", "Grow weekly orders" }, { "metricName", "Weekly orders" }, { "metricUnit", "orders" },
            { "metricDirection", "higher_is_better" }, { "targetKind", "numeric" }, { "targetValue", 400 },
            { "horizonKind", "window" }, { "horizonStart", daysAgo(20).toStdString() },
            { "horizonEnd",
                QDateTime::currentDateTimeUtc().addDays(70).toString(Qt::ISODateWithMs).toStdString() },
            { "status", "on_pace" }, { "currentValue", 310 }, { "projectedAttainment", 0.82 },
            { "authoredAt", daysAgo(20).toStdString() }, { "updatedAt", daysAgo(1).toStdString() } },
        Json { { "id", "goal-2" }, { "userId", owner }, { "anchorSubjectId", "subj-self" },
            { "touches", Json::array() }, { "name", "Be the best-reviewed bakery in town" },
            { "metricName", "Review standing" }, { "metricDirection", "higher_is_better" },
            { "targetKind", "qualitative" }, { "targetDescription", "Top rated on the maps listing" },
            { "horizonKind", "ongoing" }, { "status", "active" }, { "authoredAt", daysAgo(10).toStdString() },
            { "updatedAt", daysAgo(10).toStdString() } },
    });
}

// 28 more goals for the owner, so the goals page pages by 25: every
// status, both target kinds, some with a projection and its rationale.
void appendGeneratedGoals(Json& goals, const std::string& owner)
{
    static const char* const statuses[]
        = { "pending", "active", "on_pace", "off_pace", "achieved", "abandoned" };
    // Each goal's name and the metric it is measured by.
    static const std::pair<const char*, const char*> named[] = {
        { "Sell out the sourdough by noon", "Weekly orders" },
        { "Answer every review within a day", "Five-star reviews" },
        { "Grow the Sunday newsletter", "Newsletter sign-ups" },
        { "Win two office catering accounts", "Catering enquiries" },
        { "Bring regulars back twice a week", "Repeat customers" },
        { "Halve the day-old bread thrown away", "Waste per week" },
        { "Add a pastry to every coffee order", "Average basket" },
        { "Fill the Saturday pre-order list", "Weekly orders" },
        { "Reach 200 five-star reviews", "Five-star reviews" },
        { "Sign up every loyalty-card holder", "Newsletter sign-ups" },
        { "Quote wedding cakes within a day", "Catering enquiries" },
        { "Keep the morning regulars after the price change", "Repeat customers" },
        { "Bake to the forecast, not the habit", "Waste per week" },
        { "Sell the celebration cakes online", "Average basket" },
        { "Take school-fair orders early", "Weekly orders" },
        { "Ask every happy customer for a review", "Five-star reviews" },
        { "Print the newsletter sign-up on receipts", "Newsletter sign-ups" },
        { "Cater the market's monthly breakfast", "Catering enquiries" },
        { "Welcome back lapsed customers", "Repeat customers" },
        { "Give unsold loaves to the shelter, not the bin", "Waste per week" },
        { "Offer a breakfast bundle", "Average basket" },
        { "Deliver to the harbour offices", "Weekly orders" },
        { "Top the maps listing for croissants", "Five-star reviews" },
        { "Send the seasonal menu to every subscriber", "Newsletter sign-ups" },
        { "Book the festive-season catering", "Catering enquiries" },
        { "Start a bread subscription", "Repeat customers" },
        { "Sell the afternoon's cakes at half price", "Waste per week" },
        { "Sell gift boxes for the holidays", "Average basket" },
    };
    for (int i = 0; i < 28; ++i) {
        const std::string status = statuses[i % 6];
        const std::string metric = named[i].second;
        Json goal { { "id", "gen-goal-" + std::to_string(i + 1) }, { "userId", owner },
            { "anchorSubjectId", "subj-self" }, { "touches", Json::array() }, { "name", named[i].first },
            { "metricName", metric },
            { "metricDirection", i % 7 == 5 ? "lower_is_better" : "higher_is_better" }, { "status", status },
            { "authoredAt", daysAgo(40 - i).toStdString() }, { "updatedAt", daysAgo(i % 5).toStdString() } };
        if (i % 4 == 3) {
            goal["targetKind"] = "qualitative";
            goal["targetDescription"] = "Better than last season";
            goal["horizonKind"] = "ongoing";
        } else {
            goal["targetKind"] = "numeric";
            goal["targetValue"] = 100 + 25 * i;
            goal["metricUnit"] = "a week";
            goal["currentValue"] = 60 + 20 * i;
            goal["horizonKind"] = "window";
            goal["horizonStart"] = daysAgo(30).toStdString();
            goal["horizonEnd"]
                = QDateTime::currentDateTimeUtc().addDays(30 + i).toString(Qt::ISODateWithMs).toStdString();
        }
        if (status == "on_pace" || status == "off_pace" || status == "achieved") {
            goal["projectedAttainment"] = status == "off_pace" ? 0.45 : status == "achieved" ? 1.0 : 0.9;
            goal["attainmentRationale"] = status == "off_pace"
                ? "Orders dipped for two weeks after the price change."
                : "The last four weeks kept the pace the target needs.";
            goal["lastAttainmentAt"] = daysAgo(1).toStdString();
        }
        goals.push_back(goal);
    }
}

} // namespace

Json* StandInWorld::rule(const std::string& id)
{
    for (Json& r : rules) {
        if (r.value("id", std::string()) == id)
            return &r;
    }
    return nullptr;
}

void StandInWorld::seedPlans()
{
    const std::string owner = leader.toStdString();
    const auto few = [&](std::initializer_list<Json> seeded) {
        for (const Json& r : seeded)
            rules.push_back(r);
    };
    if (business.kind == u"bakery") {
        rules = bakeryRules(owner);
        appendGeneratedRules(rules, owner);
        Json seeded = bakeryGoals(owner);
        appendGeneratedGoals(seeded, owner);
        for (Json& g : seeded)
            goals.push_back(std::move(g));
    } else if (business.kind == u"salon") {
        few({ ruleRecord("salon-dec-1", owner, "A client asks to move an appointment on WhatsApp",
                  "Offer the next two free slots", "ACTIVE", "HIGH",
                  Json::array({ "pipeline:messaging", "provider:whatsapp" }), 3),
            ruleRecord("salon-dec-2", owner, "A review mentions a colour that went wrong",
                "Tell me at once and draft an apology", "ACTIVE", "URGENT", Json::array(), 0),
            ruleRecord("salon-dec-3", owner, "Someone asks about bridal packages",
                "Send the bridal price list", "PAUSED", "MEDIUM", Json::array({ "pipeline:messaging" }),
                1) });
    } else if (business.kind == u"poultry_farm") {
        few({ ruleRecord("farm-dec-1", owner, "A buyer asks for a tray price",
                  "Answer with this week's egg price", "ACTIVE", "HIGH",
                  Json::array({ "pipeline:messaging" }), 4),
            ruleRecord("farm-dec-2", owner, "The feed supplier raises prices",
                "Tell me with last month's price beside it", "ACTIVE", "MEDIUM", Json::array(), 1),
            ruleRecord("farm-dec-3", owner, "A news story mentions bird flu in the district",
                "Tell me at once with a short summary", "ACTIVE", "URGENT", Json::array({ "news.layer3" }),
                0) });
    } else if (business.kind == u"campaign") {
        few({ ruleRecord("ward-dec-1", owner, "A resident of Ward 12 writes about street lights",
                  "Log it and draft a reply naming the repair date", "ACTIVE", "HIGH",
                  Json::array({ "pipeline:messaging" }), 2),
            ruleRecord("ward-dec-2", owner, "A news story names the ward or the opponent",
                "Tell me at once with a short summary", "ACTIVE", "URGENT", Json::array({ "news.layer3" }),
                1),
            ruleRecord("ward-dec-3", owner, "A volunteer signs up on the website",
                "Send the welcome note and the Saturday plan", "PAUSED", "MEDIUM", Json::array(), 0) });
    } else if (business.kind == u"consultancy") {
        few({ ruleRecord("ada-dec-1", owner, "A client asks for an invoice copy", "Send it from the books",
                  "ACTIVE", "MEDIUM", Json::array({ "provider:zoho_books" }), 1),
            ruleRecord("ada-dec-2", owner, "A proposal has had no answer for a week",
                "Remind me to follow up", "ACTIVE", "HIGH", Json::array(), 0) });
    }
}
