#pragma once

#include "base/json.h"
#include "data/chat_payloads/presentation_proposal_deck.h"

#include <optional>

// The payload of a "presentation-proposal-v1" interrupt: a proposed deck.
// Only the deck's spec record is kept; the rest of the payload is checked.
struct PresentationProposalPayloadV1 {
    PresentationProposalSpecV1 spec;

    // Nothing when `spec` is no object or its reader rejects it, or when
    // `proposalIndexId` is missing; `disposition`, `summary`,
    // `updateArtifactId` and `reasoning` must be texts when present.
    static std::optional<PresentationProposalPayloadV1> fromJson(const Json& json);
};
