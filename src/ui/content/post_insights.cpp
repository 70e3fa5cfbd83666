#include "ui/content/post_insights.h"

#include <QHash>

#include <cmath>

namespace post_insights {
namespace {

const QHash<QString, QString>& knownLabels()
{
    static const QHash<QString, QString> labels {
        { QStringLiteral("post_media_view"), QStringLiteral("Views") },
        { QStringLiteral("post_total_media_view_unique"), QStringLiteral("Reach") },
        { QStringLiteral("post_clicks"), QStringLiteral("Clicks") },
        { QStringLiteral("post_reactions_by_type_total"), QStringLiteral("Reactions") },
        { QStringLiteral("total_video_views"), QStringLiteral("Video Views") },
        { QStringLiteral("total_video_views_unique"), QStringLiteral("Unique Viewers") },
        { QStringLiteral("total_video_avg_time_watched"), QStringLiteral("Avg Watch Time") },
        { QStringLiteral("total_video_complete_views"), QStringLiteral("Completions") },
        { QStringLiteral("blue_reels_play_count"), QStringLiteral("Plays") },
        { QStringLiteral("reach"), QStringLiteral("Reach") },
        { QStringLiteral("saved"), QStringLiteral("Saves") },
        { QStringLiteral("total_interactions"), QStringLiteral("Interactions") },
        { QStringLiteral("views"), QStringLiteral("Views") },
        { QStringLiteral("impressions"), QStringLiteral("Impressions") },
        { QStringLiteral("membersReached"), QStringLiteral("Reach") },
        { QStringLiteral("reshares"), QStringLiteral("Reshares") },
        { QStringLiteral("reactions"), QStringLiteral("Reactions") },
        { QStringLiteral("retweet_count"), QStringLiteral("Retweets") },
        { QStringLiteral("reply_count"), QStringLiteral("Replies") },
        { QStringLiteral("like_count"), QStringLiteral("Likes") },
        { QStringLiteral("quote_count"), QStringLiteral("Quotes") },
        { QStringLiteral("impression_count"), QStringLiteral("Impressions") },
        { QStringLiteral("bookmark_count"), QStringLiteral("Bookmarks") },
        { QStringLiteral("viewCount"), QStringLiteral("Views") },
        { QStringLiteral("likeCount"), QStringLiteral("Likes") },
        { QStringLiteral("commentCount"), QStringLiteral("Comments") },
        { QStringLiteral("favoriteCount"), QStringLiteral("Favorites") },
    };
    return labels;
}

// Figures by label, in the order the labels first came: setting a label
// already there keeps its place. The index keeps a reply of many metrics
// linear.
class FigureSet {
public:
    void set(const QString& label, qint64 value)
    {
        const auto known = _at.constFind(label);
        if (known != _at.constEnd()) {
            _figures[*known].second = value;
            return;
        }
        _at.insert(label, _figures.size());
        _figures.append({ label, value });
    }
    Figures take() { return std::move(_figures); }

private:
    Figures _figures;
    QHash<QString, qsizetype> _at;
};

// A number cut to a whole number (fractions dropped).
qint64 whole(const Json& value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    const double d = value.get<double>();
    return std::isfinite(d) ? qint64(std::trunc(d)) : 0;
}

Figures flat(const Json& object)
{
    FigureSet figures;
    if (!object.is_object())
        return figures.take();
    for (const auto& [key, value] : object.items()) {
        if (!value.is_number() || value.get<double>() <= 0)
            continue;
        figures.set(metricLabel(QString::fromStdString(key)), whole(value));
    }
    return figures.take();
}

Figures facebook(const Json& insights)
{
    FigureSet figures;
    if (!insights.is_object() || !insights.contains("data") || !insights["data"].is_array())
        return figures.take();
    for (const Json& element : insights["data"]) {
        if (!element.is_object())
            continue;
        const QString name = element.contains("name") && element["name"].is_string()
            ? QString::fromStdString(element["name"].get<std::string>())
            : QString();
        Json raw = 0;
        if (element.contains("values") && element["values"].is_array() && !element["values"].empty()) {
            const Json& first = element["values"][0];
            raw = first.is_object() && first.contains("value") ? first["value"] : Json(0);
        }
        qint64 figure = 0;
        if (raw.is_object()) {
            for (const auto& [key, part] : raw.items())
                figure += part.is_number() ? whole(part) : 0;
        } else if (raw.is_number()) {
            if (name == QLatin1String("total_video_avg_time_watched")) {
                // Milliseconds to seconds, halves away from zero.
                figure = qint64(std::llround(raw.get<double>() / 1000.0));
            } else {
                figure = whole(raw);
            }
        } else {
            continue;
        }
        if (figure < 1)
            continue;
        figures.set(metricLabel(name), figure);
    }
    return figures.take();
}

} // namespace

QString metricLabel(const QString& key)
{
    const auto known = knownLabels().constFind(key);
    if (known != knownLabels().constEnd())
        return *known;
    QString text = key;
    text.remove(QStringLiteral("post_"));
    text.remove(QStringLiteral("total_video_"));
    text.remove(QStringLiteral("blue_reels_"));
    text.remove(QStringLiteral("_count"));
    text.replace(QStringLiteral("_unique"), QStringLiteral(" (Unique)"));
    text.replace(QStringLiteral("_by_type_total"), QStringLiteral(" Breakdown"));
    QStringList pieces = text.split(QLatin1Char('_'));
    for (QString& piece : pieces) {
        if (!piece.isEmpty())
            piece[0] = piece[0].toUpper();
    }
    text = pieces.join(QLatin1Char(' '));
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return text.trimmed();
}

Figures parse(const QString& platform, const Json& insights)
{
    const QString key = platform.toUpper();
    if (key == QLatin1String("FACEBOOK"))
        return facebook(insights);
    if (key == QLatin1String("INSTAGRAM"))
        return insights.is_object() && insights.contains("insights") ? flat(insights["insights"]) : Figures();
    if (key == QLatin1String("LINKEDIN") || key == QLatin1String("TWITTER")
        || key == QLatin1String("YOUTUBE"))
        return flat(insights);
    return {};
}

} // namespace post_insights
