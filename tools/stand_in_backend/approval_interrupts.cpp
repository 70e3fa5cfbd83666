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

QByteArray sseEvent(const Json& event)
{
    return QByteArrayLiteral("data: ") + json::dump(event) + QByteArrayLiteral("\n\n");
}

} // namespace

std::optional<Json> approvalInterruptFor(const QString& userText, const QString& interruptId)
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
