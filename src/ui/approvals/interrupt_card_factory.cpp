#include "ui/approvals/interrupt_card_factory.h"

#include "base/async.h"
#include "data/chat/chat_service.h"
#include "data/chat/message.h"
#include "ui/approvals/approval_card.h"
#include "ui/approvals/chat_interrupt_card.h"
#include "ui/approvals/multi_item_card.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/approvals/reply_guard.h"

#include <QPointer>

#include <map>

namespace approvals {

namespace {
std::map<ChatPayloadKind, InterruptCardMaker>& interruptCardMakers()
{
    static std::map<ChatPayloadKind, InterruptCardMaker> makers;
    return makers;
}
} // namespace

void registerInterruptCard(ChatPayloadKind kind, InterruptCardMaker maker)
{
    interruptCardMakers()[kind] = std::move(maker);
}

QWidget* createInterruptCard(const Message& message, ChatService* chat, QWidget* parent)
{
    registerDefaultPayloadKinds();
    if (const std::optional<ChatPayloadKind> kind
        = chat_payload_kind::ofMetadata(message.metadataOrEmpty())) {
        if (!chat_payload_kind::hasApprovalCard(*kind)) {
            const auto maker = interruptCardMakers().find(*kind);
            return maker != interruptCardMakers().end() && maker->second
                ? maker->second(message, chat, parent)
                : nullptr;
        }
        return new HitlInterruptCard(message, *kind, chat, parent);
    }
    QPointer<ChatService> engine(chat);
    if (message.isMultiItemInterrupt()) {
        return new MultiItemHitlCard(
            proposal_payload::interruptKey(message), message.multiItemHitlItems(),
            message.multiItemHeader().value_or(message.content), message.multiItemMandateContext(),
            [engine](const QString& interruptId, const QString& reply) {
                // A reply refused while a turn runs is dropped; the card stays as it was.
                if (mayAnswer(engine, interruptId))
                    runDetached(engine->sendInterruptResponse(interruptId, reply));
            },
            parent);
    }
    return new ChatInterruptCard(
        message.content, proposal_payload::interruptKey(message),
        [engine](const QString& interruptId, const QString& action) {
            if (mayAnswer(engine, interruptId))
                runDetached(engine->sendInterruptResponse(interruptId, action));
        },
        parent);
}

} // namespace approvals
