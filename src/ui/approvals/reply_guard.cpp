#include "ui/approvals/reply_guard.h"

#include "data/chat/chat_service.h"
#include "data/chat/message.h"

namespace approvals {

bool mayAnswer(const ChatService* chat, const QString& interruptKey)
{
    if (!chat || chat->isSending() || chat->isStreaming())
        return false;
    for (const Message& message : chat->messages()) {
        const bool same
            = message.interruptId ? *message.interruptId == interruptKey : message.id == interruptKey;
        if (same)
            return message.isPendingInterrupt();
    }
    // Not in the engine's list (yet): the engine decides.
    return true;
}

} // namespace approvals
