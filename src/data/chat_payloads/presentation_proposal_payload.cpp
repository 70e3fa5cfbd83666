#include "data/chat_payloads/presentation_proposal_payload.h"

#include "data/chat_records/payload_reader.h"

std::optional<PresentationProposalPayloadV1> PresentationProposalPayloadV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    const std::optional<Json> specJson = r.object("spec");
    const std::optional<QString> proposalIndexId = r.text("proposalIndexId");
    if (!specJson || !proposalIndexId)
        return std::nullopt;
    std::optional<PresentationProposalSpecV1> spec = PresentationProposalSpecV1::fromJson(*specJson);
    if (!spec)
        return std::nullopt;
    r.checkText("disposition");
    r.checkText("summary");
    r.checkText("updateArtifactId");
    r.checkText("reasoning");
    return PresentationProposalPayloadV1 { std::move(*spec) };
}
