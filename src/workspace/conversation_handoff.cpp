#include "workspace/conversation_handoff.h"

ConversationHandoff ConversationHandoff::fromExtra(const RouteExtra& extra)
{
    if (const auto* handoff = extra.get<ConversationHandoff>())
        return *handoff;
    if (const auto* attachments = extra.get<QList<Attachment>>())
        return ConversationHandoff { *attachments, std::nullopt, std::nullopt };
    return {};
}
