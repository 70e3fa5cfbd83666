#include "data/chat_payloads/sequence_proposal_payload.h"

#include "data/chat_records/payload_reader.h"

std::optional<SequenceProposalStepV1> SequenceProposalStepV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    SequenceProposalStepV1 s;
    s.order = r.integer("order", 0);
    s.offsetDays = r.integer("offsetDays", 0);
    s.offsetHours = r.integer("offsetHours", 0);
    s.offsetMinutes = r.integer("offsetMinutes", 0);
    s.channel = r.text("channel", QString());
    s.brief = r.text("brief", QString());
    s.cadenceLabel = r.text("cadenceLabel", QString());
    return s;
}

Json SequenceProposalStepV1::toJson() const
{
    return PayloadWriter()
        .put("order", order)
        .put("offsetDays", offsetDays)
        .put("offsetHours", offsetHours)
        .put("offsetMinutes", offsetMinutes)
        .put("channel", channel)
        .put("brief", brief)
        .put("cadenceLabel", cadenceLabel)
        .take();
}

std::optional<SequenceProposalSpecV1> SequenceProposalSpecV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> name = r.text("name");
    if (!name)
        return std::nullopt;
    SequenceProposalSpecV1 s;
    s.name = std::move(*name);
    s.steps = r.records<SequenceProposalStepV1>("steps", &SequenceProposalStepV1::fromJson);
    if (const std::optional<Json> ids = r.list("enrollContactIds")) {
        for (const Json& id : *ids) {
            if (std::optional<QString> text = payload::idText(&id))
                s.enrollContactIds << *text;
        }
    }
    s.description = r.text("description");
    s.stopOnReply = r.truth("stopOnReply", false);
    s.maxSteps = r.integer("maxSteps");
    return s;
}

Json SequenceProposalSpecV1::toJson() const
{
    return PayloadWriter()
        .put("name", name)
        .putIfSet("description", description)
        .putRecords("steps", steps)
        .put("stopOnReply", stopOnReply)
        .putIfSet("maxSteps", maxSteps)
        .put("enrollContactIds", enrollContactIds)
        .take();
}

SequenceProposalSpecV1 SequenceProposalSpecV1::copyWith(std::optional<QString> newName) const
{
    SequenceProposalSpecV1 copy = *this;
    if (newName)
        copy.name = std::move(*newName);
    return copy;
}

std::optional<SequenceProposalPayloadV1> SequenceProposalPayloadV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    const std::optional<Json> specJson = r.object("spec");
    const std::optional<QString> proposalIndexId = r.text("proposalIndexId");
    if (!specJson || !proposalIndexId)
        return std::nullopt;
    std::optional<SequenceProposalSpecV1> spec = SequenceProposalSpecV1::fromJson(*specJson);
    if (!spec)
        return std::nullopt;
    SequenceProposalPayloadV1 p;
    p.spec = std::move(*spec);
    p.ambiguities = r.records<ProposalAmbiguity>("ambiguities", &ProposalAmbiguity::fromJson);
    r.checkText("disposition");
    p.reasoning = r.text("reasoning");
    return p;
}
