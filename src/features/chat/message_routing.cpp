#include "features/chat/message_routing.h"

#include "base/json.h"
#include "data/chat/message.h"

#include <QLocale>

namespace message_routing {
namespace {

std::optional<QString> metadataText(const Message& message, const char* key)
{
    const Json& metadata = message.metadataOrEmpty();
    auto it = metadata.find(key);
    if (it == metadata.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw json::TypeError(key, "string", *it);
    return json::toQString(it->get<std::string>());
}

} // namespace

RowKind route(const Message& message)
{
    const std::optional<QString> type = metadataText(message, "type");
    const std::optional<QString> status = metadataText(message, "interruptStatus");
    if (type == QLatin1String("interrupt") && status && *status != QLatin1String("PENDING"))
        return RowKind::resolvedInterrupt;
    if (message.isInterrupt()) {
        (void)metadataText(message, "payloadKind");
        return RowKind::interruptCard;
    }
    if (message.isProgress())
        return RowKind::nothing;
    if (message.role() == QLatin1String("user") && !hasContentCardKeys(message))
        return RowKind::userBubble;
    return RowKind::assistantReply;
}

QString interruptIdOf(const Message& message)
{
    return message.interruptId && !message.interruptId->isEmpty() ? *message.interruptId : message.id;
}

bool hasContentCardKeys(const Message& message)
{
    static const char* keys[] = { "mandateId", "matchedMandateIds", "relevanceScore", "smartBrevitySummary",
        "tweet", "newsItem", "video" };
    const Json& metadata = message.metadataOrEmpty();
    for (const char* key : keys) {
        if (metadata.contains(key))
            return true;
    }
    return false;
}

bool isEditable(const Message& message, bool chatBusy)
{
    if (chatBusy || message.id.startsWith(QLatin1String("temp-")) || message.content.trimmed().isEmpty())
        return false;
    const Json& metadata = message.metadataOrEmpty();
    auto it = metadata.find("role");
    return it != metadata.end() && it->is_string()
        && json::toQString(it->get<std::string>()) == QLatin1String("user");
}

QString timeLabel(const Message& message)
{
    return QLocale::c().toString(message.createdAt.toLocalTime().time(), QStringLiteral("h:mm AP"));
}

QString userTimeLabel(const Message& message, const std::optional<QString>& currentUserId)
{
    const QString time = timeLabel(message);
    if (message.sentBy && currentUserId && *message.sentBy == *currentUserId)
        return time;
    if (message.senderName && !message.senderName->trimmed().isEmpty())
        return message.senderName->trimmed() + QStringLiteral(" \u00B7 ") + time;
    return time;
}

bool isBlank(const Message& message, bool isUser, const std::optional<QString>& statusMessage, bool drawsCard)
{
    if (!message.content.isEmpty())
        return false;
    if ((message.reasoning && !message.reasoning->isEmpty()) || !message.reasoningSteps().isEmpty())
        return false;
    if (statusMessage && !statusMessage->isEmpty())
        return false;
    if (!message.artifacts().isEmpty())
        return false;
    return isUser || !drawsCard;
}

bool showsReasoning(const Message& message, bool streaming, const std::optional<QString>& statusMessage)
{
    for (const ThinkingRound& round : message.thinkingRounds()) {
        if ((round.reasoning && !round.reasoning->trimmed().isEmpty()) || !round.steps.isEmpty())
            return true;
    }
    if (!message.toolProgressSources().isEmpty())
        return true;
    if (streaming && statusMessage && !statusMessage->isEmpty())
        return true;
    return message.thinkingDurationLabel().has_value();
}

} // namespace message_routing
