#include "data/chat_payloads/presentation_edit_proposal_payload.h"

#include "data/chat_records/payload_reader.h"

SlideContentSummaryV1 SlideContentSummaryV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    SlideContentSummaryV1 s { r.text("heading") };
    r.checkText("subheading");
    r.checkNumber("bulletCount");
    return s;
}

std::optional<PresentationEditProposalPayloadV1> PresentationEditProposalPayloadV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> artifactId = r.text("artifactId");
    std::optional<QString> proposalIndexId = r.text("proposalIndexId");
    const std::optional<PresentationEditOperation> operation
        = r.wireEnum<PresentationEditOperation>("operation");
    if (!artifactId || !proposalIndexId || !operation)
        return std::nullopt;
    PresentationEditProposalPayloadV1 p;
    p.artifactId = std::move(*artifactId);
    p.proposalIndexId = std::move(*proposalIndexId);
    p.operation = *operation;
    p.slideIndex = r.number("slideIndex");
    p.toIndex = r.number("toIndex");
    if (const std::optional<Json> after = r.object("after"))
        p.after = SlideContentSummaryV1::fromJson(*after);
    if (const std::optional<Json> before = r.object("before"))
        p.before = SlideContentSummaryV1::fromJson(*before);
    p.summary = r.text("summary");
    p.reasoning = r.text("reasoning");
    return p;
}

Json PresentationEditProposalPayloadV1::toJson() const
{
    return PayloadWriter()
        .put("artifactId", artifactId)
        .put("operation", toWire(operation))
        .putOrNull("slideIndex", slideIndex)
        .putOrNull("toIndex", toIndex)
        .take();
}
