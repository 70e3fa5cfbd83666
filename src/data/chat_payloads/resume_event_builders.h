#pragma once

#include "base/json.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/broadcast_batch_approval_payload.h"
#include "data/chat_payloads/interrupt_resolution_payloads.h"

#include <QList>
#include <QString>

#include <optional>

// Builds the resume event that answers an interrupt message, from the
// message and the payload records the card read and edited. Each event
// answers the message's `interruptId`, else its id.
namespace resume_events {

QString proposalIdOf(const Message& message);

// confirm-proposal-v1 whose `editedPayload` holds each record's toJson(), in
// order (the edited specs of a batch, a media proposal, a presentation edit,
// a story project...). `droppedIndices` are the batch rows the leader left out.
template<typename Record>
ConfirmProposalEventV1 confirmEdited(
    const Message& message, const QList<Record>& edited, QList<qint64> droppedIndices = {})
{
    QList<Json> items;
    items.reserve(edited.size());
    for (const Record& record : edited)
        items.append(record.toJson());
    return ConfirmProposalEventV1(proposalIdOf(message), std::move(items), std::move(droppedIndices));
}

// The same for a card that edits one record: a list of one element.
template<typename Record> ConfirmProposalEventV1 confirmOne(const Message& message, const Record& edited)
{
    return confirmEdited(message, QList<Record> { edited });
}

// confirm-proposal-v1 without an edited payload (a strategy draft, a card
// without edits).
ConfirmProposalEventV1 confirm(const Message& message);
CancelProposalEventV1 cancelProposal(const Message& message);
RefineProposalEventV1 refineProposal(const Message& message, const QString& instructions);
ConfirmPrerequisiteEventV1 confirmPrerequisite(
    const Message& message, std::optional<Json> editedPayload = std::nullopt);
CancelPrerequisiteEventV1 cancelPrerequisite(const Message& message);
AnswerQuestionEventV1 answerQuestion(const Message& message, const QuestionCardResolutionPayload& answer);
ReleaseBroadcastEventV1 releaseBroadcast(
    const Message& message, const BroadcastBatchApprovalPayloadV1& batch);
CancelBroadcastEventV1 cancelBroadcast(const Message& message, const BroadcastBatchApprovalPayloadV1& batch);

} // namespace resume_events
