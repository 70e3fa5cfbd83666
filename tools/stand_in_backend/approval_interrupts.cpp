#include "approval_interrupts.h"

namespace approval_interrupts {
namespace {

Json goalPayload()
{
    return Json { { "spec",
                      { { "name", "168 eggs per bird this FY" }, { "anchorSubjectId", "subj-flock" },
                          { "metricName", "Eggs per bird" }, { "metricUnit", "eggs" },
                          { "metricDirection", "higher_is_better" }, { "targetKind", "numeric" },
                          { "targetValue", 168 }, { "horizonKind", "ongoing" } } },
        { "existingGoalName", nullptr } };
}

Json streamPayload(const char* name, const char* provider, const char* source, int cadence)
{
    return Json { { "spec",
                      { { "name", name }, { "provider", provider }, { "source", source }, { "kind", "POLL" },
                          { "cadenceMinutes", cadence }, { "tags", Json::array() } } },
        { "disposition", "create" } };
}

Json subjectPayload(const char* name, const char* category, Json aliases, const char* platform)
{
    Json entry
        = { { "spec", { { "name", name }, { "aliases", std::move(aliases) }, { "category", category } } },
              { "disposition", "create" } };
    if (platform)
        entry["watchOn"] = Json::array({ { { "platform", platform } } });
    return entry;
}

Json tilePayload()
{
    return Json {
        { "spec",
            { { "shapeId", "common.competitors" }, { "subjectId", "subj-rival" },
                { "synthesisFocus", "Pricing announcements and PR moves." },
                { "actionPolicy", "Recommend pricing-response moves; never suggest marketing pivots." } } },
        { "disposition", "create" }, { "headline", "Rival Farms" }
    };
}

Json playbookPayload()
{
    return Json {
        { "spec",
            { { "content", "Reply to every review within a day." }, { "scope", "playbook:operations" } } },
        { "disposition", "conflicts-with-existing" },
        { "conflictsWith",
            Json::array({ { { "noteId", "note-7" }, { "content", "Reply to reviews within an hour." },
                { "reason", "Both set a reply time for reviews." } } }) }
    };
}

Json checkInPayload(
    const char* index, const char* name, const char* cron, const char* cadence, const QString& timeZone)
{
    return Json { { "spec",
                      { { "name", name }, { "intent", "So you start the day knowing what was said." },
                          { "action", "Pull the overnight mentions and send me a short summary" },
                          { "clockCron", cron }, { "timezone", json::toStd(timeZone) },
                          { "cadenceLabel", cadence } } },
        { "proposalIndexId", index }, { "disposition", "create" },
        { "ambiguities",
            Json::array({ { { "field", "clockCron" }, { "question", "Is 8:00 early enough?" } } }) } };
}

Json followUpPayload()
{
    return Json { { "spec",
                      { { "name", "Post-meeting follow-up" },
                          { "description", "Three short nudges after a first meeting." },
                          { "steps",
                              Json::array({ { { "order", 1 }, { "offsetDays", 1 }, { "channel", "email" },
                                                { "brief", "Thank them and share the notes." },
                                                { "cadenceLabel", "Next morning" } },
                                  { { "order", 2 }, { "offsetDays", 4 }, { "channel", "email" },
                                      { "brief", "Check whether the proposal landed." } } }) },
                          { "stopOnReply", true }, { "enrollContactIds", Json::array() } } },
        { "proposalIndexId", "seq-1" } };
}

QByteArray sseEvent(const Json& event)
{
    return QByteArrayLiteral("data: ") + json::dump(event) + QByteArrayLiteral("\n\n");
}

} // namespace

std::optional<Json> approvalInterruptFor(
    const QString& userText, const QString& interruptId, const QString& timeZone)
{
    Json interrupt = { { "type", "interrupt" }, { "interruptId", json::toStd(interruptId) } };
    if (userText.contains(QLatin1String("goal"), Qt::CaseInsensitive)) {
        interrupt["payloadKind"] = "goal-proposal-v1";
        interrupt["interruptStatus"] = "PENDING";
        interrupt["payload"] = goalPayload();
        return interrupt;
    }
    if (userText.contains(QLatin1String("streams"), Qt::CaseInsensitive)) {
        interrupt["payloadKind"] = "input-stream-proposal-v1";
        interrupt["interruptStatus"] = "PENDING";
        interrupt["payload"] = Json::array({ streamPayload("Competitor videos", "youtube", "@rivalfarm", 120),
            streamPayload("Feed prices", "news", "", 1440) });
        return interrupt;
    }
    if (userText.contains(QLatin1String("stream"), Qt::CaseInsensitive)) {
        interrupt["payloadKind"] = "input-stream-proposal-v1";
        interrupt["interruptStatus"] = "PENDING";
        interrupt["payload"] = streamPayload("Competitor videos", "youtube", "@rivalfarm", 120);
        return interrupt;
    }
    const auto raise = [&interrupt](const char* kind, Json payload) {
        interrupt["payloadKind"] = kind;
        interrupt["interruptStatus"] = "PENDING";
        interrupt["payload"] = std::move(payload);
        return interrupt;
    };
    if (userText.contains(QLatin1String("subjects"), Qt::CaseInsensitive)) {
        return raise("subject-proposal-v1",
            Json::array({ subjectPayload(
                              "Rival Farms", "ORGANIZATION", Json::array({ "@rivalfarms" }), "instagram"),
                subjectPayload("Feed prices", "TOPIC", Json::array(), nullptr),
                subjectPayload("Avian flu outbreak", "PHENOMENON", Json::array({ "bird flu" }), "news") }));
    }
    if (userText.contains(QLatin1String("subject"), Qt::CaseInsensitive)) {
        return raise("subject-proposal-v1",
            subjectPayload(
                "Harbour Street Bakery", "ORGANIZATION", Json::array({ "@harbourbakery" }), "instagram"));
    }
    if (userText.contains(QLatin1String("tile"), Qt::CaseInsensitive))
        return raise("widget-proposal-v1", tilePayload());
    if (userText.contains(QLatin1String("playbook"), Qt::CaseInsensitive))
        return raise("playbook-proposal-v1", playbookPayload());
    if (userText.contains(QLatin1String("check-ins"), Qt::CaseInsensitive)) {
        return raise("routine-proposal-v1",
            Json::array(
                { checkInPayload("r-1", "Insurance renewal", "0 0 1 1 *", "Every 1 January", timeZone),
                    checkInPayload("r-2", "Tax filing", "0 0 1 1 *", "Every 1 January", timeZone) }));
    }
    if (userText.contains(QLatin1String("check-in"), Qt::CaseInsensitive))
        return raise("routine-proposal-v1",
            checkInPayload("r-1", "Morning news round-up", "0 8 * * 1-5", "Weekdays at 8:00", timeZone));
    if (userText.contains(QLatin1String("follow-up"), Qt::CaseInsensitive))
        return raise("sequence-proposal-v1", followUpPayload());
    if (userText.contains(QLatin1String("plain"), Qt::CaseInsensitive)) {
        interrupt["interruptStatus"] = "PENDING";
        return interrupt;
    }
    return std::nullopt;
}

QString interruptTextFor(const Json& interrupt)
{
    const std::string kind = interrupt.value("payloadKind", std::string());
    if (kind == "goal-proposal-v1")
        return QStringLiteral("I'd like to set up this goal for you.");
    if (kind == "input-stream-proposal-v1")
        return QStringLiteral("I'd like to keep an eye on these sources.");
    if (kind == "subject-proposal-v1")
        return QStringLiteral("I'd like to start watching these for you.");
    if (kind == "widget-proposal-v1")
        return QStringLiteral("I'd like to add this tile to your dashboard.");
    if (kind == "playbook-proposal-v1")
        return QStringLiteral("I'd like to keep this rule in your playbook.");
    if (kind == "routine-proposal-v1")
        return QStringLiteral("I'd like to schedule a check-in for you.");
    if (kind == "sequence-proposal-v1")
        return QStringLiteral("I'd like to set up a follow-up plan.");
    return QStringLiteral("Shall I send the weekly summary to the whole team?");
}

QString resolutionOf(const Json& respondBody)
{
    const std::string command = respondBody.value("command", std::string());
    const Json* event = json::find(respondBody, "resumeEvent");
    const std::string kind
        = event && event->is_object() ? event->value("kind", std::string()) : std::string();
    if (kind == "refine-proposal-v1")
        return QStringLiteral("refining");
    if (command.find("REJECT") != std::string::npos || kind.rfind("cancel-", 0) == 0)
        return QStringLiteral("rejected");
    return QStringLiteral("approved");
}

QString resolutionAnswerFor(const Json& respondBody)
{
    const QString resolution = resolutionOf(respondBody);
    if (resolution == QLatin1String("refining"))
        return QStringLiteral("Understood, I'll rework the proposal.");
    if (resolution == QLatin1String("rejected"))
        return QStringLiteral("Alright, I've set that aside.");
    return QStringLiteral("Done, that's in place now.");
}

QByteArray resolutionStreamFor(const QString& conversationId, const Json& respondBody)
{
    QByteArray body
        = sseEvent(Json { { "type", "meta" }, { "conversationId", json::toStd(conversationId) } });
    const QString answer = resolutionAnswerFor(respondBody);
    for (const QString& word : answer.split(u' ')) {
        body += sseEvent(Json { { "text", json::toStd(word + u' ') },
            { "metadata", { { "type", "llm_token" }, { "isSynthesis", true } } } });
    }
    body += QByteArrayLiteral("data: [DONE]\n\n");
    return body;
}

} // namespace approval_interrupts
