#include "data/insights/tracker_types.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString capitalised(const QString& key)
{
    if (key.isEmpty())
        return key;
    return key.left(1).toUpper() + key.mid(1);
}

QList<TrackerType> buildTypes()
{
    using R = TrackerDeleteRule;
    return {
        { u"news"_s, u"News"_s, u"Track news sources"_s, u"newspaper"_s, true, u"RSS Feed URL"_s,
            u"https://example.com/rss.xml"_s, u"/tracking/news/feeds"_s, QString(), R::idInBody },
        { u"twitter"_s, u"Twitter / X"_s, u"Follow accounts"_s, u"x"_s, true, u"Twitter Profile/Handle URL"_s,
            u"https://x.com/username"_s, u"/tracking/twitter"_s, u"username"_s, R::idInPath },
        { u"youtube"_s, u"YouTube"_s, u"Track channels"_s, u"youtube"_s, true, u"YouTube Channel URL"_s,
            u"https://www.youtube.com/@channel"_s, u"/tracking/youtube"_s, u"channelUrl"_s,
            R::idInPathAndBody },
        { u"facebook"_s, u"Facebook"_s, u"Monitor pages"_s, u"facebook"_s, true, u"Facebook Page URL"_s,
            u"https://www.facebook.com/page"_s, u"/tracking/facebook"_s, u"pageUrl"_s, R::idInPath },
        { u"instagram"_s, u"Instagram"_s, u"Follow accounts"_s, u"instagram"_s, true,
            u"Instagram Profile URL"_s, u"https://www.instagram.com/username"_s, u"/tracking/instagram"_s,
            u"username"_s, R::idInPath },
        { u"reddit"_s, u"Reddit"_s, QString(), u"reddit"_s, false, u"Reddit Subreddit URL"_s,
            u"https://www.reddit.com/r/subreddit"_s, u"/tracking/reddit"_s, u"communityUrl"_s, R::idInPath },
    };
}

} // namespace

QString TrackerType::listTitle() const
{
    return capitalised(key) + u" Tracker"_s;
}

QString TrackerType::formTitle() const
{
    return u"Add "_s + listTitle();
}

Json TrackerType::requestBody(const QString& name, const QString& url, const QString& description) const
{
    if (!bodyKey.isEmpty())
        return Json { { bodyKey.toStdString(), json::toStd(url.trimmed()) } };
    return Json { { "name", json::toStd(name.trimmed()) }, { "url", json::toStd(url.trimmed()) },
        { "description", json::toStd(description.trimmed()) } };
}

namespace tracker_types {

const QList<TrackerType>& all()
{
    static const QList<TrackerType> types = buildTypes();
    return types;
}

QList<TrackerType> hubRows()
{
    QList<TrackerType> rows;
    for (const TrackerType& type : all()) {
        if (type.shownInHub)
            rows.append(type);
    }
    return rows;
}

std::optional<TrackerType> find(const QString& key)
{
    for (const TrackerType& type : all()) {
        if (type.key == key)
            return type;
    }
    return std::nullopt;
}

TrackerType forKey(const QString& key)
{
    if (std::optional<TrackerType> known = find(key))
        return *known;
    TrackerType generic;
    generic.key = key;
    generic.rowTitle = capitalised(key);
    generic.urlLabel = u"URL"_s;
    generic.urlHint = u"https://example.com"_s;
    return generic;
}

bool isTrackableUrl(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A site alone ("https://example.com") names no feed or page: the
    // address needs its path.
    return (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty()
        && url.path().startsWith(u'/');
}

} // namespace tracker_types
