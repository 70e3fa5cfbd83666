#include "data/chat_payloads/manuscript_edit_proposal_payload.h"

#include "data/chat_records/payload_reader.h"

std::optional<ManuscriptChangeV1> ManuscriptChangeV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    const std::optional<ManuscriptChangeOperation> operation
        = r.wireEnum<ManuscriptChangeOperation>("operation");
    std::optional<QString> summary = r.text("summary");
    if (!operation || !summary)
        return std::nullopt;
    ManuscriptChangeV1 c;
    c.operation = *operation;
    c.summary = std::move(*summary);
    c.slug = r.text("slug");
    c.chapterTitle = r.text("chapterTitle");
    c.newTitle = r.text("newTitle");
    c.toIndex = r.number("toIndex");
    c.body = r.text("body");
    return c;
}

Json ManuscriptChangeV1::toJson() const
{
    return PayloadWriter()
        .put("operation", toWire(operation))
        .put("summary", summary)
        .putIfSet("slug", slug)
        .putIfSet("chapterTitle", chapterTitle)
        .putIfSet("newTitle", newTitle)
        .putIfSet("toIndex", toIndex)
        .putIfSet("body", body)
        .take();
}

std::optional<ManuscriptEditProposalPayloadV1> ManuscriptEditProposalPayloadV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> proposalId = r.text("proposalId");
    std::optional<QString> artifactId = r.text("artifactId");
    std::optional<QString> documentTitle = r.text("documentTitle");
    if (!proposalId || !artifactId || !documentTitle)
        return std::nullopt;
    ManuscriptEditProposalPayloadV1 p;
    p.proposalId = std::move(*proposalId);
    p.artifactId = std::move(*artifactId);
    p.documentTitle = std::move(*documentTitle);
    p.changes = r.records<ManuscriptChangeV1>("changes", &ManuscriptChangeV1::fromJson);
    p.summary = r.text("summary");
    return p;
}

Json ManuscriptEditProposalPayloadV1::toJson() const
{
    return PayloadWriter()
        .put("proposalId", proposalId)
        .put("artifactId", artifactId)
        .put("documentTitle", documentTitle)
        .putRecords("changes", changes)
        .putIfSet("summary", summary)
        .take();
}
