#include "data/planning/strategy.h"

#include "data/planning/planning_json.h"

#include <array>

namespace {

struct StrategyStatusWords {
    const char* wire;
    const char* label;
    StrategyTone tone;
};

constexpr std::array<StrategyStatusWords, 6> kStrategyStatuses { {
    { "PENDING", "Draft", StrategyTone::info },
    { "ACTIVE", "Running", StrategyTone::success },
    { "PAUSED", "Paused", StrategyTone::warning },
    { "ACHIEVED", "Reached the goal", StrategyTone::success },
    { "ABANDONED", "Stopped", StrategyTone::critical },
    { "SUPERSEDED", "Replaced", StrategyTone::neutral },
} };

const char* const kVerdicts[] = { "ON_TRACK", "OFF_PACE", "FAILING", "ACHIEVED" };

QStringList strategyIds(const Json& object, const char* key)
{
    QStringList out;
    const Json* v = json::find(object, key);
    if (!v || !v->is_array())
        return out;
    for (const Json& item : *v) {
        const QString text = item.is_null() ? QString() : json::printed(item);
        if (!text.isEmpty())
            out << text;
    }
    return out;
}

std::optional<QDateTime> strategyTime(const Json& object, const char* key)
{
    const std::optional<QString> text = planning_json::optTextForm(object, key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return json::parseDateTime(*text);
}

std::optional<QList<StrategyReference>> references(const Json* hydrated, const char* key)
{
    if (!hydrated || !hydrated->is_object())
        return std::nullopt;
    const Json* list = json::find(*hydrated, key);
    if (!list || !list->is_array())
        return std::nullopt;
    QList<StrategyReference> out;
    for (const Json& item : planning_json::objectsIn(list))
        out.append(StrategyReference::fromJson(item));
    return out;
}

} // namespace

namespace strategy_enums {

StrategyStatus statusFromWire(const std::optional<QString>& text)
{
    if (text) {
        const QString upper = text->toUpper();
        for (std::size_t i = 0; i < kStrategyStatuses.size(); ++i) {
            if (upper == QLatin1String(kStrategyStatuses[i].wire))
                return StrategyStatus(i);
        }
    }
    return StrategyStatus::pending;
}

QString wire(StrategyStatus status)
{
    return QString::fromLatin1(kStrategyStatuses[std::size_t(status)].wire);
}

QString label(StrategyStatus status)
{
    return QString::fromLatin1(kStrategyStatuses[std::size_t(status)].label);
}

StrategyTone tone(StrategyStatus status)
{
    return kStrategyStatuses[std::size_t(status)].tone;
}

std::optional<StrategyReviewVerdict> verdictFromWire(const std::optional<QString>& text)
{
    if (text) {
        const QString upper = text->toUpper();
        for (int i = 0; i < 4; ++i) {
            if (upper == QLatin1String(kVerdicts[i]))
                return StrategyReviewVerdict(i);
        }
    }
    return std::nullopt;
}

} // namespace strategy_enums

StrategyReference StrategyReference::fromJson(const Json& json)
{
    return StrategyReference { planning_json::textForm(json, "id"), planning_json::textForm(json, "name") };
}

Strategy Strategy::fromJson(const Json& json)
{
    using namespace planning_json;
    Strategy s;
    s.id = textForm(json, "id");
    s.name = textForm(json, "name");
    s.narrative = textForm(json, "narrative");
    s.status = strategy_enums::statusFromWire(optTextForm(json, "status"));
    s.parentStrategyId = optTextForm(json, "parentStrategyId");
    s.goalIds = strategyIds(json, "goalIds");
    s.subjectIds = strategyIds(json, "subjectIds");
    s.playbookIds = strategyIds(json, "playbookIds");
    s.expectedTimeToFirstSignalMin = lenientInteger(json, "expectedTimeToFirstSignalMin");
    s.expectedTimeToOutcomeMin = lenientInteger(json, "expectedTimeToOutcomeMin");
    s.reviewCronSchedule = optTextForm(json, "reviewCronSchedule");
    s.proposedAt = strategyTime(json, "proposedAt");
    s.activatedAt = strategyTime(json, "activatedAt");
    s.lastReviewedAt = strategyTime(json, "lastReviewedAt");
    const Json* hydrated = json::find(json, "hydrated");
    s.hydratedGoals = references(hydrated, "goals");
    s.hydratedSubjects = references(hydrated, "subjects");
    s.hydratedPlaybooks = references(hydrated, "playbooks");
    return s;
}

ProposedSubject ProposedSubject::fromJson(const Json& json)
{
    using planning_json::textForm;
    return ProposedSubject { textForm(json, "name"), textForm(json, "kind"), textForm(json, "reason") };
}

CompetitionWarning CompetitionWarning::fromJson(const Json& json)
{
    using planning_json::textForm;
    return CompetitionWarning { textForm(json, "strategyId"), textForm(json, "reason") };
}
