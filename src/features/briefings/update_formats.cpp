#include "features/briefings/update_formats.h"

#include "net/wire_enum.h"
#include "net/wire_enums.h"

#include <QUrl>
#include <QUrlQuery>

namespace update_formats {

bool isLong(const QString& text)
{
    return text.size() > longTextLength;
}

QString lead(const QString& text)
{
    qsizetype cut = text.lastIndexOf(QLatin1Char('\n'), longTextLength);
    if (cut <= 300) {
        cut = text.lastIndexOf(QLatin1Char(' '), longTextLength);
        if (cut <= 300)
            cut = longTextLength;
        if (cut > 0 && cut < text.size() && text.at(cut - 1).isHighSurrogate())
            --cut;
    }
    QString head = text.left(cut);
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    return head + QStringLiteral("…");
}

QString momentLink(const QString& videoUrl, qint64 seconds)
{
    QUrl url(videoUrl);
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("t"));
    query.addQueryItem(QStringLiteral("t"), QString::number(seconds));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString sourceLine(const SocialUpdate& update)
{
    QStringList parts;
    std::optional<QString> first = update.authorName();
    if (!first)
        first = update.sourceLabel();
    if (first)
        parts << *first;
    const std::optional<QString> handle = update.authorHandle();
    if (handle && (!first || *handle != *first))
        parts << *handle;
    parts << update.platformDisplayName();
    return parts.join(QStringLiteral(" · "));
}

QString quotedParty(const SocialUpdate& update)
{
    if (update.quotedAuthorName && !update.quotedAuthorName->trimmed().isEmpty())
        return *update.quotedAuthorName;
    if (update.quotedAuthorUsername && !update.quotedAuthorUsername->trimmed().isEmpty())
        return QLatin1Char('@') + *update.quotedAuthorUsername;
    return QStringLiteral("the original post");
}

QString promptRoute(const QString& prompt)
{
    return QStringLiteral("/conversation/new?query=") + QString::fromLatin1(QUrl::toPercentEncoding(prompt));
}

bool showsNoTranscriptNote(const SocialUpdate& update)
{
    const std::optional<QString> slug = SocialUpdate::platformIconSlugFor(update.platform());
    const std::optional<bool> transcript = update.cardHasTranscript();
    return slug == QStringLiteral("youtube") && transcript && !*transcript;
}

QString feedbackText(const QString& rawTitle, const QString& note)
{
    return QStringLiteral("Off-target development: \"") + rawTitle + QStringLiteral("\". Operator said: ")
        + note;
}

QString publishTooltip(const std::optional<QDateTime>& time)
{
    if (!time || !time->isValid())
        return QStringLiteral("No publish date recorded");
    return time->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

Json serialize(const SocialUpdate& update)
{
    Json map = Json::object();
    map["id"] = json::toStd(update.id);
    map["title"] = json::toStd(update.title);
    map["platform"] = json::toStd(toWire(update.contentType));
    map["publishedAt"] = json::toStd(json::dateTimeText(update.publishedAt));
    if (!update.url.isEmpty())
        map["url"] = json::toStd(update.url);
    if (update.relevanceScore)
        map["relevanceScore"] = *update.relevanceScore;
    return map;
}

QString noTranscriptNote()
{
    return QStringLiteral("I could not get a transcript for this video, so I have not heard it. Below is the "
                          "description the channel wrote, not what was said.");
}

} // namespace update_formats
