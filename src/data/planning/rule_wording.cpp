#include "data/planning/rule_wording.h"

#include "data/core/format_utils.h"
#include "data/planning/scope_choice.h"
#include "data/planning/scope_tags.h"

#include <algorithm>

namespace {

QString clockOf(const QDateTime& time)
{
    const QTime t = time.time();
    return QStringLiteral("%1:%2")
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

QString dateOf(const QDateTime& time)
{
    const QDate d = time.date();
    return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

QString plural(qint64 count, const char* one, const char* many)
{
    return QString::number(count) + QLatin1String(count == 1 ? one : many);
}

} // namespace

namespace rule_wording {

QString statusLabel(DecisionStatus status)
{
    switch (status) {
    case DecisionStatus::ACTIVE:
        return QStringLiteral("Active");
    case DecisionStatus::PAUSED:
        return QStringLiteral("Paused");
    case DecisionStatus::COMPLETED:
        return QStringLiteral("Completed");
    case DecisionStatus::ARCHIVED:
        return QStringLiteral("Archived");
    }
    return QStringLiteral("Active");
}

Tone statusTone(DecisionStatus status)
{
    return status == DecisionStatus::ACTIVE ? Tone::success : Tone::warning;
}

QString originLine(DecisionOrigin origin)
{
    switch (origin) {
    case DecisionOrigin::relevancePrompt:
        return QStringLiteral("Set up during onboarding");
    case DecisionOrigin::tolmenAuthoring:
        return QStringLiteral("I suggested it");
    case DecisionOrigin::manual:
        return QStringLiteral("You asked me for this in chat");
    case DecisionOrigin::migration:
        return QStringLiteral("Carried over");
    }
    return QStringLiteral("You asked me for this in chat");
}

QString floorWord(int floor)
{
    if (floor >= 10)
        return QStringLiteral("Only critical");
    if (floor >= 8)
        return QStringLiteral("High");
    if (floor >= 5)
        return QStringLiteral("Medium");
    return QStringLiteral("Low");
}

QString importanceWord(int relevance)
{
    if (relevance >= 9)
        return QStringLiteral("Critical");
    if (relevance >= 7)
        return QStringLiteral("Important");
    return QStringLiteral("Routine");
}

int clampFloor(int score)
{
    return std::clamp(score, 1, 10);
}

QString footerDateTime(const QDateTime& time, const QDateTime& now)
{
    const qint64 days = time.secsTo(now) / 86400;
    if (days == 0)
        return QStringLiteral("today at ") + clockOf(time);
    if (days == 1)
        return QStringLiteral("yesterday at ") + clockOf(time);
    if (days >= 2 && days <= 6)
        return QString::number(days) + QStringLiteral(" days ago");
    return dateOf(time);
}

QString executionTime(const QDateTime& time, const QDateTime& now)
{
    return format_utils::formatRecentOrDate(time, now, dateOf(time), RelativeTimeStyle::recentLowercase);
}

QString addedUpdatedLine(const Decision& rule, const QDateTime& now)
{
    return QStringLiteral("Added ") + footerDateTime(rule.createdAt, now) + QStringLiteral(" · Updated ")
        + footerDateTime(rule.updatedAt, now);
}

int kindRank(const Decision& rule)
{
    if (scope_tags::decisionOmitsImportanceFloor(rule.boundTo))
        return 2;
    return rule.actions.isEmpty() ? 1 : 0;
}

QString kindName(int rank)
{
    switch (rank) {
    case 0:
        return QStringLiteral("Act for you");
    case 1:
        return QStringLiteral("Keep watch");
    default:
        return QStringLiteral("Filter out noise");
    }
}

QList<Chip> metaChips(const Decision& rule, const QDateTime& now)
{
    QList<Chip> out;
    if (!scope_tags::decisionOmitsImportanceFloor(rule.boundTo))
        out << Chip { QStringLiteral("≥ ") + QString::number(clampFloor(rule.relevanceScore)) };
    if (!rule.actions.isEmpty())
        out << Chip { plural(rule.actions.size(), " action", " actions") };
    if (!rule.boundTo.isEmpty())
        out << Chip { plural(scope_choice::chipLabels(rule.boundTo).size(), " place", " places") };
    if (rule.lastTriggeredAt) {
        out << Chip { QStringLiteral("Last triggered ") + formatRelativeTime(rule.lastTriggeredAt, now)
            + QStringLiteral(" · ") + plural(rule.triggerCount, " time", " times") };
    }
    if (rule.status != DecisionStatus::ACTIVE)
        out << Chip { QStringLiteral("Paused"), Tone::warning, true };
    return out;
}

QString reachMeTitle(bool alertsOperator)
{
    return alertsOperator ? QStringLiteral("Tell me right away")
                          : QStringLiteral("Keep an eye on it quietly");
}

QString reachMeExplanation(bool alertsOperator, bool hasActions)
{
    if (alertsOperator)
        return QStringLiteral("When this rule matches, it'll show up in your updates and buzz your devices.");
    if (hasActions) {
        return QStringLiteral(
            "This rule won't buzz you about what it spots. You'll still hear when something "
            "needs your approval, or when something is important enough on its own.");
    }
    return QStringLiteral(
        "It'll still be watched and still show up in your updates. This rule won't buzz you "
        "— though something important enough on its own still will.");
}

} // namespace rule_wording
