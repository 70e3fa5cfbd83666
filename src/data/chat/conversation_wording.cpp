#include "data/chat/conversation_wording.h"

namespace conversation_wording {

namespace {

constexpr int titleLimit = 25;

} // namespace

QString truncateTitle(const QString& title)
{
    return title.size() > titleLimit ? title.left(titleLimit) + QStringLiteral("...") : title;
}

QString formatDate(const std::optional<QDateTime>& date, const QDateTime& now)
{
    if (!date || !date->isValid())
        return QStringLiteral("Unknown");
    const QDateTime local = date->toLocalTime();
    const qint64 days = local.secsTo(now) / 86400;
    const QString time = QString::number(local.time().hour()) + QLatin1Char(':')
        + QStringLiteral("%1").arg(local.time().minute(), 2, 10, QLatin1Char('0'));
    if (days == 0)
        return QStringLiteral("Today at ") + time;
    if (days == 1)
        return QStringLiteral("Yesterday at ") + time;
    if (days > 1 && days < 7)
        return QString::number(days) + QStringLiteral(" days ago");
    return QString::number(local.date().day()) + QLatin1Char('/') + QString::number(local.date().month())
        + QLatin1Char('/') + QString::number(local.date().year());
}

} // namespace conversation_wording
