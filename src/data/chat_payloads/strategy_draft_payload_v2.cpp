#include "data/chat_payloads/strategy_draft_payload_v2.h"

#include "data/chat_records/payload_reader.h"

std::optional<CommittedEntityRef> CommittedEntityRef::fromJson(const Json& json)
{
    const PayloadReader r(json);
    const std::optional<QString> id = r.text("id");
    std::optional<QString> name = r.text("name");
    if (!id || !name)
        return std::nullopt;
    return CommittedEntityRef { std::move(*name) };
}

std::optional<CommittedRoutineRef> CommittedRoutineRef::fromJson(const Json& json)
{
    const PayloadReader r(json);
    const std::optional<QString> id = r.text("id");
    std::optional<QString> name = r.text("name");
    if (!id || !name)
        return std::nullopt;
    return CommittedRoutineRef { std::move(*name), r.text("cadenceLabel", QString()) };
}

std::optional<CommittedStreamRef> CommittedStreamRef::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> id = r.text("id");
    std::optional<QString> label = r.text("label");
    if (!id || !label)
        return std::nullopt;
    CommittedStreamRef s;
    s.id = std::move(*id);
    s.label = std::move(*label);
    s.provider = r.text("provider", QString());
    s.cadenceMinutes = r.integer("cadenceMinutes");
    r.checkText("cadenceLabel");
    return s;
}

std::optional<StrategyDraftPayloadV2> StrategyDraftPayloadV2::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> name = r.text("proposedName");
    std::optional<QString> narrative = r.text("proposedNarrative");
    if (!name || !narrative)
        return std::nullopt;
    StrategyDraftPayloadV2 p;
    p.proposedName = std::move(*name);
    p.proposedNarrative = std::move(*narrative);
    (void)r.records<CommittedEntityRef>("subjects", &CommittedEntityRef::fromJson);
    (void)r.records<CommittedEntityRef>("decisions", &CommittedEntityRef::fromJson);
    p.routines = r.records<CommittedRoutineRef>("routines", &CommittedRoutineRef::fromJson);
    (void)r.records<CommittedEntityRef>("playbooks", &CommittedEntityRef::fromJson);
    p.streams = r.records<CommittedStreamRef>("streams", &CommittedStreamRef::fromJson);
    if (const std::optional<Json> attach = r.object("attachToStrategy")) {
        p.attachToStrategy = CommittedEntityRef::fromJson(*attach);
        p.attachToStrategyPaused = PayloadReader(*attach).flag("paused");
    }
    return p;
}
