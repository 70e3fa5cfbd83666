#include "data/chat_payloads/project_proposal_payload.h"

#include "data/chat_records/payload_reader.h"

std::optional<ProjectProposalMemberLink> ProjectProposalMemberLink::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> kind = r.text("memberKind");
    std::optional<QString> id = r.text("memberId");
    std::optional<QString> name = r.text("memberName");
    if (!kind || !id || !name)
        return std::nullopt;
    return ProjectProposalMemberLink { std::move(*kind), std::move(*id), std::move(*name), r.text("role") };
}

Json ProjectProposalMemberLink::toJson() const
{
    return PayloadWriter()
        .put("memberKind", memberKind)
        .put("memberId", memberId)
        .put("memberName", memberName)
        .putIfSet("role", role)
        .take();
}

std::optional<ProjectProposalSpec> ProjectProposalSpec::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> name = r.text("name");
    if (!name)
        return std::nullopt;
    ProjectProposalSpec s;
    s.name = std::move(*name);
    s.brief = r.text("brief");
    s.targetDate = r.text("targetDate");
    s.initialMemberLinks
        = r.records<ProjectProposalMemberLink>("initialMemberLinks", &ProjectProposalMemberLink::fromJson);
    return s;
}

Json ProjectProposalSpec::toJson() const
{
    return PayloadWriter()
        .put("name", name)
        .putIfSet("brief", brief)
        .putIfSet("targetDate", targetDate)
        .putRecords("initialMemberLinks", initialMemberLinks)
        .take();
}

ProjectProposalSpec ProjectProposalSpec::copyWith(std::optional<QString> newName) const
{
    ProjectProposalSpec copy = *this;
    if (newName)
        copy.name = std::move(*newName);
    return copy;
}

std::optional<ProjectProposalPayloadV1> ProjectProposalPayloadV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    const std::optional<Json> specJson = r.object("spec");
    const std::optional<QString> proposalIndexId = r.text("proposalIndexId");
    if (!specJson || !proposalIndexId)
        return std::nullopt;
    std::optional<ProjectProposalSpec> spec = ProjectProposalSpec::fromJson(*specJson);
    if (!spec)
        return std::nullopt;
    ProjectProposalPayloadV1 p;
    p.spec = std::move(*spec);
    p.ambiguities = r.records<ProposalAmbiguity>("ambiguities", &ProposalAmbiguity::fromJson);
    r.checkText("disposition");
    p.reasoning = r.text("reasoning");
    return p;
}
