#include "ui/artifact_viewers/saga_review_labels.h"

#include "base/json.h"
#include "data/artifacts/saga_review_data.h"

namespace saga_review_labels {

std::optional<StatusChip> statusChip(const QString& status)
{
    if (status == QLatin1String("EXECUTING"))
        return StatusChip { QStringLiteral("Sending"), ElegantTone::info };
    if (status == QLatin1String("COMPLETED"))
        return StatusChip { QStringLiteral("Done"), ElegantTone::success };
    if (status == QLatin1String("FAILED"))
        return StatusChip { QStringLiteral("Didn't go through"), ElegantTone::critical };
    if (status == QLatin1String("EXPIRED"))
        return StatusChip { QStringLiteral("Held back"), ElegantTone::neutral };
    return std::nullopt;
}

QString channelLabel(const QString& channel)
{
    const QString lower = channel.toLower();
    if (lower == QLatin1String("voice"))
        return QStringLiteral("Calls");
    if (lower == QLatin1String("twitter") || lower == QLatin1String("x"))
        return QStringLiteral("Posts on X");
    if (lower == QLatin1String("whatsapp"))
        return QStringLiteral("WhatsApp messages");
    if (lower == QLatin1String("email"))
        return QStringLiteral("Emails");
    if (lower == QLatin1String("linkedin"))
        return QStringLiteral("LinkedIn posts");
    if (lower == QLatin1String("instagram"))
        return QStringLiteral("Instagram posts");
    if (lower == QLatin1String("facebook"))
        return QStringLiteral("Facebook posts");
    if (lower == QLatin1String("youtube"))
        return QStringLiteral("YouTube posts");
    if (channel.isEmpty())
        return QStringLiteral("Items");
    return channel.left(1).toUpper() + channel.mid(1);
}

QString rowSubtitle(const SagaReviewRow& row)
{
    if (row.variables.is_object() && !row.variables.empty()) {
        QStringList parts;
        for (auto it = row.variables.begin(); it != row.variables.end() && parts.size() < 3; ++it)
            parts << json::toQString(it.key()) + QStringLiteral(": ") + json::printed(it.value());
        return parts.join(QStringLiteral(" · "));
    }
    return row.contentText();
}

QString recipient(const SagaReviewRow& row)
{
    return row.target.handle ? *row.target.handle : row.target.name;
}

QString resultSummary(const SagaReviewRow& row)
{
    const Json& result = row.result ? *row.result : json::emptyObject();
    if (const auto outcome = json::printedAt(result, "callOutcome"))
        return *outcome;
    if (json::find(result, "transcript"))
        return QStringLiteral("Call completed");
    return QStringLiteral("Delivered");
}

QString countsLine(const SagaReviewResponse& response)
{
    const qint64 total = response.saga.totalPosts;
    int flagged = 0;
    for (const SagaReviewSection& section : response.sections)
        flagged += section.flaggedCount();
    const QString items
        = QString::number(total) + (total == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
    if (flagged == 0)
        return items + QStringLiteral(" ready to send");
    return items + QStringLiteral(" — ") + QString::number(flagged)
        + (flagged == 1 ? QStringLiteral(" needs a fix before it can go out")
                        : QStringLiteral(" need a fix before they can go out"));
}

QString progressLine(const SagaReviewResponse& response)
{
    if (response.saga.releasedCount < 1)
        return QStringLiteral("Nothing sent yet");
    return QString::number(response.saga.releasedCount) + QStringLiteral(" of ")
        + QString::number(response.saga.totalPosts) + QStringLiteral(" sent");
}

QString notShownLine(const SagaReviewResponse& response)
{
    if (response.notShownCount <= 0)
        return {};
    const qint64 n = response.notShownCount;
    return QString::number(n)
        + (n == 1 ? QStringLiteral(" more item isn't") : QStringLiteral(" more items aren't"))
        + QStringLiteral(" shown here. \u201CSend the rest\u201D and \u201CHold the rest\u201D cover ")
        + (n == 1 ? QStringLiteral("it") : QStringLiteral("them")) + QStringLiteral(" too.");
}

QString canaryButtonLabel(int count, const QString& unit)
{
    return QStringLiteral("Send ") + QString::number(count) + QLatin1Char(' ') + unit
        + (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" first");
}

QString canarySentLabel(int count, const QString& unit)
{
    if (unit == QLatin1String("call"))
        return QStringLiteral("Sent the first ") + QString::number(count) + QStringLiteral(" calls");
    return QStringLiteral("Sent the first ") + QString::number(count);
}

} // namespace saga_review_labels
