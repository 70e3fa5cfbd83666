#include "data/chat_payloads/story_project_proposal_payload.h"

#include "data/chat_records/payload_reader.h"

std::optional<StoryProjectProposalPayloadV1> StoryProjectProposalPayloadV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> proposalId = r.text("proposalId");
    std::optional<QString> title = r.text("title");
    if (!proposalId || !title)
        return std::nullopt;
    StoryProjectProposalPayloadV1 p;
    p.proposalId = std::move(*proposalId);
    p.title = std::move(*title);
    p.workKind = r.wireEnum<StoryWorkKind>("workKind").value_or(StoryWorkKind::story);
    p.premise = r.text("premise", QString());
    p.characters = r.text("characters", QString());
    p.setting = r.text("setting", QString());
    p.visualStyle = r.text("visualStyle", QString());
    p.chapterPlan = r.texts("chapterPlan");
    p.cadence = r.text("cadence");
    p.targetDate = r.text("targetDate");
    return p;
}

Json StoryProjectProposalPayloadV1::toJson() const
{
    PayloadWriter w;
    w.put("proposalId", proposalId)
        .put("workKind", toWire(workKind))
        .put("title", title)
        .put("premise", premise)
        .put("characters", characters)
        .put("setting", setting)
        .put("visualStyle", visualStyle)
        .put("chapterPlan", chapterPlan);
    if (cadence && !cadence->isEmpty())
        w.put("cadence", *cadence);
    if (targetDate && !targetDate->isEmpty())
        w.put("targetDate", *targetDate);
    return w.take();
}
