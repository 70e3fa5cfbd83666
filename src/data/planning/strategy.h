#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class StrategyStatus { pending, active, paused, achieved, abandoned, superseded };
enum class StrategyReviewVerdict { onTrack, offPace, failing, achieved };
// The tone of a status chip, in the kit's words.
enum class StrategyTone { neutral, info, success, warning, critical };

namespace strategy_enums {
// Upper-cased; anything else gives pending.
StrategyStatus statusFromWire(const std::optional<QString>& text);
QString wire(StrategyStatus status); // "ACTIVE"
QString label(StrategyStatus status); // "Running", "Reached the goal", ...
StrategyTone tone(StrategyStatus status);
// Upper-cased; anything else gives none.
std::optional<StrategyReviewVerdict> verdictFromWire(const std::optional<QString>& text);
} // namespace strategy_enums

// A goal, subject or playbook named by a strategy.
struct StrategyReference {
    QString id;
    QString name;
    static StrategyReference fromJson(const Json& json);
};

// A play the assistant runs towards goals. No field fails on its type.
struct Strategy {
    QString id;
    QString name;
    QString narrative;
    StrategyStatus status = StrategyStatus::pending;
    std::optional<QString> parentStrategyId;
    QStringList goalIds;
    QStringList subjectIds;
    QStringList playbookIds;
    std::optional<qint64> expectedTimeToFirstSignalMin;
    std::optional<qint64> expectedTimeToOutcomeMin;
    std::optional<QString> reviewCronSchedule;
    std::optional<QDateTime> proposedAt;
    std::optional<QDateTime> activatedAt;
    std::optional<QDateTime> lastReviewedAt;
    // From "hydrated"; none (not empty) when not sent.
    std::optional<QList<StrategyReference>> hydratedGoals;
    std::optional<QList<StrategyReference>> hydratedSubjects;
    std::optional<QList<StrategyReference>> hydratedPlaybooks;

    static Strategy fromJson(const Json& json);
};

// A subject an onboarding strategy proposal would watch.
struct ProposedSubject {
    QString name;
    QString kind;
    QString reason;
    static ProposedSubject fromJson(const Json& json);
};

// Another strategy that competes for the same goal.
struct CompetitionWarning {
    QString strategyId;
    QString reason;
    static CompetitionWarning fromJson(const Json& json);
};
