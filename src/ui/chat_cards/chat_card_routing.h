#pragma once

#include <QString>

struct Message;

// What the transcript row needs to know about the card of a message beyond
// the three factory functions.
namespace chat_cards {

// True when the card shows the message's text itself (a content card or the
// bar of a decided interrupt), so the row paints no text of its own.
bool replacesText(const Message& message);

// A decided interrupt (status set and not "PENDING"): its whole row is the
// resolved bar.
bool isResolvedInterrupt(const Message& message);

// The leader's own turn (role "user"). Its card (the attachments) stands
// above the turn's text inside the bubble; every other card stands below.
bool isLeaderTurn(const Message& message);
inline bool cardAboveText(const Message& message)
{
    return isLeaderTurn(message);
}

} // namespace chat_cards
