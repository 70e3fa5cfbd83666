#include "data/connections/connection_health_copy.h"

#include "data/connections/connector_catalog.h"

#include <QHash>

#include <cmath>

QString prettyConnectorName(const QString& key)
{
    if (key.trimmed().isEmpty())
        return QStringLiteral("Connected account");
    QStringList words;
    QString piece;
    auto flush = [&words, &piece] {
        if (!piece.isEmpty())
            words.append(piece.left(1).toUpper() + piece.mid(1).toLower());
        piece.clear();
    };
    for (const QChar c : key) {
        if (c == QLatin1Char('_') || c == QLatin1Char('-'))
            flush();
        else
            piece += c;
    }
    flush();
    return words.join(QLatin1Char(' '));
}

QSet<QString> ambiguousConnectionTitles(const QStringList& titles)
{
    QHash<QString, int> counts;
    for (const QString& title : titles)
        ++counts[title];
    QSet<QString> out;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() >= 2)
            out.insert(it.key());
    }
    return out;
}

std::optional<QString> _silenceLabel(std::optional<qint64> minutes)
{
    if (!minutes || *minutes <= 0)
        return std::nullopt;
    const qint64 m = *minutes;
    if (m < 60)
        return QString::number(m) + QLatin1Char('m');
    if (m < 1440)
        return QString::number(qint64(std::round(double(m) / 60.0))) + QLatin1Char('h');
    return QString::number(qint64(std::round(double(m) / 1440.0))) + QLatin1Char('d');
}

QString connectionProblemSentence(const ConnectionHealthIssue& issue, const QString& title)
{
    const QString& code = issue.reasonCode;
    if (code == QLatin1String("record_inactive"))
        return title + QStringLiteral(" is disconnected. Reconnect it to start again.");
    if (code == QLatin1String("expired_and_failing"))
        return title + QStringLiteral(" stopped working. Its access expired and it can't fetch.");
    if (code == QLatin1String("expired_unconfirmed"))
        return title + QStringLiteral("'s access has expired. Reconnect it to be sure nothing goes missing.");
    if (code == QLatin1String("expiring_soon"))
        return title
            + QStringLiteral(
                "'s access expires soon. If it doesn't renew itself, you'll need to sign in again.");
    if (code == QLatin1String("no_signal")) {
        if (const std::optional<QString> silence = _silenceLabel(issue.minutesSilent))
            return title + QStringLiteral(" hasn't sent anything for ") + *silence + QLatin1Char('.');
        return title + QStringLiteral(" hasn't sent anything in a while.");
    }
    if (code == QLatin1String("poll_failing")) {
        const QString count = QString::number(issue.failureCount);
        if (issue.isBroken && issue.needsReconnect)
            return title + QStringLiteral(" stopped working after ") + count
                + QStringLiteral(" failed tries. Signing in again should fix it.");
        if (issue.isBroken)
            return title + QStringLiteral(" can't be reached. The account may be disabled.");
        if (issue.failureCount > 1)
            return title + QStringLiteral(" has failed to fetch ") + count
                + QStringLiteral(" times in a row.");
        return title + QStringLiteral(" failed to fetch on its last try.");
    }
    if (issue.needsReconnect)
        return title + QStringLiteral(" needs reconnecting.");
    return title + QStringLiteral(" isn't working properly.");
}

QString connectionIssueTitle(const ConnectionHealthIssue& issue)
{
    const QString key = issue.productKey && !issue.productKey->isEmpty() ? *issue.productKey : issue.provider;
    return connector_catalog::_labelForProductKey(key).value_or(prettyConnectorName(key));
}
