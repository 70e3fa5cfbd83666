#include "features/competitors/competitor_presentation.h"

#include "base/url_utils.h"
#include "data/core/format_utils.h"
#include "ui/style/app_theme.h"
#include "ui/style/brand_colours.h"
#include "ui/style/platform_accents.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace competitor_presentation {

QString initials(const QString& name)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    const QStringList parts = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.first().isEmpty())
        return u"?"_s;
    QString out = parts.first().left(1);
    if (parts.size() >= 2)
        out += parts.last().left(1);
    return out.toUpper();
}

QString shownHandle(const QString& handle)
{
    if (handle.startsWith(u"in/"_s))
        return handle.mid(3);
    if (handle.startsWith(u"company/"_s))
        return handle.mid(8);
    return handle;
}

QString platformLabel(const QString& platform)
{
    static const QHash<QString, QString> labels { { u"TWITTER"_s, u"X"_s }, { u"LINKEDIN"_s, u"LinkedIn"_s },
        { u"FACEBOOK"_s, u"Facebook"_s }, { u"INSTAGRAM"_s, u"Instagram"_s }, { u"YOUTUBE"_s, u"YouTube"_s },
        { u"TIKTOK"_s, u"TikTok"_s }, { u"REDDIT"_s, u"Reddit"_s } };
    return labels.value(platform.toUpper(), platform);
}

QColor platformAccent(const QString& platform, bool withNews)
{
    static const QHash<QString, QRgb> accents { { u"TWITTER"_s, BrandColours::twitterChart },
        { u"LINKEDIN"_s, BrandColours::linkedInChart }, { u"FACEBOOK"_s, BrandColours::facebookChart },
        { u"INSTAGRAM"_s, BrandColours::instagramChart }, { u"YOUTUBE"_s, BrandColours::youTubeChart },
        { u"TIKTOK"_s, PlatformAccents::tikTok }, { u"REDDIT"_s, BrandColours::reddit } };
    const QString key = platform.toUpper();
    if (withNews && key == u"NEWS"_s)
        return QColor::fromRgba(PlatformAccents::news);
    return QColor::fromRgba(accents.value(key, AppTheme::infoBlue));
}

QString platformIcon(const QString& platform)
{
    static const QHash<QString, QString> icons { { u"TWITTER"_s, u"x"_s }, { u"LINKEDIN"_s, u"linkedin"_s },
        { u"FACEBOOK"_s, u"facebook"_s }, { u"INSTAGRAM"_s, u"instagram"_s }, { u"YOUTUBE"_s, u"youtube"_s },
        { u"TIKTOK"_s, u"tiktok"_s }, { u"REDDIT"_s, u"reddit"_s }, { u"NEWS"_s, u"newspaper"_s } };
    return icons.value(platform.toUpper());
}

std::optional<QUrl> profileUrl(const QString& platform, const QString& handle)
{
    const QString key = platform.toUpper();
    QString path;
    if (key == u"LINKEDIN"_s) {
        for (const QString& kind : { u"in/"_s, u"company/"_s }) {
            if (handle.startsWith(kind)) {
                path = u"/"_s + kind + url_utils::pathSegment(handle.mid(kind.size()));
                break;
            }
        }
        if (path.isEmpty())
            path = u"/"_s + url_utils::pathSegment(handle);
        return QUrl(u"https://www.linkedin.com"_s + path, QUrl::StrictMode);
    }
    static const QHash<QString, QString> bases { { u"TWITTER"_s, u"https://x.com/"_s },
        { u"INSTAGRAM"_s, u"https://www.instagram.com/"_s }, { u"YOUTUBE"_s, u"https://www.youtube.com/@"_s },
        { u"TIKTOK"_s, u"https://www.tiktok.com/@"_s }, { u"REDDIT"_s, u"https://www.reddit.com/user/"_s } };
    const auto it = bases.constFind(key);
    if (it == bases.cend())
        return std::nullopt;
    return QUrl(*it + url_utils::pathSegment(handle), QUrl::StrictMode);
}

QString accountTitle(const CompetitorAccount& account)
{
    if (account.displayName)
        return *account.displayName;
    if (account.platformUsername)
        return *account.platformUsername;
    return account.platformHandle;
}

std::optional<QString> firstLabel(const QList<CompetitorAccount>& accounts)
{
    for (const CompetitorAccount& a : accounts) {
        if (a.label && !a.label->isEmpty())
            return a.label;
    }
    return std::nullopt;
}

namespace {
QString plural(qint64 n, const QString& word)
{
    return QString::number(n) + u" "_s + word + (n == 1 ? QString() : u"s"_s);
}
} // namespace

QString channelsLine(int channels)
{
    return plural(channels, u"channel"_s) + u" tracked"_s;
}

QString channelsAcrossLine(int channels, int platforms)
{
    return channelsLine(channels) + u" across "_s + plural(platforms, u"platform"_s);
}

QString relativeTime(const QDateTime& createdAt, const QDateTime& now)
{
    return formatRelativeTime(createdAt, now, RelativeTimeStyle::weeks);
}

QString sourceLabel(const QString& source)
{
    const QString key = source.toUpper();
    if (key == u"NEW_TWEET"_s)
        return u"Tweet"_s;
    if (key == u"NEW_NEWS"_s)
        return u"News mention"_s;
    if (key == u"NEW_YOUTUBE_VIDEO"_s)
        return u"YouTube video"_s;
    return u"Post"_s;
}

QString filterLabel(const QString& option)
{
    const QString key = option.toUpper();
    if (key == u"ALL"_s)
        return u"All"_s;
    if (key == u"TWITTER"_s)
        return u"X"_s;
    if (key == u"YOUTUBE"_s)
        return u"YouTube"_s;
    if (key == u"NEWS"_s)
        return u"News"_s;
    return option;
}

qint64 windowDays(qint64 hours)
{
    return static_cast<qint64>(std::llround(static_cast<double>(hours) / 24.0));
}

QString windowLine(qint64 hours)
{
    return u"· last "_s + plural(windowDays(hours), u"day"_s);
}

QString emptyActivityText(int total, qint64 hours)
{
    if (total != 0)
        return u"No activity matches the current filter."_s;
    return u"No activity from this competitor in the last "_s + QString::number(windowDays(hours))
        + u" days."_s;
}

} // namespace competitor_presentation
