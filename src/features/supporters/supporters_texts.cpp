#include "features/supporters/supporters_texts.h"

#include "base/month_names.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

namespace supporters {

namespace {

bool isSlug(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    return pattern.match(text).hasMatch();
}

std::optional<QString> checked(const QString& text)
{
    if (isSlug(text))
        return text;
    return std::nullopt;
}

} // namespace

std::optional<QString> extractSlug(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString address
        = trimmed.startsWith(QLatin1String("http")) ? trimmed : QStringLiteral("https://") + trimmed;
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid()) {
        // The encoded path, split first: an encoded "/" inside a segment
        // stays in that segment (and then fails the slug check).
        const QString encodedPath = url.path(QUrl::FullyEncoded);
        QStringList segments;
        for (const QString& part : encodedPath.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            segments << QUrl::fromPercentEncoding(part.toUtf8());
        if (segments.size() >= 2
            && (segments[0] == QLatin1String("support") || segments[0] == QLatin1String("supporters")))
            return checked(segments[1]);
        if (segments.size() == 1)
            return checked(segments[0]);
    }
    if (!trimmed.contains(QLatin1Char('/')) && !trimmed.contains(QLatin1Char('.')))
        return checked(trimmed);
    return std::nullopt;
}

bool matchesSearch(const EnrichedSupporter& supporter, const QString& query)
{
    if (query.isEmpty())
        return true;
    const QString needle = query.toLower();
    return supporter.supporter.name.toLower().contains(needle)
        || supporter.supporter.email.toLower().contains(needle);
}

QString joinedAge(const QDateTime& since, const QDateTime& now)
{
    const qint64 seconds = since.secsTo(now);
    if (seconds >= 86400)
        return QString::number(seconds / 86400) + QStringLiteral(" days ago");
    if (seconds >= 3600)
        return QString::number(seconds / 3600) + QStringLiteral(" hours ago");
    return QStringLiteral("Just now");
}

QString joinedDate(const QDateTime& when)
{
    const QDate date = when.toUTC().date();
    if (!date.isValid())
        return {};
    return month_names::shortName(date.month()) + QLatin1Char(' ') + QString::number(date.day())
        + QStringLiteral(", ") + QString::number(date.year());
}

QString initials(const QString& name)
{
    const QStringList parts = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString out;
    for (int i = 0; i < qMin(2, int(parts.size())); ++i)
        out += parts[i].left(1);
    return out.isEmpty() ? QStringLiteral("?") : out;
}

QString firstLetter(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

SupportLevel levelForCategory(const QString& category)
{
    const QString upper = category.toUpper();
    if (upper == QLatin1String("I") || upper == QLatin1String("FULL"))
        return SupportLevel::full;
    if (upper == QLatin1String("SENSITIVE"))
        return SupportLevel::sensitive;
    return SupportLevel::regular;
}

QString editLevelLabel(SupportLevel level)
{
    return level == SupportLevel::full ? QStringLiteral("Full (Office)") : levelLabel(level);
}

} // namespace supporters
