#pragma once

class ChatService;
class QWidget;
struct Message;

namespace approvals {

// The card of an interrupt waiting for a decision, for the transcript's
// interrupt slot: the approval card of its payload kind, the plain card of
// an interrupt without a kind (or of an unknown one) that is no multi-item
// interrupt; nullptr when this library draws no card for it (the question
// card, the strategy drafts, multi-item interrupts).
QWidget* createInterruptCard(const Message& message, ChatService* chat, QWidget* parent);

} // namespace approvals
