#include "ui/onboarding/plan_cadence_option.h"

std::optional<QString> planCadenceLabel(
    const QList<PlanCadenceOption>& options, std::optional<qint64> minutes)
{
    if (options.isEmpty())
        return std::nullopt;
    if (!minutes)
        return QStringLiteral("as it happens");
    for (const PlanCadenceOption& option : options) {
        if (option.minutes == minutes)
            return option.label;
    }
    return QString::number(*minutes) + QLatin1Char('m');
}
