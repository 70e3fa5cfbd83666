#include "data/insights/digest.h"

#include "base/month_names.h"

#include <QRegularExpression>

namespace {

const Json* member(const Json& object, const char* key)
{
    return json::find(object, key);
}

QString textAt(const Json& object, const char* key, const QString& fallback)
{
    const Json* value = member(object, key);
    if (!value)
        return fallback;
    if (!value->is_string())
        throw json::TypeError(key, "a text", *value);
    return json::toQString(value->get<std::string>());
}

std::optional<QString> optTextAt(const Json& object, const char* key)
{
    if (!member(object, key))
        return std::nullopt;
    return textAt(object, key, {});
}

qint64 integerAt(const Json& object, const char* key, qint64 fallback)
{
    const Json* value = member(object, key);
    if (!value)
        return fallback;
    if (!value->is_number_integer())
        throw json::TypeError(key, "an integer", *value);
    return value->get<qint64>();
}

} // namespace

Digest Digest::fromJson(const Json& json, const QDateTime& now)
{
    const Json& object = json::requireObject(json, "digest");
    const json::Reader r(object);
    Digest d;
    d.id = textAt(object, "id", {});
    d.userId = textAt(object, "userId", {});
    d.digestType = textAt(object, "digestType", QStringLiteral("MORNING"));
    d.content = textAt(object, "content", {});
    d.audioUrl = optTextAt(object, "audioUrl");
    d.summary = optTextAt(object, "summary");
    d.createdAt = r.dateTime("createdAt", now.isValid() ? now : QDateTime::currentDateTime());
    d.updatedAt = r.optDateTime("updatedAt");
    return d;
}

Json Digest::toJson() const
{
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["userId"] = userId.toStdString();
    out["digestType"] = digestType.toStdString();
    out["content"] = content.toStdString();
    out["audioUrl"] = json::orNull(audioUrl);
    out["summary"] = json::orNull(summary);
    out["createdAt"] = json::dateTimeText(createdAt).toStdString();
    out["updatedAt"] = json::orNull(updatedAt);
    return out;
}

QString Digest::briefTitle() const
{
    if (digestType == QLatin1String("EARLY_MORNING"))
        return QStringLiteral("Early Morning Brief");
    if (digestType == QLatin1String("LATE_MORNING"))
        return QStringLiteral("Late Morning Brief");
    if (digestType == QLatin1String("AFTERNOON"))
        return QStringLiteral("Afternoon Brief");
    if (digestType == QLatin1String("EVENING"))
        return QStringLiteral("Evening Brief");
    return QStringLiteral("Daily Brief");
}

QString Digest::timeOfDay() const
{
    const QTime t = createdAt.time();
    const int h = t.hour();
    const int shown = h == 0 ? 12 : (h > 12 ? h - 12 : h);
    return QStringLiteral("%1:%2 %3")
        .arg(shown)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString Digest::formattedDate(const QDate& today) const
{
    const QDate day = createdAt.date();
    if (day == today)
        return QStringLiteral("Today");
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    if (!day.isValid())
        return {};
    return month_names::shortName(day.month()) + QLatin1Char(' ') + QString::number(day.day());
}

QString Digest::contentPreview() const
{
    if (content.isEmpty())
        return {};
    static const QRegularExpression heading(QStringLiteral("#{1,6}\\s"));
    static const QRegularExpression stars(QStringLiteral("\\*{1,2}"));
    static const QRegularExpression ticks(QStringLiteral("`{1,3}"));
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]+)\\]\\([^)]+\\)"));
    static const QRegularExpression feeds(QStringLiteral("\\n+"));
    QString text = content;
    text.remove(heading);
    text.remove(stars);
    text.remove(ticks);
    text.replace(link, QStringLiteral("\\1"));
    text.replace(feeds, QStringLiteral(" "));
    text = text.trimmed();
    constexpr int limit = 100;
    if (text.size() <= limit)
        return text;
    // Never ends on the first half of a surrogate pair.
    const int cut = text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
    return text.left(cut) + QStringLiteral("...");
}

DigestPagination DigestPagination::fromJson(const Json& json)
{
    const Json& object = json::requireObject(json, "pagination");
    DigestPagination p;
    p.total = integerAt(object, "total", 0);
    p.page = integerAt(object, "page", 1);
    p.limit = integerAt(object, "limit", 20);
    p.totalPages = integerAt(object, "totalPages", 1);
    return p;
}

DigestListResponse DigestListResponse::fromJson(const Json& body, const QDateTime& now)
{
    const Json* data = member(body, "data");
    const Json& container = data ? *data : body;
    if (!container.is_object())
        throw json::TypeError("data", "an object", container);
    DigestListResponse list;
    const Json* digests = member(container, "digests");
    if (!digests)
        digests = member(container, "items");
    if (digests) {
        if (!digests->is_array())
            throw json::TypeError("digests", "a list", *digests);
        for (const Json& item : *digests)
            list.digests.append(json::within("digests", [&] { return Digest::fromJson(item, now); }));
    }
    if (const Json* pagination = member(container, "pagination"))
        list.pagination = json::within("pagination", [&] { return DigestPagination::fromJson(*pagination); });
    return list;
}
