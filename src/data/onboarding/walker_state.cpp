#include "data/onboarding/walker_state.h"

#include "data/onboarding/onboarding_enum.h"

#include <algorithm>

namespace {
constexpr onboarding::WireValue<WalkerSubstepKind> substepKinds[] = {
    { WalkerSubstepKind::module, "module" },
    { WalkerSubstepKind::research, "research" },
    { WalkerSubstepKind::meta, "meta" },
};

const WalkerBeat* beatNamed(const QString& beatId)
{
    for (const WalkerBeat& beat : walkerBeats) {
        if (beatId == QLatin1String(beat.id))
            return &beat;
    }
    return nullptr;
}
} // namespace

WalkerCurrentSubstep WalkerCurrentSubstep::fromJson(const Json& object)
{
    const json::Reader r(json::requireObject(object, "currentSubstep"));
    WalkerCurrentSubstep s;
    s.moduleId = r.requiredString("moduleId");
    s.substepId = r.requiredString("substepId");
    s.kind = onboarding::readEnum(r, "kind", substepKinds, WalkerSubstepKind::meta);
    s.answerType = r.string("answerType", QStringLiteral("text"));
    s.title = r.optString("title");
    s.description = r.optString("description");
    s.config = r.object("config");
    return s;
}

WalkerProgress WalkerProgress::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.truncatedInteger("completed"), r.truncatedInteger("total") };
}

bool ResearchPieceStatus::isTerminal() const
{
    return status == u"COMPLETED" || status == u"SKIPPED";
}

bool ResearchPieceStatus::isAnsweredViaInterview() const
{
    return source && *source == u"qa_interview";
}

ResearchPieceStatus ResearchPieceStatus::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.string("status"), r.optString("source"), r.optString("content") };
}

const ResearchPieceStatus* WalkerState::researchStatus(const QString& pieceId) const
{
    for (const auto& [id, status] : researchStatuses) {
        if (id == pieceId)
            return &status;
    }
    return nullptr;
}

std::optional<QString> WalkerState::previousBeatBefore(const QString& beat) const
{
    return ::previousBeatBefore(beatOrder, revisitableBeats, beat);
}

WalkerProgress WalkerState::progressAtBeat(const QString& beat) const
{
    // With no current step the walk is over (activated): a step reached
    // again by Back counts back from the end, not as the last step.
    const qsizetype at = beatOrder.indexOf(beat);
    const qsizetype current = currentSubstep ? beatOrder.indexOf(currentSubstep->moduleId) : beatOrder.size();
    if (at < 0 || current < 0 || at >= current)
        return progress;
    // The research beat counts one unit per research piece.
    qint64 units = 0;
    for (qsizetype i = at; i < current; ++i)
        units += beatOrder.at(i) == u"research" ? std::max<qint64>(1, researchStatuses.size()) : 1;
    WalkerProgress earlier = progress;
    earlier.completed = std::max<qint64>(0, progress.completed - units);
    return earlier;
}

WalkerState WalkerState::fromJson(const Json& object)
{
    const json::Reader r(json::requireObject(object, "state"));
    WalkerState state;
    if (r.has("currentSubstep")) {
        const Json current = r.object("currentSubstep");
        state.currentSubstep
            = json::within("currentSubstep", [&] { return WalkerCurrentSubstep::fromJson(current); });
    }
    const Json statuses = r.object("researchStatuses");
    for (auto it = statuses.begin(); it != statuses.end(); ++it) {
        if (!it.value().is_object())
            continue;
        const std::string key = it.key();
        const Json& value = it.value();
        state.researchStatuses.append({ json::toQString(key),
            json::within("researchStatuses." + key, [&] { return ResearchPieceStatus::fromJson(value); }) });
    }
    const Json progress = r.object("progress");
    state.progress = json::within("progress", [&] { return WalkerProgress::fromJson(progress); });
    state.researchOutcome = r.optString("researchOutcome");
    state.personaSet = r.boolean("personaSet", true);
    state.beatOrder = r.textList("beatOrder");
    state.revisitableBeats = r.textList("revisitableBeats");
    return state;
}

std::optional<QString> previousBeatBefore(
    const QStringList& beatOrder, const QStringList& revisitableBeats, const QString& beat)
{
    const qsizetype at = beatOrder.indexOf(beat);
    if (at < 0)
        return std::nullopt;
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (revisitableBeats.contains(beatOrder.at(i)))
            return beatOrder.at(i);
    }
    return std::nullopt;
}

std::optional<QString> routeForBeat(const QString& beatId)
{
    if (const WalkerBeat* beat = beatNamed(beatId))
        return QString::fromLatin1(beat->route);
    return std::nullopt;
}

std::optional<QString> substepCommittedByBeat(const QString& beatId)
{
    const WalkerBeat* beat = beatNamed(beatId);
    if (beat && beat->committedSubstep)
        return QString::fromLatin1(beat->committedSubstep);
    return std::nullopt;
}
