#include "data/chat_payloads/strategy_draft_payload_v1.h"

#include "data/chat_records/payload_reader.h"

#include <algorithm>

namespace sufficiency_rating {
SufficiencyRating fromWire(const std::optional<QString>& text)
{
    return ::fromWire<SufficiencyRating>(text).value_or(SufficiencyRating::unknown);
}
} // namespace sufficiency_rating

SufficiencyAssessment SufficiencyAssessment::fromJson(const Json& json)
{
    const PayloadReader r(json);
    return SufficiencyAssessment { sufficiency_rating::fromWire(r.text("rating")),
        r.text("note", QString()) };
}

ManifestCadence ManifestCadence::fromJson(const Json& json)
{
    const PayloadReader r(json);
    return ManifestCadence { r.text("requested", QString()), r.number("clampedMinutes", 0) };
}

namespace {

std::optional<qint64> lenientScore(const Json* value)
{
    if (!value)
        return std::nullopt;
    std::optional<qint64> score;
    if (value->is_number_integer()) {
        score = value->is_number_unsigned() ? qint64(std::min<std::uint64_t>(value->get<std::uint64_t>(), 10))
                                            : value->get<qint64>();
    } else if (value->is_number_float()) {
        const double d = value->get<double>();
        score = d >= 10 ? 10 : (d <= 1 ? 1 : qint64(d));
    } else if (value->is_string()) {
        bool ok = false;
        const qint64 parsed = json::toQString(value->get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            score = parsed;
    }
    if (!score)
        return std::nullopt;
    return std::clamp<qint64>(*score, 1, 10);
}

} // namespace

std::optional<ProposedActionManifest> ProposedActionManifest::fromJson(const Json& json)
{
    const PayloadReader r(json);
    const QString prose = r.text("prose", QString()).trimmed();
    if (prose.isEmpty())
        return std::nullopt;
    return ProposedActionManifest { prose, lenientScore(r.raw("relevanceScore")) };
}

std::optional<ProposedSubjectManifest> ProposedSubjectManifest::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> proposalId = r.text("proposalId");
    std::optional<QString> proposedName = r.text("proposedName");
    std::optional<QString> category = r.text("category");
    if (!proposalId || !proposedName || !category)
        return std::nullopt;
    ProposedSubjectManifest m;
    m.proposalId = std::move(*proposalId);
    m.proposedName = std::move(*proposedName);
    m.category = std::move(*category);
    m.identifiers = r.object("identifiers");
    m.relationship = r.text("relationship");
    m.reasoning = r.text("reasoning");
    return m;
}

std::optional<ProposedDecisionManifest> ProposedDecisionManifest::fromJson(const Json& json)
{
    const PayloadReader r(json);
    const std::optional<QString> proposalId = r.text("proposalId");
    const std::optional<QString> name = r.text("name");
    const std::optional<QString> templateKey = r.text("templateKey");
    if (!proposalId || !name || !templateKey)
        return std::nullopt;
    ProposedDecisionManifest m;
    m.actions = r.records<ProposedActionManifest>("actions", &ProposedActionManifest::fromJson);
    const QStringList boundTo = r.texts("boundTo");
    if (!boundTo.isEmpty())
        m.boundTo = boundTo;
    r.checkText("priority");
    if (const std::optional<Json> cadence = r.object("cadence"))
        m.cadence = ManifestCadence::fromJson(*cadence);
    if (const std::optional<Json> sufficiency = r.object("sufficiency"))
        (void)SufficiencyAssessment::fromJson(*sufficiency);
    m.reasoning = r.text("reasoning");
    return m;
}

std::optional<SpawnedRoutineManifest> SpawnedRoutineManifest::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> routineType = r.text("routineType");
    std::optional<QString> description = r.text("description");
    std::optional<QString> cadence = r.text("cadence");
    if (!routineType || !description || !cadence)
        return std::nullopt;
    return SpawnedRoutineManifest { std::move(*routineType), std::move(*description), std::move(*cadence) };
}

std::optional<AutoProvisionedInputStreamManifest> AutoProvisionedInputStreamManifest::fromJson(
    const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> derived = r.text("derivedFromDecisionProposalId");
    if (!derived)
        derived = r.text("derivedFromMandateProposalId");
    std::optional<QString> provider = r.text("provider");
    std::optional<QString> observationKind = r.text("observationKind");
    const std::optional<qint64> cadenceMinutes = r.number("cadenceMinutes");
    if (!derived || !provider || !observationKind || !cadenceMinutes)
        return std::nullopt;
    AutoProvisionedInputStreamManifest m;
    m.derivedFromDecisionProposalId = std::move(*derived);
    m.provider = std::move(*provider);
    m.observationKind = std::move(*observationKind);
    m.cadenceMinutes = *cadenceMinutes;
    m.sufficiency = SufficiencyAssessment::fromJson(r.objectOrEmpty("sufficiency"));
    return m;
}

std::optional<ProposedPlaybookAttachmentManifest> ProposedPlaybookAttachmentManifest::fromJson(
    const Json& json)
{
    const PayloadReader r(json);
    const std::optional<QString> proposalId = r.text("proposalId");
    const std::optional<QString> tag = r.text("tag");
    if (!proposalId || !tag)
        return std::nullopt;
    ProposedPlaybookAttachmentManifest m { r.text("title") };
    r.checkText("reasoning");
    return m;
}

SufficiencyHistogram SufficiencyHistogram::fromJson(const Json& json)
{
    const PayloadReader r(json);
    return SufficiencyHistogram { r.number("sufficient", 0), r.number("marginal", 0),
        r.number("insufficient", 0), r.number("unknown", 0) };
}

ManifestSummary ManifestSummary::fromJson(const Json& json)
{
    const PayloadReader r(json);
    return ManifestSummary { r.number("totalStreams", 0),
        SufficiencyHistogram::fromJson(r.objectOrEmpty("sufficiencyHistogram")) };
}

std::optional<StrategyDraftPayloadV1> StrategyDraftPayloadV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> narrative = r.text("narrative");
    const std::optional<QString> conversationId = r.text("conversationId");
    if (!narrative || !conversationId)
        return std::nullopt;
    const char* decisionsKey = r.has("decisions") ? "decisions" : "mandates";
    r.checkText("goalId");

    StrategyDraftPayloadV1 p;
    p.narrative = std::move(*narrative);
    p.goalSummary = r.text("goalSummary");
    p.subjects = r.records<ProposedSubjectManifest>("subjects", &ProposedSubjectManifest::fromJson);
    p.decisions = r.records<ProposedDecisionManifest>(decisionsKey, &ProposedDecisionManifest::fromJson);
    (void)r.records<AutoProvisionedInputStreamManifest>(
        "inputStreams", &AutoProvisionedInputStreamManifest::fromJson);
    (void)r.records<ProposedPlaybookAttachmentManifest>(
        "playbookAttachments", &ProposedPlaybookAttachmentManifest::fromJson);
    p.routines = r.records<SpawnedRoutineManifest>("routines", &SpawnedRoutineManifest::fromJson);
    if (const std::optional<Json> summary = r.object("summary"))
        (void)ManifestSummary::fromJson(*summary);
    return p;
}
