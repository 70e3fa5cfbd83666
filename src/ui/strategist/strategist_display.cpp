#include "ui/strategist/strategist_display.h"

#include <cmath>

namespace strategist {

QString humanizeCadenceMinutes(qint64 minutes)
{
    const auto rounded = [minutes](double unit) {
        return static_cast<qint64>(std::llround(static_cast<double>(minutes) / unit));
    };
    if (minutes <= 1)
        return QStringLiteral("I'll check in nearly real-time.");
    if (minutes <= 90)
        return QStringLiteral("I'll check in every %1 minutes.").arg(minutes);
    if (minutes < 1440)
        return QStringLiteral("I'll check in every %1 hours.").arg(rounded(60));
    if (minutes < 10080) {
        const qint64 days = rounded(1440);
        return days == 1 ? QStringLiteral("I'll check in once a day.")
                         : QStringLiteral("I'll check in every %1 days.").arg(days);
    }
    const qint64 weeks = rounded(10080);
    return weeks == 1 ? QStringLiteral("I'll check in weekly.")
                      : QStringLiteral("I'll check in every %1 weeks.").arg(weeks);
}

StrategyRatificationDisplay onboardingProposalToRatification(const OnboardingProposal& proposal)
{
    StrategyRatificationDisplay display;
    display.headline
        = proposal.name.isEmpty() ? QStringLiteral("Here's the plan I'd run for you.") : proposal.name;
    display.subtitle = proposal.narrative;
    if (proposal.subjectNames && !proposal.subjectNames->isEmpty()) {
        RatificationAccountGroup group { QStringLiteral("WHAT I'LL WATCH"), {} };
        for (const QString& name : *proposal.subjectNames)
            group.accounts << RatificationAccount { QStringLiteral("keyword"), name };
        display.accountGroups << group;
    }
    display.cadenceProse = !proposal.cadenceMinutes || *proposal.cadenceMinutes < 1
        ? QStringLiteral(
            "I'll set the cadence once we lock this in. You can always retune it from the Strategy page.")
        : humanizeCadenceMinutes(*proposal.cadenceMinutes);
    if (proposal.routineDescriptions) {
        for (const QString& description : *proposal.routineDescriptions)
            display.actions << RatificationAction { description };
    }
    QStringList lines;
    if (proposal.overlapAdvisory && !proposal.overlapAdvisory->trimmed().isEmpty())
        lines << proposal.overlapAdvisory->trimmed();
    for (const RatificationWarning& warning : proposal.competitionWarnings) {
        if (!warning.reason.trimmed().isEmpty())
            lines << QStringLiteral("Heads-up: ") + warning.reason.trimmed();
    }
    display.rationale = lines.isEmpty() ? proposal.narrative : lines.join(QStringLiteral("\n\n"));
    display.onPrimaryAction = proposal.onLockIn;
    display.onSecondaryAction = proposal.onTweak;
    return display;
}

} // namespace strategist
