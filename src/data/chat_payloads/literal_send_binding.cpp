#include "data/chat_payloads/literal_send_binding.h"

namespace {

void addId(QList<QPair<QString, QString>>& ids, const char* key, const std::optional<QString>& value)
{
    if (value)
        ids.append({ QString::fromLatin1(key), *value });
}

} // namespace

std::optional<QString> LiteralSendBinding::targetId(const QString& key) const
{
    for (const auto& [name, value] : targetIds) {
        if (name == key)
            return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    return std::nullopt;
}

LiteralSendBinding LiteralSendBinding::fbDm(std::optional<QString> conversationId,
    std::optional<QString> pageId, std::optional<QString> recipientId, QString recipientLabel,
    std::function<void(const QString&)> onSent)
{
    LiteralSendBinding b;
    b.kind = QString::fromLatin1(fbDmKind);
    b.channelLabel = QStringLiteral("Messenger");
    b.recipientLabel = std::move(recipientLabel);
    addId(b.targetIds, "conversationId", conversationId);
    addId(b.targetIds, "pageId", pageId);
    addId(b.targetIds, "recipientId", recipientId);
    b.onSent = std::move(onSent);
    return b;
}

LiteralSendBinding LiteralSendBinding::igDm(std::optional<QString> conversationId,
    std::optional<QString> pageId, std::optional<QString> igAccountId, std::optional<QString> recipientId,
    QString recipientLabel, std::function<void(const QString&)> onSent)
{
    LiteralSendBinding b;
    b.kind = QString::fromLatin1(igDmKind);
    b.channelLabel = QStringLiteral("Instagram DM");
    b.recipientLabel = std::move(recipientLabel);
    addId(b.targetIds, "conversationId", conversationId);
    addId(b.targetIds, "pageId", pageId);
    addId(b.targetIds, "igAccountId", igAccountId);
    addId(b.targetIds, "recipientId", recipientId);
    b.onSent = std::move(onSent);
    return b;
}

LiteralSendBinding LiteralSendBinding::whatsappDm(
    std::optional<QString> contactPhone, QString recipientLabel, std::function<void(const QString&)> onSent)
{
    LiteralSendBinding b;
    b.kind = QString::fromLatin1(whatsappDmKind);
    b.channelLabel = QStringLiteral("WhatsApp");
    b.recipientLabel = std::move(recipientLabel);
    addId(b.targetIds, "contactPhone", contactPhone);
    b.onSent = std::move(onSent);
    return b;
}
