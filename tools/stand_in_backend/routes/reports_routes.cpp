// The reports, mentions and audits of the reports pages: special reports of
// both capabilities, goal, subject and day reports with a served PDF, stored
// dossiers, the self and administrators' dossier requests, audit starts and
// an audit that stays pending for its first reads.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDate>

#include <memory>

namespace {

using Host = StandInBackend::Host;

std::string reportsDaysAgo(int days)
{
    return QDate::currentDate().addDays(-days).toString(Qt::ISODate).toStdString() + "T07:00:00Z";
}

// Runs `answer` for a signed-in caller.
template<typename Answer>
void reportsRoute(StandInBackend& backend, const char* method, const QString& path, Answer answer)
{
    backend.router(Host::api).on(method, path, [&backend, answer](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return answer(request);
    });
}

// The bakery's weekly report on its first goal, naming its goals as the
// goals page does and its money in its currency.
Json goalReport(const StandInWorld& world)
{
    const auto goalText = [&world](const char* id, const char* key) {
        const Json* goal = const_cast<StandInWorld&>(world).goal(id);
        return goal ? goal->value(key, std::string()) : std::string();
    };
    const std::string currencySymbol = world.money(0).chopped(1).trimmed().toStdString();
    const Json places = Json::array({ Json { { "label", "Downtown" }, { "value", 18400 } },
        Json { { "label", "Harbour" }, { "value", 12100 } },
        Json { { "label", "Airport kiosk" }, { "value", 6300 } },
        Json { { "label", "Other" }, { "value", 2100 }, { "isUnattributed", true } },
        Json { { "label", "Closed site" }, { "value", 0 } } });
    return Json { { "id", "rep-goal" }, { "title", goalText("goal-1", "name") }, { "kind", "goal" },
        { "period", "weekly" }, { "periodLabel", "Last week" }, { "anchorSubjectName", "Northwind Coffee" },
        { "generatedAt", reportsDaysAgo(1) },
        { "report",
            { { "whatImSeeing",
                  { { "headline", "Weekend sales are carrying the week." },
                      { "bullets",
                          Json::array({ "Saturday revenue beat the target by 8 %.",
                              "Two new reviews mention the slow queue at Downtown." }) } } },
                { "whereYouStand",
                    { { "goals",
                        Json::array(
                            { Json { { "goalId", "goal-1" }, { "name", goalText("goal-1", "name") },
                                  { "metricName", goalText("goal-1", "metricName") }, { "targetValue", 400 },
                                  { "metricUnit", "orders" }, { "status", "on_pace" },
                                  { "statusLabel", "On pace" }, { "daysToHorizon", 12 } },
                                Json { { "goalId", "goal-2" }, { "name", goalText("goal-2", "name") },
                                    { "metricName", goalText("goal-2", "metricName") },
                                    { "targetDescription", goalText("goal-2", "targetDescription") },
                                    { "status", "off_pace" }, { "statusLabel", "Off pace" },
                                    { "horizonEnd",
                                        QDate::currentDate()
                                            .addDays(-3)
                                            .toString(Qt::ISODate)
                                            .toStdString() } } }) } } },
                { "whatMoved",
                    { { "notes",
                          Json::array({ Json { { "id", "note-1" }, { "title", "Supplier call" },
                              { "snippet", "Milk prices go up 4 % next month." } } }) },
                        { "mentions",
                            Json::array(
                                { Json { { "conversationId", "conv-1" }, { "title", "Local blog review" },
                                    {
                                        "snippet",
                                        "Best flat white in town.",
                                    },
                                    { "sentiment", "positive" } } }) },
                        { "pendingActionsResolved", 1 }, { "tasksCompleted", 3 } } },
                { "whoElseMoved",
                    { { "framing", "who-else-moved" },
                        { "touchedSubjects",
                            Json::array({ Json { { "subjectName", "City Beans" }, { "relationship", "rival" },
                                { "briefHeadline", "Opened a second shop downtown." },
                                { "briefBullets", Json::array({ "Launch discount of 20 % all week." }) },
                                { "untracked", true } } }) } } },
                { "whatTheNumbersSay",
                    { { "metrics",
                        Json::array({ Json { { "label", "Revenue" }, { "unit", currencySymbol },
                                          { "format", "currency" }, { "directionOfGood", "up" },
                                          { "subjectValue", 38900 }, { "businessValue", 52300 },
                                          { "changePercent", 12.34 }, { "daysCovered", 7 },
                                          { "places", places } },
                            Json { { "label", "Wait time" }, { "unit", "min" }, { "directionOfGood", "band" },
                                { "targetBand", { { "min", 2 }, { "max", 4.5 } } }, { "subjectValue", 5.2 },
                                { "businessValue", 4.1 }, { "changePercent", -3.4 },
                                { "daysCovered", 1 } } }) } } },
                { "whatIdDoNextWeek",
                    { { "actions",
                        Json::array({ Json { { "title", "Add a second register on Saturdays" },
                                          { "rationale", "The queue is what reviews complain about." },
                                          { "tone", "critical" } },
                            Json { { "title", "Answer the two new reviews" },
                                { "tone", "info" } } }) } } } } } };
}

// The chapters of a day's report, by the business: a title and what moved.
std::vector<std::pair<std::string, std::string>> dayChapters(const StandInWorld& world)
{
    const QString& kind = world.business.kind;
    if (kind == u"salon")
        return { { "Bookings", "The book filled from mid-morning; two clients moved to Saturday." },
            { "Reviews", "One new review praised the colour work." },
            { "Stock", "The colour range runs low on two shades." } };
    if (kind == u"poultry_farm")
        return { { "Egg production", "The sheds laid close to last week; Shed B a little ahead." },
            { "Sales", "The shop and hotel orders went out on time." },
            { "Flock health", "No losses; the vet's visit is due this month." } };
    if (kind == u"campaign")
        return { { "Canvassing", "The volunteers covered the streets north of the market." },
            { "Volunteers", "Two new sign-ups asked about the Saturday shift." },
            { "News", "The local paper ran a piece on the ward's street lights." } };
    if (kind == u"consultancy")
        return { { "Clients", "The retainer work moved on; Becker Logistics asked for a call." },
            { "Proposals", "The pricing review scope is with Dana Cole." } };
    // The bakery: its coffee bar and the rival have chapters of their own.
    const std::string held = "Revenue and visits held close to last week; "
                             "the afternoon was quieter than usual and the evening made up for it.";
    return { { "Sales", "What moved in Sales today. " + held },
        { "Northwind Coffee", "What moved in Northwind Coffee today. " + held },
        { "City Beans", "What moved in City Beans today. " + held },
        { "Reviews", "Two reviews need a reply; one mentions the Sunday queue." },
        { "Staffing", "The morning shift was one baker short." },
        { "Suppliers", "The flour delivery came in on time." } };
}

// The report of one listed day of a world's business: the figures and the
// summary its list states, the chapters of its business and its goals.
std::optional<Json> dayReport(const QString& date, const StandInWorld& world)
{
    const std::optional<StandInWorld::Day> day = world.reportDay(date);
    if (!day)
        return std::nullopt;
    const bool bakery = world.business.kind == u"bakery";
    Json chapters = Json::array();
    int i = 0;
    for (const auto& [title, summary] : dayChapters(world)) {
        const bool subject = bakery && (i == 1 || i == 2);
        Json chapter { { "key",
                           subject ? "subject:subj-" + std::to_string(i) : "topic-" + std::to_string(i) },
            { "title", title }, { "summary", summary },
            { "highlights",
                Json::array({ Json { { "label", "Change" }, { "value", i % 2 ? "+4 %" : "-2 %" } } }) } };
        if (bakery && i == 1)
            chapter["subjectReportId"] = "rep-1";
        chapters.push_back(chapter);
        ++i;
    }
    Json highlights = Json::array();
    for (const auto& [label, value] : day->highlights)
        highlights.push_back(Json { { "label", label }, { "value", value } });
    // The world's first goals, as the goals page names them.
    Json goals = Json::array();
    for (const Json& goal : world.goals) {
        if (goals.size() == 2)
            break;
        const bool first = goals.empty();
        goals.push_back(Json { { "goalId", goal.value("id", std::string()) },
            { "name", goal.value("name", std::string()) }, { "verdict", first ? "advanced" : "held" },
            { "note", first ? "It moved the right way today." : "Nothing moved it today." } });
    }
    return Json { { "id", "day-" + json::toStd(date) },
        { "report",
            { { "date", json::toStd(date) }, { "generatedAt", json::toStd(date) + "T06:30:00Z" },
                { "summary", day->summary }, { "highlights", highlights }, { "goals", goals },
                { "chapters", chapters } } } };
}

// The audit's findings for `users` (id: name), in the words of the world's
// reputation.
Json auditAnalysis(const StandInWorld::Reputation& r, const Json& users)
{
    Json narratives = Json::object(), opportunities = Json::object(), recommendations = Json::object(),
         audience = Json::object(), content = Json::object();
    for (auto it = users.begin(); it != users.end(); ++it) {
        narratives[it.key()]
            = Json::array({ Json { { "narrative", r.narrative.name }, { "engagementTrend", "rising" },
                { "description", r.narrative.description }, { "recommendation", r.narrative.advice } } });
        opportunities[it.key()] = {
            { "captured",
                Json::array({ Json { { "topic", r.captured.first }, { "details", r.captured.second } } }) },
            { "missed", Json::array({ Json { { "topic", r.missed.first }, { "reason", r.missed.second } } }) }
        };
        content[it.key()]
            = { { "bestPerformingPosts",
                    Json::array(
                        { Json { { "content", r.bestPost.first }, { "whyItWorked", r.bestPost.second } } }) },
                  { "contentMix", { { "recommendation", r.mix } } } };
        audience[it.key()] = { { "audienceProfile", r.audience },
            { "sentimentBreakdown", { { "positive", 60 }, { "neutral", 30 }, { "negative", 10 } } },
            { "riskSignals", Json::array({ r.risk }) } };
        recommendations[it.key()] = Json::array({ Json {
            { "priority", "critical" }, { "action", r.action.first }, { "rationale", r.action.second } } });
    }
    return Json { { "dashboardTeaser", r.teaser }, { "executiveBriefing", r.briefing },
        { "competitiveAnalysis",
            { { "headToHeadVerdict", r.verdict },
                { "narrativeOverlap",
                    Json::array(
                        { Json { { "topic", r.overlap.first }, { "insight", r.overlap.second } } }) } } },
        { "narratives", narratives }, { "opportunities", opportunities }, { "contentEffectiveness", content },
        { "audienceIntelligence", audience }, { "recommendations", recommendations } };
}

// A one-page PDF the signed links point to.
QByteArray smallPdf()
{
    return QByteArrayLiteral("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                             "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                             "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 100]>>endobj\n"
                             "trailer<</Root 1 0 R>>\n%%EOF\n");
}

} // namespace

void registerReportsRoutes(StandInBackend& backend)
{
    const QString pdfUrl
        = backend.baseUrl(Host::api).toString() + QStringLiteral("/files/report.pdf?sig=local");

    // The world a request reaches and what it says of how it is seen.
    const auto reputationOf = [&backend](const StandInRequest& request) {
        const StandInWorld& world = backend.worldFor(backend.authenticate(request), request);
        return std::make_pair(world.leader.toStdString(), world.reputation());
    };

    reportsRoute(
        backend, "GET", QStringLiteral("/reports/special"), [reputationOf](const StandInRequest& request) {
            Json rows = Json::array();
            const auto [leader, reputation] = reputationOf(request);
            if (!reputation) {
                // A workspace without a business has nothing reported of it yet.
            } else if (request.queryValue(QStringLiteral("capability")) == QLatin1String("sm_audit")) {
                rows.push_back({ { "id", "au-1" }, { "capability", "sm_audit" },
                    { "capabilityLabel", "Social audit" }, { "title", "Social audit · last 30 days" },
                    { "subtitle", "Instagram and Facebook" }, { "status", "COMPLETED" },
                    { "generatedAt", reportsDaysAgo(0) }, { "detailRoute", "/audit/au-1" } });
                rows.push_back({ { "id", "au-pending" }, { "capability", "sm_audit" },
                    { "capabilityLabel", "Social audit" }, { "title", "Social audit · last 14 days" },
                    { "status", "RUNNING" }, { "generatedAt", reportsDaysAgo(0) },
                    { "detailRoute", "/audit/au-pending" } });
            } else {
                rows.push_back({ { "id", "dos-1" }, { "capability", "mentions_dossier" },
                    { "capabilityLabel", "Mentions dossier" },
                    { "title", "Mentions of " + reputation->subject + " · 7 days" },
                    { "subtitle",
                        std::to_string(reputation->totalMentions) + " mentions across news and social" },
                    { "status", "COMPLETED" }, { "generatedAt", reportsDaysAgo(2) },
                    { "detailRoute", "/mentions/reports/dos-1" } });
                rows.push_back({ { "id", "dos-2" }, { "capability", "mentions_dossier" },
                    { "capabilityLabel", "Mentions dossier" },
                    { "title", "Mentions of " + reputation->subject + " · 24 hours" },
                    { "status", "PROCESSING" }, { "generatedAt", reportsDaysAgo(0) },
                    { "detailRoute", "/mentions/reports/dos-2" } });
                rows.push_back({ { "id", "dos-old" }, { "capability", "mentions_dossier" },
                    { "capabilityLabel", "Mentions dossier" }, { "title", "An archived dossier" },
                    { "status", "done" }, { "generatedAt", reportsDaysAgo(90) },
                    { "detailRoute", "/legacy/dossiers/dos-old" } });
            }
            return StandInReply::json(200, Json { { "rows", rows } });
        });

    reportsRoute(backend, "GET", QStringLiteral("/reports/:id/pdf"), [pdfUrl](const StandInRequest&) {
        return StandInReply::json(200, Json { { "data", { { "signedUrl", json::toStd(pdfUrl) } } } });
    });
    reportsRoute(backend, "GET", QStringLiteral("/reports/:id"), [&backend](const StandInRequest& request) {
        const QString id = request.params.value(QStringLiteral("id"));
        const StandInWorld& world = backend.worldFor(backend.authenticate(request), request);
        // The goal and subject reports are the bakery's; another world has
        // its days alone.
        const bool bakery = world.business.kind == u"bakery";
        if (bakery && id == QLatin1String("rep-goal"))
            return StandInReply::json(200, goalReport(world));
        if (bakery && id == QLatin1String("rep-1"))
            return StandInReply::json(200,
                Json { { "id", "rep-1" }, { "title", "Northwind Coffee · weekly" }, { "kind", "subject" },
                    { "period", "weekly" }, { "generatedAt", reportsDaysAgo(1) },
                    { "report",
                        { { "whatImSeeing",
                              { { "headline", "A steady week with stronger weekend sales." },
                                  { "bullets", Json::array({ "Weekend visits up 9 %." }) } } },
                            { "whatIdDoNextWeek", Json::object() } } } });
        if (bakery && id == QLatin1String("rep-bad"))
            return StandInReply::json(200,
                Json { { "id", "rep-bad" }, { "title", "Reviews · last week" }, { "kind", "goal" },
                    { "period", "weekly" }, { "generatedAt", reportsDaysAgo(4) },
                    { "report", "{truncated" } });
        if (bakery && id == QLatin1String("rep-empty"))
            return StandInReply::json(200,
                Json { { "id", "rep-empty" }, { "title", "" }, { "kind", "goal" }, { "period", "monthly" },
                    { "generatedAt", reportsDaysAgo(20) },
                    { "report",
                        { { "whatImSeeing", { { "bullets", Json::array() } } },
                            { "whereYouStand", Json::object() }, { "whatMoved", { { "tasksCompleted", 0 } } },
                            { "whoElseMoved", Json::object() },
                            { "whatTheNumbersSay", Json::object() } } } });
        if (id.startsWith(QLatin1String("day-"))) {
            if (const std::optional<Json> day
                = dayReport(id.mid(4), backend.worldFor(backend.authenticate(request), request)))
                return StandInReply::json(200, *day);
        }
        return StandInReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Report not found"));
    });
    backend.router(Host::api).on("GET", QStringLiteral("/files/report.pdf"), [](const StandInRequest&) {
        StandInReply reply;
        reply.contentType = "application/pdf";
        reply.body = smallPdf();
        return reply;
    });

    reportsRoute(backend, "GET", QStringLiteral("/dossier/mentions/reports/:id/pdf"),
        [pdfUrl](const StandInRequest& request) {
            if (request.params.value(QStringLiteral("id")) != QLatin1String("dos-1"))
                return StandInReply::json(200, Json { { "status", "success" }, { "data", Json::object() } });
            return StandInReply::json(
                200, Json { { "status", "success" }, { "data", { { "signedUrl", json::toStd(pdfUrl) } } } });
        });
    reportsRoute(backend, "GET", QStringLiteral("/dossier/mentions/reports/:id"),
        [reputationOf](const StandInRequest& request) {
            const QString id = request.params.value(QStringLiteral("id"));
            const auto [leader, reputation] = reputationOf(request);
            if (!reputation)
                return StandInReply::json(
                    404, Json { { "status", "error" }, { "message", "Dossier not found" } });
            if (id == QLatin1String("dos-2"))
                return StandInReply::json(200,
                    Json { { "status", "success" },
                        { "data", { { "status", "processing" }, { "subjectName", reputation->subject } } } });
            if (id != QLatin1String("dos-1"))
                return StandInReply::json(
                    404, Json { { "status", "error" }, { "message", "Dossier not found" } });
            Json mentions = Json::array();
            Json byPlatform = Json::object();
            for (const StandInWorld::Reputation::Mention& m : reputation->mentions) {
                mentions.push_back(Json { { "platform", m.platform }, { "author", m.author },
                    { "content", m.content }, { "url", "https://news.example/" + m.author },
                    { "mentionCharacter",
                        { { "sentiment", m.sentiment }, { "type", "featured" }, { "relevanceScore", m.score },
                            { "rationale", reputation->rationale } } } });
                byPlatform[m.platform] = byPlatform.value(m.platform, 0) + 1;
            }
            // The rest of the count came from the news.
            byPlatform["news"]
                = byPlatform.value("news", 0) + reputation->totalMentions - int(reputation->mentions.size());
            return StandInReply::json(200,
                Json { { "status", "success" },
                    { "data",
                        { { "status", "COMPLETED" }, { "subjectName", reputation->subject },
                            { "pdfFileName", "dos-1.pdf" }, { "completedAt", reportsDaysAgo(2) },
                            { "totalMentions", reputation->totalMentions }, { "byPlatform", byPlatform },
                            { "aiAnalysis",
                                { { "executiveSummary", reputation->summary },
                                    { "counters",
                                        { { "byType",
                                              { { "casual", 5 }, { "quoted", 3 }, { "featured", 3 },
                                                  { "developmental", 1 } } },
                                            { "bySentiment", { { "positive", 8 }, { "negative", 2 } } },
                                            { "urgent", 1 } } } } },
                            { "enrichedMentions", mentions } } } });
        });
    reportsRoute(backend, "POST", QStringLiteral("/dossier/mentions/self"), [](const StandInRequest&) {
        return StandInReply::json(200,
            Json { { "status", "success" }, { "message", "I'm on it — your dossier will land here shortly." },
                { "data", { { "dispatched", true }, { "reportId", "dos-2" } } } });
    });
    reportsRoute(backend, "POST", QStringLiteral("/dossier/mentions"), [](const StandInRequest& request) {
        const QString subject = json::printedAt(request.json(), "subjectName").value_or(QString());
        if (subject.contains(QLatin1String("blocked"), Qt::CaseInsensitive))
            return StandInReply::json(
                200, Json { { "status", "error" }, { "message", "This keyword is not allowed." } });
        return StandInReply::json(200, Json { { "status", "success" } });
    });

    reportsRoute(backend, "POST", QStringLiteral("/sm-audit"), [](const StandInRequest&) {
        return StandInReply::json(
            200, Json { { "status", "success" }, { "data", { { "id", "au-pending" } } } });
    });
    reportsRoute(
        backend, "GET", QStringLiteral("/sm-audit/reports/:id/pdf"), [pdfUrl](const StandInRequest& request) {
            if (request.params.value(QStringLiteral("id")) == QLatin1String("au-failed"))
                return StandInReply::json(200, Json { { "status", "success" }, { "data", Json::object() } });
            return StandInReply::json(
                200, Json { { "status", "success" }, { "data", { { "signedUrl", json::toStd(pdfUrl) } } } });
        });
    auto pendingReads = std::make_shared<int>(0);
    reportsRoute(backend, "GET", QStringLiteral("/sm-audit/reports/:id"),
        [pendingReads, reputationOf](const StandInRequest& request) {
            const QString id = request.params.value(QStringLiteral("id"));
            const auto [leader, reputation] = reputationOf(request);
            if (!reputation)
                return StandInReply::json(
                    404, Json { { "status", "error" }, { "message", "Report not found" } });
            Json report = { { "id", json::toStd(id) }, { "startDate", reportsDaysAgo(30) },
                { "endDate", reportsDaysAgo(0) }, { "platforms", Json::array({ "INSTAGRAM", "FACEBOOK" }) },
                { "createdAt", reportsDaysAgo(0) } };
            if (id == QLatin1String("au-failed")) {
                report["status"] = "FAILED";
                report["errorMessage"] = "No connected accounts had posts in the period.";
            } else if (id == QLatin1String("au-pending")) {
                // Pending for its first two reads, then completed with two competitors.
                report["status"] = ++*pendingReads <= 2 ? "PENDING" : "COMPLETED";
                if (*pendingReads > 2) {
                    // A second rival whose name the audit never learnt.
                    Json users = { { leader, reputation->subject }, { "cp-1", reputation->rival } };
                    report["auditedUserIds"] = Json::array({ leader, "cp-1", "cp-2" });
                    report["auditedUsers"] = users;
                    users["cp-2"] = nullptr;
                    report["userCount"] = 3;
                    report["includeCompetitors"] = true;
                    report["aiAnalysis"] = auditAnalysis(*reputation, users);
                }
            } else if (id == QLatin1String("au-1")) {
                report["status"] = "COMPLETED";
                report["auditedUserIds"] = Json::array({ leader });
                report["aiAnalysis"] = auditAnalysis(*reputation, Json { { leader, reputation->subject } });
            } else {
                return StandInReply::json(
                    404, Json { { "status", "error" }, { "message", "Report not found" } });
            }
            return StandInReply::json(200, Json { { "status", "success" }, { "data", report } });
        });
}
