#include "data/chat_payloads/resume_event_builders.h"

namespace resume_events {

QString proposalIdOf(const Message& message)
{
    return message.interruptId && !message.interruptId->isEmpty() ? *message.interruptId : message.id;
}

ConfirmProposalEventV1 confirm(const Message& message)
{
    return ConfirmProposalEventV1(proposalIdOf(message));
}

CancelProposalEventV1 cancelProposal(const Message& message)
{
    return CancelProposalEventV1(proposalIdOf(message));
}

RefineProposalEventV1 refineProposal(const Message& message, const QString& instructions)
{
    return RefineProposalEventV1(proposalIdOf(message), instructions);
}

ConfirmPrerequisiteEventV1 confirmPrerequisite(const Message& message, std::optional<Json> editedPayload)
{
    if (editedPayload && !editedPayload->is_object())
        editedPayload.reset();
    return ConfirmPrerequisiteEventV1(proposalIdOf(message), std::move(editedPayload));
}

CancelPrerequisiteEventV1 cancelPrerequisite(const Message& message)
{
    return CancelPrerequisiteEventV1(proposalIdOf(message));
}

AnswerQuestionEventV1 answerQuestion(const Message& message, const QuestionCardResolutionPayload& answer)
{
    return AnswerQuestionEventV1(
        proposalIdOf(message), answer.selectedValues, answer.freeText, answer.confirmed);
}

ReleaseBroadcastEventV1 releaseBroadcast(const Message& message, const BroadcastBatchApprovalPayloadV1& batch)
{
    return ReleaseBroadcastEventV1(proposalIdOf(message), batch.sagaId);
}

CancelBroadcastEventV1 cancelBroadcast(const Message& message, const BroadcastBatchApprovalPayloadV1& batch)
{
    return CancelBroadcastEventV1(proposalIdOf(message), batch.sagaId);
}

} // namespace resume_events
