#include "data/chat_payloads/pending_action_snapshot.h"

#include "data/chat_records/payload_reader.h"

PendingActionSnapshot PendingActionSnapshot::fromJson(const Json& json)
{
    const PayloadReader r(json);
    PendingActionSnapshot s;
    s.payload = r.objectOrEmpty("payload");
    s.id = payload::idText(r.raw("id")).value_or(QString());
    s.status = payload::idText(r.raw("status")).value_or(QStringLiteral("PENDING"));
    const Json* created = r.raw("createdAt");
    std::optional<QDateTime> when;
    if (created && created->is_string())
        when = json::parseDateTime(json::toQString(created->get<std::string>()));
    s.createdAt = when ? when->toLocalTime() : QDateTime::currentDateTime();
    const Json* reason = r.raw("rejectionReason");
    if (reason && reason->is_string())
        s.rejectionReason = json::toQString(reason->get<std::string>());
    return s;
}

PendingActionSnapshot PendingActionSnapshot::copyWith(const QString& newStatus) const
{
    PendingActionSnapshot copy = *this;
    copy.status = newStatus;
    copy.sending = true;
    return copy;
}

std::optional<QString> PendingActionSnapshot::draftText() const
{
    return PayloadReader(payload).text("draftText");
}

std::optional<QString> PendingActionSnapshot::contactPhone() const
{
    return PayloadReader(payload).text("contactPhone");
}

std::optional<QString> PendingActionSnapshot::contactDisplay() const
{
    return PayloadReader(payload).text("contactDisplay");
}

QString PendingActionSnapshot::recipientDisplay() const
{
    if (const std::optional<QString> display = contactDisplay(); display && !display->trimmed().isEmpty())
        return *display;
    if (const std::optional<QString> phone = contactPhone(); phone && !phone->trimmed().isEmpty())
        return *phone;
    return QStringLiteral("this contact");
}

std::optional<QString> PendingActionSnapshot::channel() const
{
    auto textOf = [this](const char* key) -> std::optional<QString> {
        auto it = payload.find(key);
        if (it == payload.end() || !it->is_string())
            return std::nullopt;
        QString text = json::toQString(it->get<std::string>());
        if (text.isEmpty())
            return std::nullopt;
        return text;
    };
    if (std::optional<QString> channel = textOf("channel"))
        return channel;
    if (std::optional<QString> platform = textOf("platform"))
        return platform->toLower();
    return std::nullopt;
}

QString PendingActionSnapshot::channelDisplay() const
{
    const QString c = channel().value_or(QString());
    if (c == QLatin1String("whatsapp"))
        return QStringLiteral("WhatsApp");
    if (c == QLatin1String("instagram"))
        return QStringLiteral("Instagram DM");
    if (c == QLatin1String("facebook") || c == QLatin1String("messenger"))
        return QStringLiteral("Messenger");
    return QStringLiteral("this channel");
}
