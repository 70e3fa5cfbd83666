#include "data/chat_payloads/document_proposal_payload.h"

#include "data/chat_records/payload_reader.h"

std::optional<DocumentProposalPayloadV1> DocumentProposalPayloadV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> brief = r.text("brief");
    if (!brief)
        return std::nullopt;
    DocumentProposalPayloadV1 p;
    p.brief = std::move(*brief);
    p.proposalId = r.text("proposalId", QString());
    const QString title = r.text("title", QString()).trimmed();
    if (!title.isEmpty())
        p.title = title;
    p.documentKind = r.text("documentKind", p.documentKind);
    p.quality = r.text("quality", p.quality);
    p.register_ = r.text("register", p.register_);
    p.targetWords = r.lenientRounded("targetWords", 900);
    return p;
}

Json DocumentProposalPayloadV1::toJson() const
{
    return PayloadWriter()
        .put("proposalId", proposalId)
        .put("brief", brief)
        .put("title", title)
        .put("documentKind", documentKind)
        .put("quality", quality)
        .put("register", register_)
        .put("targetWords", targetWords)
        .take();
}

DocumentProposalPayloadV1 DocumentProposalPayloadV1::copyWith(const DocumentProposalChanges& changes) const
{
    DocumentProposalPayloadV1 copy = *this;
    copy.quality = changes.quality.value_or(quality);
    copy.register_ = changes.register_.value_or(register_);
    copy.targetWords = changes.targetWords.value_or(targetWords);
    copy.title = changes.title.value_or(title);
    return copy;
}
