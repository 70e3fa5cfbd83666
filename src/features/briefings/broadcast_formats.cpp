#include "features/briefings/broadcast_formats.h"

#include "data/core/format_utils.h"

namespace broadcast_formats {

namespace {

QString badgeText(const QString& status)
{
    QString text = status;
    return text.replace(QLatin1Char('_'), QLatin1Char(' '));
}

} // namespace

Badge runStatus(const QString& status)
{
    const QString upper = status.toUpper();
    if (upper == QLatin1String("COMPLETED"))
        return { badgeText(status), QColor::fromRgba(green), KitIcon::checkCircle };
    if (upper == QLatin1String("IN_PROGRESS"))
        return { badgeText(status), QColor::fromRgba(indigo), KitIcon::refresh };
    if (upper == QLatin1String("FAILED"))
        return { badgeText(status), QColor::fromRgba(red), KitIcon::alertCircle };
    return { badgeText(status), std::nullopt, KitIcon::circle };
}

Badge postStatus(const QString& status)
{
    const QString upper = status.toUpper();
    if (upper == QLatin1String("SUCCESS"))
        return { badgeText(status), QColor::fromRgba(green), KitIcon::checkCircle };
    if (upper == QLatin1String("EXECUTING"))
        return { badgeText(status), QColor::fromRgba(indigo), KitIcon::refresh };
    if (upper == QLatin1String("FAILED"))
        return { badgeText(status), QColor::fromRgba(red), KitIcon::alertCircle };
    if (upper == QLatin1String("PENDING_APPROVAL"))
        return { badgeText(status), QColor::fromRgba(orange), KitIcon::alarmClock };
    return { badgeText(status), std::nullopt, KitIcon::circle };
}

QStringList filterValues()
{
    return { QStringLiteral("ALL"), QStringLiteral("IN_PROGRESS"), QStringLiteral("COMPLETED"),
        QStringLiteral("FAILED") };
}

QString filterLabel(const QString& value)
{
    if (value == QLatin1String("IN_PROGRESS"))
        return QStringLiteral("In progress");
    if (value == QLatin1String("COMPLETED"))
        return QStringLiteral("Completed");
    if (value == QLatin1String("FAILED"))
        return QStringLiteral("Failed");
    return QStringLiteral("All statuses");
}

KitIcon filterIcon(const QString& value)
{
    if (value == QLatin1String("IN_PROGRESS"))
        return KitIcon::alarmClock;
    if (value == QLatin1String("COMPLETED"))
        return KitIcon::checkCircle;
    if (value == QLatin1String("FAILED"))
        return KitIcon::alertCircle;
    return KitIcon::listChecks;
}

QString textOf(const Json& object, const char* key, const QString& fallback)
{
    return json::printedAt(object, key).value_or(fallback);
}

QString personName(const Json& object, const char* key)
{
    const Json* person = json::find(object, key);
    if (!person || !person->is_object())
        return QStringLiteral("Unknown User");
    return textOf(*person, "name", QStringLiteral("Unknown User"));
}

qint64 countOf(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    if (!v || !v->is_number())
        return 0;
    return v->is_number_integer() ? v->get<qint64>() : qint64(v->get<double>());
}

RunSummary RunSummary::fromJson(const Json& run)
{
    RunSummary s;
    s.sagaId = textOf(run, "sagaId");
    s.title = textOf(run, "conversationTitle", QStringLiteral("Untitled Broadcast"));
    s.starter = personName(run, "invokingUser");
    s.status = textOf(run, "status", QStringLiteral("UNKNOWN"));
    s.totalPosts = countOf(run, "totalPosts");
    s.completedPosts = countOf(run, "completedPosts");
    s.successfulPosts = countOf(run, "successfulPosts");
    s.failedPosts = countOf(run, "failedPosts");
    s.pendingApprovalPosts = countOf(run, "pendingApprovalPosts");
    s.createdAt = textOf(run, "createdAt");
    return s;
}

QList<CountChip> countChips(const RunSummary& run)
{
    QList<CountChip> chips;
    chips.append({ QString::number(run.totalPosts) + QStringLiteral(" posts"), std::nullopt, KitIcon::send });
    if (run.completedPosts > 0)
        chips.append({ QString::number(run.completedPosts) + QStringLiteral(" completed"),
            QColor::fromRgba(green), KitIcon::checkCircle });
    if (run.successfulPosts > 0)
        chips.append({ QString::number(run.successfulPosts) + QStringLiteral(" successful"),
            QColor::fromRgba(green), KitIcon::check });
    if (run.failedPosts > 0)
        chips.append({ QString::number(run.failedPosts) + QStringLiteral(" failed"), QColor::fromRgba(red),
            KitIcon::alertCircle });
    if (run.pendingApprovalPosts > 0)
        chips.append({ QString::number(run.pendingApprovalPosts) + QStringLiteral(" pending"),
            QColor::fromRgba(indigo), KitIcon::refresh });
    return chips;
}

namespace {

QString dayMonthYear(const QDateTime& t)
{
    const QDate d = t.date();
    return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

} // namespace

QString relativeTime(const QString& text, const QDateTime& now)
{
    if (text.isEmpty())
        return {};
    const std::optional<QDateTime> t = json::parseDateTime(text);
    if (!t)
        return text;
    return format_utils::formatRecentOrDate(*t, now, dayMonthYear(*t));
}

QString runDate(const QString& text)
{
    if (text.isEmpty())
        return {};
    const std::optional<QDateTime> t = json::parseDateTime(text);
    if (!t)
        return text;
    return dayMonthYear(*t) + QLatin1Char(' ') + t->time().toString(QStringLiteral("HH:mm"));
}

QString platformName(const QString& key)
{
    const QString lower = key.toLower();
    if (lower == QLatin1String("twitter"))
        return QStringLiteral("Twitter/X");
    if (lower == QLatin1String("instagram"))
        return QStringLiteral("Instagram");
    if (lower == QLatin1String("facebook"))
        return QStringLiteral("Facebook");
    if (lower == QLatin1String("linkedin"))
        return QStringLiteral("LinkedIn");
    if (lower == QLatin1String("youtube"))
        return QStringLiteral("YouTube");
    if (lower.isEmpty())
        return QStringLiteral("Unknown");
    return lower.left(1).toUpper() + lower.mid(1);
}

QColor platformColour(const QString& key)
{
    const QString lower = key.toLower();
    if (lower == QLatin1String("twitter"))
        return QColor::fromRgba(briefings_colours::twitter);
    if (lower == QLatin1String("instagram"))
        return QColor::fromRgba(briefings_colours::instagram);
    if (lower == QLatin1String("facebook"))
        return QColor::fromRgba(briefings_colours::facebook);
    if (lower == QLatin1String("linkedin"))
        return QColor::fromRgba(briefings_colours::linkedin);
    if (lower == QLatin1String("youtube"))
        return QColor::fromRgba(briefings_colours::youtube);
    return QColor::fromRgba(indigo);
}

RunPost RunPost::fromJson(const Json& post)
{
    RunPost p;
    p.platform = textOf(post, "platform");
    p.action = textOf(post, "action", QStringLiteral("post"));
    p.user = personName(post, "user");
    p.status = textOf(post, "status", QStringLiteral("UNKNOWN"));
    const Json* content = json::find(post, "content");
    if (content && content->is_object()) {
        p.text = textOf(*content, "text");
        if (const Json* media = json::find(*content, "media"); media && media->is_array()) {
            for (const Json& item : *media)
                if (item.is_object())
                    p.media.append({ textOf(item, "url"), textOf(item, "type", QStringLiteral("image")) });
        }
        p.mediaUrl = textOf(*content, "mediaUrl");
    }
    p.postUrl = textOf(post, "postUrl");
    p.error = textOf(post, "error");
    return p;
}

QList<PostMedia> RunPost::shownMedia() const
{
    if (!media.isEmpty())
        return media;
    if (!mediaUrl.isEmpty())
        return { PostMedia { mediaUrl, QStringLiteral("image") } };
    return {};
}

QList<RunPost> postsOf(const Json& run)
{
    QList<RunPost> posts;
    const Json* list = json::find(run, "posts");
    if (!list || !list->is_array())
        return posts;
    for (const Json& post : *list)
        if (post.is_object())
            posts.append(RunPost::fromJson(post));
    return posts;
}

QString initialOf(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A character outside the basic plane is two UTF-16 units.
    const int length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(length).toUpper();
}

} // namespace broadcast_formats
