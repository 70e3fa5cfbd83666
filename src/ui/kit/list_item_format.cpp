#include "ui/kit/list_item_format.h"

#include "base/month_names.h"
#include "base/relative_time.h"
#include "ui/style/app_theme.h"

#include <QHash>

#include <cmath>

namespace ListItemFormat {

QString relativeTime(const QDateTime& time, const QDateTime& now)
{
    const QDate d = time.toLocalTime().date();
    return formatRecentOrDate(time, now,
        QStringLiteral("%1 %2").arg(d.day(), 2, 10, QLatin1Char('0')).arg(month_names::shortName(d.month())));
}

KitIcon notificationIcon(const QString& type)
{
    static const QHash<QString, KitIcon> table = [] {
        QHash<QString, KitIcon> t;
        auto add = [&t](std::initializer_list<const char*> keys, KitIcon icon) {
            for (const char* k : keys)
                t.insert(QString::fromLatin1(k), icon);
        };
        add({ "NEW_CONVERSATION", "CONVERSATION" }, KitIcon::messageCircle);
        add({ "CONTENT_READY", "DIGEST_READY", "ARTICLE" }, KitIcon::fileText);
        add({ "PENDING_APPROVAL", "PENDING-APPROVAL", "APPROVAL", "TASK", "TODO" }, KitIcon::checkCircle);
        add({ "CONTENT_PROPOSAL_READY", "CONTENT_PROPOSAL" }, KitIcon::sparkles);
        add({ "NEW_TWEET", "TWEET", "TWITTER", "X" }, KitIcon::hash);
        add({ "NEW_NEWS", "NEWS", "NEWSPAPER" }, KitIcon::newspaper);
        add({ "ONBOARDING", "WELCOME" }, KitIcon::rocket);
        add({ "ACCOUNT", "PROFILE" }, KitIcon::user);
        add({ "NEW_YOUTUBE_VIDEO", "YOUTUBE", "VIDEO" }, KitIcon::circlePlay);
        add({ "NEW_FACEBOOK_POST", "FACEBOOK" }, KitIcon::users);
        add({ "NEW_INSTAGRAM_POST", "INSTAGRAM", "NEW_REEL", "REEL" }, KitIcon::camera);
        add({ "NEW_REDDIT_POST", "REDDIT" }, KitIcon::messagesSquare);
        add({ "NEW_LINKEDIN_POST", "LINKEDIN" }, KitIcon::briefcase);
        add({ "RESPONSE_SUGGESTION", "SUGGESTION" }, KitIcon::lightbulb);
        add({ "WHATSAPP", "MESSAGE" }, KitIcon::messageSquare);
        add({ "TELEGRAM" }, KitIcon::send);
        add({ "EMAIL", "MAIL" }, KitIcon::mail);
        add({ "CALENDAR", "EVENT" }, KitIcon::calendar);
        add({ "REMINDER", "ALERT" }, KitIcon::alarmClock);
        add({ "ANALYTICS", "STATS" }, KitIcon::barChart);
        return t;
    }();
    return table.value(type.toUpper(), KitIcon::bell);
}

QString importanceLabel(double score)
{
    if (score >= 9)
        return QStringLiteral("Critical");
    if (score >= 7)
        return QStringLiteral("Important");
    return QStringLiteral("Routine");
}

QColor importanceColour(double score, const QWidget* context)
{
    if (score >= 9)
        return QColor::fromRgba(AppTheme::accent);
    if (score >= 7)
        return AppTheme::txtPrimary(context);
    return AppTheme::txtTertiary(context);
}

QString scoreText(double score)
{
    const double rounded = std::round(score * 10.0) / 10.0; // std::round: half away from zero
    QString number;
    if (rounded == std::floor(rounded))
        number = QString::number(qint64(rounded));
    else
        number = QString::number(rounded, 'f', 1);
    return number + QStringLiteral("/10");
}

QString authorAndDate(const QString& author, const QString& date)
{
    return author.isEmpty() ? date : author + QStringLiteral(" | ") + date;
}

} // namespace ListItemFormat
