#pragma once

#include <QString>

class ChatService;

namespace approvals {

// Whether an answer to the interrupt may go out now: the engine is there,
// no turn of it is being sent or streamed, and its own copy of the
// interrupt (by interrupt id, else message id) is still pending. Every way
// to answer an interrupt asks this first: the approval card, the
// multi-item card with its blanket decisions, the members of a pending
// group (each is one of those) and the plain interrupt card.
bool mayAnswer(const ChatService* chat, const QString& interruptKey);

} // namespace approvals
