#pragma once

class ChatService;
class QWidget;
struct Message;

namespace approvals {

// The card of an interrupt waiting for a decision, for the transcript's
// interrupt slot: the approval card of its payload kind, the multi-item card
// of an interrupt with items, else the plain card; nullptr when this library
// draws no card for it (the question card and the strategy drafts).
QWidget* createInterruptCard(const Message& message, ChatService* chat, QWidget* parent);

} // namespace approvals
