#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <optional>

// The kinds of interrupt payload an interrupt message names under its
// metadata's "payloadKind"; the data itself is under "payload".
enum class ChatPayloadKind {
    goalProposalV1,
    mandateProposalV1,
    inputStreamProposalV1,
    widgetProposalV1,
    subjectProposalV1,
    playbookProposalV1,
    subjectCreatePrerequisiteV1,
    sourceAdapterPrerequisiteV1,
    connectionPrerequisiteV1,
    questionCardV1,
    strategyDraftV1,
    routineProposalV1,
    sequenceProposalV1,
    strategyDraftV2,
    projectProposalV1,
    presentationProposalV1,
    presentationEditProposalV1,
    broadcastBatchApprovalV1,
    storyProjectProposalV1,
    manuscriptEditProposalV1,
    videoProposalV1,
    imageProposalV1,
    documentProposalV1,
};

template<> struct WireNames<ChatPayloadKind> {
    static constexpr std::array names = {
        "goal-proposal-v1",
        "mandate-proposal-v1",
        "input-stream-proposal-v1",
        "widget-proposal-v1",
        "subject-proposal-v1",
        "playbook-proposal-v1",
        "subject-create-prerequisite-v1",
        "source-adapter-prerequisite-v1",
        "connection-prerequisite-v1",
        "question-card-v1",
        "strategy-draft-v1",
        "routine-proposal-v1",
        "sequence-proposal-v1",
        "strategy-draft-v2",
        "project-proposal-v1",
        "presentation-proposal-v1",
        "presentation-edit-proposal-v1",
        "broadcast-batch-approval-v1",
        "story-project-proposal-v1",
        "manuscript-edit-proposal-v1",
        "video-proposal-v1",
        "image-proposal-v1",
        "document-proposal-v1",
    };
};
static_assert(
    WireNames<ChatPayloadKind>::names.size() == std::size_t(ChatPayloadKind::documentProposalV1) + 1);

namespace chat_payload_kind {

// The kinds drawn by an approval card of their own kind; the question card
// and the two strategy drafts have chat messages of their own instead.
bool hasApprovalCard(ChatPayloadKind kind);
bool isStrategyDraft(ChatPayloadKind kind);
// The three prerequisite kinds, answered with confirm- or
// cancel-prerequisite events rather than proposal events.
bool isPrerequisite(ChatPayloadKind kind);

// The kind named by an interrupt message's metadata ("payloadKind"); nothing
// when the metadata is no map, the key is missing, is no text, or names no
// known kind (exact, case-sensitive match).
std::optional<ChatPayloadKind> ofMetadata(const Json& metadata);

} // namespace chat_payload_kind
