#pragma once

#include "base/json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The approval interrupts the stand-in's scripted turn raises, one per
// keyword of the leader's text, and the streamed answers to their replies.
namespace approval_interrupts {

// The interrupt metadata ("type", "interruptId", "payloadKind",
// "interruptStatus", "payload") for the first keyword the text holds, with
// `interruptId` as its id; nothing when it holds none. Keywords: "goal",
// "streams" (a batch of two sources), "stream", "subjects" (a batch of
// three), "subject", "tile" (a dashboard tile), "playbook" (a rule that
// contradicts one already kept), "check-ins" (a batch of two fixed dates),
// "check-in", "follow-up" (a follow-up plan), "plain" (an interrupt without
// a payload kind). A check-in's times are in `timeZone` (the leader's).
std::optional<Json> approvalInterruptFor(
    const QString& userText, const QString& interruptId, const QString& timeZone = QStringLiteral("UTC"));
// The line the interrupt message shows as its text.
QString interruptTextFor(const Json& interrupt);

// What the server does with a reply: "approved", "rejected" or "refining",
// from the reply's command and its resumeEvent kind.
QString resolutionOf(const Json& respondBody);
// The resolution stream of a reply: a meta event, the answer's tokens and
// the end marker, as server-sent-event bytes.
QByteArray resolutionStreamFor(const QString& conversationId, const Json& respondBody);
// The answer line of that stream.
QString resolutionAnswerFor(const Json& respondBody);

} // namespace approval_interrupts
