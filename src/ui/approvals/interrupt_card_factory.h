#pragma once

#include "data/chat_payloads/chat_payload_kind.h"

#include <functional>

class ChatService;
class QWidget;
struct Message;

namespace approvals {

// The card of an interrupt waiting for a decision, for the transcript's
// interrupt slot: the approval card of its payload kind, the multi-item card
// of an interrupt with items, else the plain card; nullptr when this library
// draws no card for it (the question card and the strategy drafts).
QWidget* createInterruptCard(const Message& message, ChatService* chat, QWidget* parent);

// The card another area draws for a payload kind that has no approval card
// (the question card and the strategy drafts); createInterruptCard makes it
// through this maker. Registering a kind again replaces its maker.
using InterruptCardMaker
    = std::function<QWidget*(const Message& message, ChatService* chat, QWidget* parent)>;
void registerInterruptCard(ChatPayloadKind kind, InterruptCardMaker maker);

} // namespace approvals
