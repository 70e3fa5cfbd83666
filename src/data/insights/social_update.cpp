#include "data/insights/social_update.h"

#include "base/lenient_json.h"
#include "base/month_names.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace {

constexpr std::array<const char*, 17> knownKeys { "url", "title", "story", "publishedAt", "published_at",
    "isFresh", "contentType", "processingStatus", "relevanceScore", "relevanceReason", "source", "category",
    "engagement", "imageUrl", "image_url", "image", "media_url" };

bool isKnownKey(const std::string& key)
{
    for (const char* k : knownKeys) {
        if (key == k)
            return true;
    }
    return false;
}

std::optional<QString> textOf(const Json& object, std::initializer_list<const char*> keys)
{
    return lenient::text(lenient::firstSet(object, keys));
}

// An HTML-like tag anywhere: "<", a letter, anything but ">", ">".
const QRegularExpression& markupPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("<[a-z][^>]*>"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

std::optional<QString> cleaned(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty() || markupPattern().match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed;
}

bool looksLikeUrl(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^https?://\\S+$"), QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text.trimmed()).hasMatch();
}

qint64 countOf(const Json& object, const char* key, qint64 fallback)
{
    const Json* v = json::find(object, key);
    if (!v)
        return fallback;
    if (!v->is_number())
        throw json::TypeError(key, "number", *v);
    const double value = v->get<double>();
    return std::isfinite(value) && std::fabs(value) < 9e18 ? static_cast<qint64>(value) : fallback;
}

struct PlatformWord {
    std::initializer_list<const char*> words;
    const char* label;
    const char* slug;
};

const std::array<PlatformWord, 9>& platformWords()
{
    static const std::array<PlatformWord, 9> table { {
        { { "tweet", "twitter", "x" }, "X (Twitter)", "twitter" },
        { { "twitter-trend", "twitter_trend" }, "X Trends", "twitter" },
        { { "post", "facebook", "facebook_post" }, "Facebook", "facebook" },
        { { "meta_ad" }, "Meta Ads", "facebook" },
        { { "instagram", "instagram_post" }, "Instagram", "instagram" },
        { { "linkedin", "linkedin_post" }, "LinkedIn", "linkedin" },
        { { "youtube", "youtube_video" }, "YouTube", "youtube" },
        { { "reddit", "reddit_post" }, "Reddit", "reddit" },
        { { "news", "newspaper" }, "News", "newspaper" },
    } };
    return table;
}

const PlatformWord* platformRow(const QString& word)
{
    const QString lower = word.toLower();
    for (const PlatformWord& row : platformWords()) {
        for (const char* w : row.words) {
            if (lower == QLatin1String(w))
                return &row;
        }
    }
    return nullptr;
}

std::optional<QString> trimmedText(const Json& object, const char* key)
{
    return lenient::text(json::find(object, key)).value_or(QString()).trimmed();
}

} // namespace

StoryDevelopment StoryDevelopment::fromJson(const Json& object)
{
    StoryDevelopment d;
    d.id = textOf(object, { "id" }).value_or(QString());
    d.title = textOf(object, { "title" }).value_or(QString());
    d.contentType = textOf(object, { "contentType" }).value_or(QString());
    d.source = textOf(object, { "source" });
    if (const std::optional<QString> published = textOf(object, { "publishedAt" });
        published && !published->isEmpty())
        d.publishedAt = json::parseDateTime(*published);
    return d;
}

QString StoryDevelopment::platformLabel() const
{
    if (const std::optional<QString> label = SocialUpdate::platformLabelFor(contentType))
        return *label;
    return source.value_or(QStringLiteral("Article"));
}

QString StoryDevelopment::displayTitle() const
{
    const QString trimmed = title.trimmed();
    if (!trimmed.isEmpty() && !looksLikeUrl(trimmed))
        return trimmed;
    return source.value_or(platformLabel());
}

std::optional<KeyMoment> KeyMoment::fromJson(const Json& object)
{
    KeyMoment m;
    const Json* start = json::find(object, "startSeconds");
    std::optional<qint64> seconds;
    if (start && start->is_number()) {
        const double v = start->get<double>();
        if (std::isfinite(v) && std::fabs(v) < 9e18)
            seconds = static_cast<qint64>(v);
    } else {
        bool ok = false;
        const qint64 parsed = lenient::text(start).value_or(QString()).toLongLong(&ok);
        if (ok)
            seconds = parsed;
    }
    if (!seconds || *seconds < 0)
        return std::nullopt;
    m.startSeconds = *seconds;
    m.title = *trimmedText(object, "title");
    m.summary = *trimmedText(object, "summary");
    if (m.title.isEmpty() && m.summary.isEmpty())
        return std::nullopt;
    if (const QString speaker = *trimmedText(object, "speaker"); !speaker.isEmpty())
        m.speaker = speaker;
    return m;
}

QString KeyMoment::deepLink(const QString& videoUrl) const
{
    return videoUrl + (videoUrl.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'))
        + QStringLiteral("t=") + QString::number(startSeconds);
}

QString KeyMoment::timestampLabel() const
{
    const qint64 hours = startSeconds / 3600;
    const qint64 minutes = (startSeconds % 3600) / 60;
    const qint64 seconds = startSeconds % 60;
    const QString ss = QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return QString::number(minutes) + QLatin1Char(':') + ss;
    return QString::number(hours) + QLatin1Char(':')
        + QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')) + QLatin1Char(':') + ss;
}

std::optional<SpokenClaim> SpokenClaim::fromJson(const Json& object)
{
    SpokenClaim c { *trimmedText(object, "speaker"), *trimmedText(object, "text") };
    if (c.speaker.isEmpty() || c.text.isEmpty())
        return std::nullopt;
    return c;
}

SocialUpdate SocialUpdate::fromJson(const Json& object)
{
    SocialUpdate u;
    const QDateTime now = QDateTime::currentDateTime();
    const Json* published = lenient::firstSet(
        object, { "publishedAt", "published_at", "createdAt", "created_at", "timestamp", "date" });
    u.publishedAt = published ? json::parseDateTime(*lenient::text(published)).value_or(now) : now;
    u.processingStatus = fromWire<ContentProcessingStatus>(textOf(object, { "processingStatus" }));
    if (const std::optional<QString> score = textOf(object, { "relevanceScore" })) {
        bool ok = false;
        const double value = score->toDouble(&ok);
        if (ok && std::isfinite(value))
            u.relevanceScore = value;
    }
    if (const Json* engagement = json::find(object, "engagement")) {
        u.engagement = json::requireObject(*engagement, "engagement");
    }
    if (object.is_object()) {
        Json extra = Json::object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!isKnownKey(it.key()))
                extra[it.key()] = it.value();
        }
        if (!extra.empty())
            u.extraFields = std::move(extra);
    }
    u.contentType = fromWire<ContentType>(
        textOf(object, { "contentType", "type", "platform", "source" }).value_or(QStringLiteral("TEXT")),
        ContentType::TEXT);
    u.id = textOf(object, { "id", "_id", "uuid" }).value_or(QString::number(now.toMSecsSinceEpoch()));
    u.url = textOf(object, { "url" }).value_or(QString());
    u.title = textOf(object, { "title" }).value_or(QString());
    u.story = textOf(object, { "story", "content", "text" }).value_or(QString());
    const Json* fresh = json::find(object, "isFresh");
    u.isFresh = fresh && fresh->is_boolean() && fresh->get<bool>();
    u.relevanceReason = textOf(object, { "relevanceReason" });
    u.source = textOf(object, { "source" });
    u.category = textOf(object, { "category" });
    u.imageUrl = textOf(object, { "imageUrl", "image_url", "image", "media_url" });
    u.quotedText = textOf(object, { "quotedText" });
    u.quotedAuthorName = textOf(object, { "quotedAuthorName" });
    u.quotedAuthorUsername = textOf(object, { "quotedAuthorUsername" });
    u.quotedTweetId = textOf(object, { "quotedTweetId" });
    if (const Json* card = json::find(object, "developmentCard"); card && card->is_object())
        u.developmentCard = *card;
    if (const Json* siblings = json::find(object, "siblings"); siblings && siblings->is_array()) {
        for (const Json& s : *siblings) {
            if (s.is_object())
                u.siblings.append(StoryDevelopment::fromJson(s));
        }
    }
    u.siblingCount = countOf(object, "siblingCount", 0);
    u.developmentCount = countOf(object, "developmentCount", 1);
    return u;
}

Json SocialUpdate::toJson() const
{
    Json out = Json::object();
    out["id"] = json::toStd(id);
    out["url"] = json::toStd(url);
    out["title"] = json::toStd(title);
    out["story"] = json::toStd(story);
    out["publishedAt"] = json::toStd(json::dateTimeText(publishedAt));
    out["isFresh"] = isFresh;
    out["contentType"] = json::toStd(toWire(contentType));
    out["relevanceScore"] = relevanceScore ? Json(*relevanceScore) : Json();
    out["relevanceReason"] = json::orNull(relevanceReason);
    out["source"] = json::orNull(source);
    out["category"] = json::orNull(category);
    if (processingStatus)
        out["processingStatus"] = json::toStd(toWire(*processingStatus));
    if (imageUrl)
        out["imageUrl"] = json::toStd(*imageUrl);
    if (engagement)
        out["engagement"] = *engagement;
    if (extraFields) {
        for (auto it = extraFields->begin(); it != extraFields->end(); ++it)
            out[it.key()] = it.value();
    }
    return out;
}

QString SocialUpdate::platform() const
{
    if (extraFields) {
        if (const std::optional<QString> word = json::lenientString(*extraFields, "platform");
            word && !word->isEmpty())
            return *word;
    }
    return toWire(contentType);
}

std::optional<QString> SocialUpdate::platformLabelFor(const QString& word)
{
    const PlatformWord* row = platformRow(word);
    return row ? std::optional<QString>(QString::fromUtf8(row->label)) : std::nullopt;
}

std::optional<QString> SocialUpdate::platformIconSlugFor(const QString& word)
{
    const PlatformWord* row = platformRow(word);
    return row ? std::optional<QString>(QString::fromLatin1(row->slug)) : std::nullopt;
}

std::optional<QString> SocialUpdate::platformIconSlug() const
{
    return platformIconSlugFor(platform());
}

QString SocialUpdate::platformDisplayName() const
{
    if (const std::optional<QString> label = platformLabelFor(platform()))
        return *label;
    return sourceLabel().value_or(QStringLiteral("Article"));
}

std::optional<QString> SocialUpdate::authorName() const
{
    return extraFields ? cleaned(lenient::text(json::find(*extraFields, "authorName"))) : std::nullopt;
}

std::optional<QString> SocialUpdate::authorHandle() const
{
    if (!extraFields)
        return std::nullopt;
    const std::optional<QString> handle = cleaned(lenient::text(json::find(*extraFields, "authorUsername")));
    if (!handle)
        return std::nullopt;
    return handle->startsWith(QLatin1Char('@')) ? *handle : QLatin1Char('@') + *handle;
}

std::optional<QString> SocialUpdate::sourceLabel() const
{
    if (const std::optional<QString> s = cleaned(source))
        return s;
    if (const std::optional<QString> handle = authorHandle())
        return handle;
    if (const std::optional<QString> name = authorName())
        return name;
    if (developmentCard)
        return cleaned(lenient::text(json::find(*developmentCard, "sourceName")));
    return std::nullopt;
}

QString SocialUpdate::displayTitle() const
{
    if (const std::optional<QString> t = cleaned(title); t && !looksLikeUrl(*t))
        return *t;
    if (developmentCard) {
        if (const std::optional<QString> t = cleaned(lenient::text(json::find(*developmentCard, "title")));
            t && !looksLikeUrl(*t))
            return *t;
    }
    for (const QString& raw : story.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || looksLikeUrl(line))
            continue;
        return line.size() <= 120 ? line : line.left(117) + QStringLiteral("…");
    }
    if (const std::optional<QString> handle = authorHandle())
        return QStringLiteral("Post from ") + *handle;
    return platformDisplayName();
}

QString SocialUpdate::formattedDate() const
{
    const QDate d = publishedAt.date();
    const QTime t = publishedAt.time();
    if (!d.isValid())
        return {};
    return QStringLiteral("%1 %2 @ %3:%4")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(month_names::shortName(d.month()))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

namespace {
std::optional<QString> cardString(const std::optional<Json>& card, std::initializer_list<const char*> keys)
{
    if (!card)
        return std::nullopt;
    for (const char* key : keys) {
        const Json* v = json::find(*card, key);
        if (v && v->is_string()) {
            const QString trimmed = json::toQString(v->get<std::string>()).trimmed();
            if (!trimmed.isEmpty())
                return trimmed;
        }
    }
    return std::nullopt;
}

template<typename T> QList<T> cardObjects(const std::optional<Json>& card, const char* key)
{
    QList<T> out;
    const Json* list = card ? json::find(*card, key) : nullptr;
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list) {
        if (!item.is_object())
            continue;
        if (std::optional<T> value = T::fromJson(item))
            out.append(*value);
    }
    return out;
}
} // namespace

std::optional<QString> SocialUpdate::cardBriefSummary() const
{
    return cardString(developmentCard, { "smartBrevitySummary", "summary" });
}

std::optional<QString> SocialUpdate::cardPersonalSummary() const
{
    return cardString(developmentCard, { "principalSummary", "personalSynthesis" });
}

QList<SpokenClaim> SocialUpdate::cardSpokenClaims() const
{
    return cardObjects<SpokenClaim>(developmentCard, "spokenClaims");
}

QList<KeyMoment> SocialUpdate::cardKeyMoments() const
{
    return cardObjects<KeyMoment>(developmentCard, "keyMoments");
}

QStringList SocialUpdate::cardSuggestedPrompts() const
{
    QStringList out;
    const Json* list = developmentCard ? json::find(*developmentCard, "suggestedPrompts") : nullptr;
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list) {
        const QString text = item.is_null() ? QString() : json::printed(item).trimmed();
        if (!text.isEmpty())
            out.append(text);
    }
    return out;
}

std::optional<bool> SocialUpdate::cardHasTranscript() const
{
    const Json* v = developmentCard ? json::find(*developmentCard, "hasTranscript") : nullptr;
    return v && v->is_boolean() ? std::optional<bool>(v->get<bool>()) : std::nullopt;
}

bool SocialUpdate::hasQuotedContext() const
{
    return (quotedText && !quotedText->trimmed().isEmpty()) || (quotedTweetId && !quotedTweetId->isEmpty());
}
