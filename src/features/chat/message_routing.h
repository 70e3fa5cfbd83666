#pragma once

#include <QString>

#include <optional>

struct Message;

// Which row stands for a chat message, and the small rules its rows follow.
namespace message_routing {

enum class RowKind {
    resolvedInterrupt, // the bar of a decided interrupt
    interruptCard, // the one slot approval and strategist cards fill
    nothing, // progress lines take no space
    userBubble,
    assistantReply,
};

// Throws json::TypeError when "interruptStatus" or "payloadKind" is present
// and not text.
RowKind route(const Message& message);

// The interrupt id replies carry: the message's interruptId, else its id.
QString interruptIdOf(const Message& message);

// Whether the message's metadata holds a key that makes it a content card.
bool hasContentCardKeys(const Message& message);

// The leader may rewrite the message: the chat is idle, the id is the
// server's, the text is not blank and the stored role entry is "user".
bool isEditable(const Message& message, bool chatBusy);

// "3:07 PM", or "Dana · 3:07 PM" for a teammate's message.
QString userTimeLabel(const Message& message, const std::optional<QString>& currentUserId);
// "h:mm a" in local time.
QString timeLabel(const Message& message);

// Nothing to draw: no text, no reasoning, no status line, no artifacts and
// (for a reply) no card.
bool isBlank(
    const Message& message, bool isUser, const std::optional<QString>& statusMessage, bool drawsCard);

// The reasoning box belongs above the reply.
bool showsReasoning(const Message& message, bool streaming, const std::optional<QString>& statusMessage);

} // namespace message_routing
