#include "data/chat_payloads/image_proposal_payload.h"

#include "data/chat_records/payload_reader.h"

std::optional<ImageConceptOptionV1> ImageConceptOptionV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> conceptId = r.text("conceptId");
    std::optional<QString> title = r.text("title");
    if (!conceptId || !title)
        return std::nullopt;
    return ImageConceptOptionV1 { std::move(*conceptId), std::move(*title), r.text("concept", QString()),
        r.text("visualDirection", QString()), r.text("expandedPrompt", QString()) };
}

Json ImageConceptOptionV1::toJson() const
{
    return PayloadWriter()
        .put("conceptId", conceptId)
        .put("title", title)
        .put("concept", concept_)
        .put("visualDirection", visualDirection)
        .put("expandedPrompt", expandedPrompt)
        .take();
}

ImageBrandStateV1 ImageBrandStateV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    ImageBrandStateV1 s;
    s.kitFound = r.truth("kitFound", false);
    s.kitName = r.text("kitName");
    s.colorsAvailable = r.truth("colorsAvailable", false);
    s.logoAsset = r.text("logoAsset", s.logoAsset);
    s.reason = r.text("reason");
    return s;
}

Json ImageBrandStateV1::toJson() const
{
    return PayloadWriter()
        .put("kitFound", kitFound)
        .putOrNull("kitName", kitName)
        .put("colorsAvailable", colorsAvailable)
        .put("logoAsset", logoAsset)
        .putOrNull("reason", reason)
        .take();
}

std::optional<ImageProposalPayloadV1> ImageProposalPayloadV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> creativeBrief = r.text("creativeBrief");
    std::optional<QString> subject = r.text("subject");
    if (!creativeBrief || !subject)
        return std::nullopt;
    ImageProposalPayloadV1 p;
    p.creativeBrief = std::move(*creativeBrief);
    p.subject = std::move(*subject);
    p.concepts = r.records<ImageConceptOptionV1>("concepts", &ImageConceptOptionV1::fromJson);
    if (const std::optional<Json> brand = r.object("brandState"))
        p.brandState = ImageBrandStateV1::fromJson(*brand);
    p.proposalId = r.text("proposalId", QString());
    p.selectedConceptId = r.text("selectedConceptId");
    if (!p.selectedConceptId && !p.concepts.isEmpty())
        p.selectedConceptId = p.concepts.first().conceptId;
    p.promptNote = r.text("promptNote", QString());
    p.aspectRatio = r.text("aspectRatio", p.aspectRatio);
    p.useBrandStyle = r.truth("useBrandStyle", true);
    p.includeLogo = r.truth("includeLogo", false);
    p.logoCorner = r.text("logoCorner", p.logoCorner);
    p.creativeDepth = r.text("creativeDepth", p.creativeDepth);
    return p;
}

Json ImageProposalPayloadV1::toJson() const
{
    return PayloadWriter()
        .put("proposalId", proposalId)
        .put("creativeBrief", creativeBrief)
        .put("subject", subject)
        .putRecords("concepts", concepts)
        .putOrNull("selectedConceptId", selectedConceptId)
        .put("promptNote", promptNote)
        .put("aspectRatio", aspectRatio)
        .put("useBrandStyle", useBrandStyle)
        .put("includeLogo", includeLogo)
        .put("logoCorner", logoCorner)
        .put("brandState", brandState.toJson())
        .put("creativeDepth", creativeDepth)
        .take();
}

ImageProposalPayloadV1 ImageProposalPayloadV1::copyWith(const ImageProposalChanges& changes) const
{
    ImageProposalPayloadV1 copy = *this;
    copy.aspectRatio = changes.aspectRatio.value_or(aspectRatio);
    copy.includeLogo = changes.includeLogo.value_or(includeLogo);
    copy.logoCorner = changes.logoCorner.value_or(logoCorner);
    copy.promptNote = changes.promptNote.value_or(promptNote);
    if (changes.selectedConceptId)
        copy.selectedConceptId = changes.selectedConceptId;
    copy.useBrandStyle = changes.useBrandStyle.value_or(useBrandStyle);
    return copy;
}
