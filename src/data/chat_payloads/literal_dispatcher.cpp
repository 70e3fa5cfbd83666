#include "data/chat_payloads/literal_dispatcher.h"

#include "base/debug_print.h"
#include "data/chat_payloads/thread_reply_sender.h"

#include <array>

namespace {

using Route
    = QCoro::Task<> (*)(ThreadReplySender& sender, const LiteralSendBinding& binding, const QString& text);

QString required(const LiteralSendBinding& binding, const char* key)
{
    std::optional<QString> id = binding.targetId(QString::fromLatin1(key));
    if (!id) {
        throw MissingLiteralTargetError(
            "Literal send of kind " + binding.kind.toStdString() + " has no " + key);
    }
    return *id;
}

QCoro::Task<> sendWhatsAppDm(
    ThreadReplySender& sender, const LiteralSendBinding& binding, const QString& text)
{
    return sender.sendWhatsAppReply(
        required(binding, "contactPhone"), text, binding.targetId(QStringLiteral("platformAccountId")));
}

QCoro::Task<> sendFbDm(ThreadReplySender& sender, const LiteralSendBinding& binding, const QString& text)
{
    const QString conversationId = required(binding, "conversationId");
    const QString pageId = required(binding, "pageId");
    const QString recipientId = required(binding, "recipientId");
    return sender.sendSocialReply(
        conversationId, text, pageId, QStringLiteral("facebook"), recipientId, std::nullopt);
}

QCoro::Task<> sendIgDm(ThreadReplySender& sender, const LiteralSendBinding& binding, const QString& text)
{
    const QString conversationId = required(binding, "conversationId");
    const QString pageId = required(binding, "pageId");
    const QString recipientId = required(binding, "recipientId");
    return sender.sendSocialReply(conversationId, text, pageId, QStringLiteral("instagram"), recipientId,
        binding.targetId(QStringLiteral("igAccountId")));
}

struct RouteEntry {
    const char* kind;
    const char* logName;
    Route route;
};

const std::array<RouteEntry, 3>& table()
{
    static const std::array<RouteEntry, 3> routes = { {
        { LiteralSendBinding::whatsappDmKind, "WhatsApp DM", &sendWhatsAppDm },
        { LiteralSendBinding::fbDmKind, "FB DM", &sendFbDm },
        { LiteralSendBinding::igDmKind, "IG DM", &sendIgDm },
    } };
    return routes;
}

const RouteEntry* routeFor(const QString& kind)
{
    for (const RouteEntry& entry : table()) {
        if (kind == QLatin1String(entry.kind))
            return &entry;
    }
    return nullptr;
}

std::shared_ptr<ThreadReplySender>& defaultSlot()
{
    static std::shared_ptr<ThreadReplySender> sender;
    return sender;
}

QCoro::Task<> doSend(std::shared_ptr<ThreadReplySender> sender, LiteralSendBinding binding, QString text,
    std::optional<QList<Attachment>> attachments)
{
    const RouteEntry* entry = routeFor(binding.kind);
    if (!entry) {
        throw UnsupportedLiteralSendError("No literal-send route for kind=" + binding.kind.toStdString()
            + ". Phase 2/3 channel — register a sender in LiteralDispatcher._table.");
    }
    if (!sender)
        throw std::logic_error("LiteralDispatcher: no reply sender installed");
    if (attachments && !attachments->isEmpty()) {
        debugPrint(QStringLiteral("[LiteralDispatcher] ") + QString::fromLatin1(entry->logName)
            + QStringLiteral(" ignoring ") + QString::number(attachments->size())
            + QStringLiteral(" attachment(s) — Phase 2 work."));
    }
    auto delivery = entry->route(*sender, binding, text);
    co_await std::move(delivery);
    if (binding.onSent)
        binding.onSent(text);
}

} // namespace

QCoro::Task<> LiteralDispatcher::send(
    LiteralSendBinding binding, QString text, std::optional<QList<Attachment>> attachments)
{
    return doSend(defaultSender(), std::move(binding), std::move(text), std::move(attachments));
}

QCoro::Task<> LiteralDispatcher::send(std::shared_ptr<ThreadReplySender> sender, LiteralSendBinding binding,
    QString text, std::optional<QList<Attachment>> attachments)
{
    return doSend(std::move(sender), std::move(binding), std::move(text), std::move(attachments));
}

std::shared_ptr<ThreadReplySender> LiteralDispatcher::defaultSender()
{
    return defaultSlot();
}

void LiteralDispatcher::setDefaultSender(std::shared_ptr<ThreadReplySender> sender)
{
    defaultSlot() = std::move(sender);
}

bool LiteralDispatcher::hasRoute(const QString& kind)
{
    return routeFor(kind) != nullptr;
}
