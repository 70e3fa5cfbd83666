#include "data/chat_payloads/routine_proposal_payload.h"

#include "data/chat_records/payload_reader.h"

std::optional<RoutineProposalSpecV1> RoutineProposalSpecV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> name = r.text("name");
    std::optional<QString> action = r.text("action");
    std::optional<QString> clockCron = r.text("clockCron");
    if (!name || !action || !clockCron)
        return std::nullopt;
    RoutineProposalSpecV1 s;
    s.name = std::move(*name);
    s.intent = r.text("intent", QString());
    s.action = std::move(*action);
    s.clockCron = std::move(*clockCron);
    s.timezone = r.text("timezone", QString());
    s.cadenceLabel = r.text("cadenceLabel", QString());
    return s;
}

Json RoutineProposalSpecV1::toJson() const
{
    return PayloadWriter()
        .put("name", name)
        .put("intent", intent)
        .put("action", action)
        .put("clockCron", clockCron)
        .put("timezone", timezone)
        .put("cadenceLabel", cadenceLabel)
        .take();
}

RoutineProposalSpecV1 RoutineProposalSpecV1::copyWith(
    std::optional<QString> newAction, std::optional<QString> newName) const
{
    RoutineProposalSpecV1 copy = *this;
    if (newAction)
        copy.action = std::move(*newAction);
    if (newName)
        copy.name = std::move(*newName);
    return copy;
}

std::optional<RoutineProposalPayloadV1> RoutineProposalPayloadV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    const std::optional<Json> specJson = r.object("spec");
    const std::optional<QString> proposalIndexId = r.text("proposalIndexId");
    if (!specJson || !proposalIndexId)
        return std::nullopt;
    std::optional<RoutineProposalSpecV1> spec = RoutineProposalSpecV1::fromJson(*specJson);
    if (!spec)
        return std::nullopt;
    RoutineProposalPayloadV1 p;
    p.spec = std::move(*spec);
    p.ambiguities = r.records<ProposalAmbiguity>("ambiguities", &ProposalAmbiguity::fromJson);
    if (r.text("disposition") == QLatin1String(adjustExisting))
        p.disposition = QString::fromLatin1(adjustExisting);
    p.reasoning = r.text("reasoning");
    r.checkText("existingRoutineId");
    p.existingRoutineName = r.text("existingRoutineName");
    p.adjustmentNote = r.text("adjustmentNote");
    return p;
}
