#include "base/debug_print.h"
#include "data/dashboard/widget_preview.h"
#include "data/dashboard/widget_provider.h"

#include <algorithm>

namespace providerread {

using Row = DashboardProviderRow;

const QString middleDot = QStringLiteral(" \u00B7 ");
constexpr quint32 accentOrange = 0xFFD97548;
constexpr quint32 red = 0xFFE53E3E;
constexpr quint32 blue = 0xFF0078D4;
constexpr quint32 green = 0xFF0F7B0F;
constexpr quint32 amber = 0xFFCA5D00;

const Json* at(const Json& data, const char* key)
{
    return json::find(data, key);
}

// A number cut toward zero; 0 when absent; another kind throws.
qint64 count(const Json& data, const char* key)
{
    const Json* value = at(data, key);
    if (!value)
        return 0;
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_float())
        return qint64(value->get<double>());
    throw json::TypeError(key, "number", *value);
}

// An integer or absent; a real number throws too.
qint64 integer(const Json& data, const char* key)
{
    const Json* value = at(data, key);
    if (!value)
        return 0;
    if (!value->is_number_integer())
        throw json::TypeError(key, "integer", *value);
    return value->get<qint64>();
}

double real(const Json& data, const char* key)
{
    const Json* value = at(data, key);
    if (!value)
        return 0;
    if (!value->is_number())
        throw json::TypeError(key, "number", *value);
    return value->get<double>();
}

const Json& list(const Json& data, const char* key)
{
    static const Json empty = Json::array();
    const Json* value = at(data, key);
    if (!value)
        return empty;
    if (!value->is_array())
        throw json::TypeError(key, "array", *value);
    return *value;
}

const Json* object(const Json& data, const char* key)
{
    const Json* value = at(data, key);
    if (value && !value->is_object())
        throw json::TypeError(key, "object", *value);
    return value;
}

bool isObject(const Json& data, const char* key)
{
    const Json* value = at(data, key);
    return value && value->is_object();
}

std::optional<QString> text(const Json& data, const char* key)
{
    return json::Reader(data).optString(key);
}

const Json& element(const Json& value, const char* what)
{
    return json::requireObject(value, what);
}

QString plural(qint64 n, const char* one, const char* many)
{
    return QString::fromUtf8(n == 1 ? one : many);
}

HomeWidget tile(
    const Json& data, const char* id, const QString& title, uint icon, const char* iconAsset = nullptr)
{
    HomeWidget w;
    w.id = QString::fromLatin1(id);
    w.type = WidgetType::info;
    w.priority = WidgetPriority::high;
    w.title = title;
    w.icon = icon;
    if (iconAsset)
        w.iconAsset = QString::fromLatin1(iconAsset);
    w.color = accentOrange;
    w.createdAt = QDateTime::currentDateTime();
    w.metadata = buildWidgetMetadata(&data);
    w.isFresh = true;
    return w;
}

// Lines of up to three task objects, each with a priority marker.
QString taskLines(const Json& tasks)
{
    QStringList lines;
    for (std::size_t i = 0; i < tasks.size() && i < 3; ++i) {
        const Json& task = element(tasks[i], "task");
        const std::optional<QString> priority = text(task, "priority");
        QString marker;
        if (priority == QLatin1String("HIGH"))
            marker = QStringLiteral("\U0001F534 ");
        else if (priority == QLatin1String("MEDIUM"))
            marker = QStringLiteral("\U0001F7E1 ");
        lines << marker + text(task, "title").value_or(QStringLiteral("Untitled task"));
    }
    return lines.join(QLatin1Char('\n'));
}

QString thousands(qint64 n)
{
    if (n < 1000)
        return QString::number(n);
    return QString::number(double(n) / 1000.0, 'f', 1) + QLatin1Char('K');
}

bool always(const Row&, const Json&)
{
    return true;
}

// --- Insight tiles -------------------------------------------------------

std::optional<HomeWidget> tasksTile(const Row&, const Json& data)
{
    const qint64 overdue = integer(data, "overdueCount");
    const qint64 upcoming = integer(data, "upcomingCount");
    const qint64 blocked = integer(data, "blockedCount");
    const qint64 stale = integer(data, "staleCount");
    HomeWidget w = tile(data, "tasks_overdue", QStringLiteral("Tasks"), 57808, "assets/icons/tasks.svg");
    w.type = WidgetType::alert;
    w.color = blue;
    w.priority = WidgetPriority::medium;
    w.description = QString();
    if (overdue >= 1) {
        w.title = QStringLiteral("Overdue Tasks");
        w.subtitle = QString::number(overdue) + QStringLiteral(" task")
            + (overdue > 1 ? QStringLiteral("s") : QString()) + QStringLiteral(" need attention");
        w.description = taskLines(list(data, "overdueTasks"));
        w.color = red;
        w.priority = WidgetPriority::high;
    } else if (blocked >= 1) {
        w.title = QStringLiteral("Blocked Tasks");
        w.subtitle = QString::number(blocked) + QStringLiteral(" waiting on something");
        w.description = taskLines(list(data, "blockedTasks"));
        w.color = red;
        w.priority = WidgetPriority::high;
    } else if (stale >= 1) {
        w.title = QStringLiteral("Tasks Drifting");
        w.subtitle = QString::number(stale) + QStringLiteral(" in progress with no update in days");
        w.description = taskLines(list(data, "staleTasks"));
    } else if (upcoming >= 1) {
        w.subtitle = QString::number(upcoming) + QStringLiteral(" upcoming");
    } else {
        w.subtitle = QStringLiteral("Nothing on your plate right now");
        w.priority = WidgetPriority::low;
    }
    return w;
}

std::optional<QString> trimmedHeadline(const Json& data)
{
    const Json* analysis = at(data, "analysis");
    if (!analysis || !analysis->is_object())
        return std::nullopt;
    const std::optional<QString> headline = text(*analysis, "headline");
    if (!headline || headline->trimmed().isEmpty())
        return std::nullopt;
    return headline->trimmed();
}

bool calendarHas(const Row&, const Json& data)
{
    return !list(data, "previewItems").empty() || isObject(data, "analysis");
}

std::optional<HomeWidget> calendarTile(const Row&, const Json& data)
{
    const std::optional<QString> headline = trimmedHeadline(data);
    const qint64 n = qint64(list(data, "previewItems").size());
    const QString title = text(data, "title").value_or(QString()).trimmed();
    HomeWidget w = tile(data, "calendar", title.isEmpty() ? QStringLiteral("Today") : title, 57443,
        "assets/icons/calendar.svg");
    w.priority = WidgetPriority::medium;
    if (headline)
        w.subtitle = *headline;
    else if (n == 0)
        w.subtitle = QStringLiteral("Nothing scheduled");
    else
        w.subtitle = QString::number(n) + QStringLiteral(" block")
            + (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" today");
    return w;
}

std::optional<HomeWidget> analyticsTile(const Row&, const Json& data)
{
    const Json* summaryValue = object(data, "summary");
    const Json& summary = summaryValue ? *summaryValue : json::emptyObject();
    const qint64 engagement = count(summary, "totalEngagement");
    const qint64 followers = count(data, "totalFollowers");
    const double growth = real(summary, "growthRate");
    HomeWidget w = tile(data, "analytics_engagement", QStringLiteral("Your Social Media"), 57745,
        "assets/icons/trending_up.svg");
    w.priority = WidgetPriority::medium;
    w.color = green;
    const Json* analysis = at(data, "analysis");
    const Json* headline = analysis && analysis->is_object() ? at(*analysis, "headline") : nullptr;
    if (headline && headline->is_string()
        && !json::toQString(headline->get<std::string>()).trimmed().isEmpty()) {
        w.subtitle = json::toQString(headline->get<std::string>());
    } else if (followers == 0 && engagement == 0) {
        w.subtitle = QStringLiteral("No reach data yet");
    } else {
        QStringList parts;
        if (followers > 0)
            parts << thousands(followers) + QStringLiteral(" followers");
        if (engagement > 0)
            parts << thousands(engagement) + QStringLiteral(" engagement");
        if (growth > 0)
            parts << QLatin1Char('+') + QString::number(growth, 'f', 1) + QLatin1Char('%');
        w.subtitle = parts.join(middleDot);
    }
    const Json& platforms = list(data, "platforms");
    if (platforms.empty()) {
        w.description = QStringLiteral("Your social media performance summary");
    } else {
        QStringList lines;
        for (std::size_t i = 0; i < platforms.size() && i < 3; ++i) {
            const Json& platform = element(platforms[i], "platform");
            QString name = text(platform, "platform").value_or(QStringLiteral("Platform"));
            const QString lower = name.toLower();
            const QString marker = lower == QLatin1String("twitter") ? QStringLiteral("\U0001F426")
                : lower == QLatin1String("facebook")                 ? QStringLiteral("\U0001F4D8")
                                                                     : QStringLiteral("\U0001F4F1");
            if (!name.isEmpty())
                name[0] = name.at(0).toUpper();
            const Json* metrics = object(platform, "metrics");
            const qint64 value = metrics ? integer(*metrics, "engagement") : 0;
            lines << marker + QLatin1Char(' ') + name + QStringLiteral(": ") + thousands(value);
        }
        w.description = lines.join(QLatin1Char('\n'));
    }
    return w;
}

std::optional<HomeWidget> conversationsTile(const Row&, const Json& data)
{
    const qint64 posts = count(data, "tweetCount");
    const qint64 news = count(data, "newsCount");
    const qint64 videos = count(data, "youtubeCount");
    const qint64 total
        = at(data, "developmentsCount") ? count(data, "developmentsCount") : posts + news + videos;
    HomeWidget w = tile(data, "conversations_new", QStringLiteral("Important Developments"), 57622,
        "assets/icons/conversation.svg");
    w.priority = WidgetPriority::medium;
    w.color = blue;
    if (total < 1) {
        w.subtitle = QStringLiteral("Quiet right now \u00B7 nothing new in the last 24h");
    } else {
        QStringList parts;
        if (posts > 0)
            parts << QString::number(posts) + QStringLiteral(" post")
                    + (posts == 1 ? QString() : QStringLiteral("s"));
        if (news > 0)
            parts << QString::number(news) + QStringLiteral(" news ") + plural(news, "story", "stories");
        if (videos > 0)
            parts << QString::number(videos) + QStringLiteral(" video")
                    + (videos == 1 ? QString() : QStringLiteral("s"));
        if (!parts.isEmpty() && total == posts + news + videos)
            w.subtitle = parts.join(middleDot);
        else
            w.subtitle = QString::number(total) + QStringLiteral(" development")
                + (total == 1 ? QString() : QStringLiteral("s"));
    }
    const Json& recent = list(data, "recent");
    QStringList lines;
    for (std::size_t i = 0; i < recent.size() && i < 3; ++i) {
        const Json& item = element(recent[i], "development");
        const QString source = text(item, "source").value_or(QString()).toLower();
        QString marker = QStringLiteral("\U0001F4AC");
        if (source == QLatin1String("tweet") || source == QLatin1String("twitter-trend"))
            marker = QStringLiteral("\U0001F426");
        else if (source == QLatin1String("news"))
            marker = QStringLiteral("\U0001F4F0");
        else if (source == QLatin1String("youtube"))
            marker = QStringLiteral("\U0001F3AC");
        lines << marker + QLatin1Char(' ')
                + text(item, "title").value_or(QStringLiteral("Untitled development"));
    }
    w.description = lines.isEmpty() ? QStringLiteral("Nothing new in the last 24 hours")
                                    : lines.join(QLatin1Char('\n'));
    return w;
}

std::optional<HomeWidget> goalsTile(const Row&, const Json& data)
{
    const qint64 n = at(data, "activeCount") ? count(data, "activeCount") : count(data, "count");
    HomeWidget w = tile(data, "goals_active", QStringLiteral("Goals"), 57553, "assets/icons/target.svg");
    w.priority = WidgetPriority::medium;
    w.subtitle = n == 0 ? QStringLiteral("No goals declared yet")
        : n == 1        ? QStringLiteral("1 active goal")
                        : QString::number(n) + QStringLiteral(" active goals");
    return w;
}

std::optional<HomeWidget> competitorsTile(const Row&, const Json& data)
{
    const qint64 n = count(data, "competitorsCount");
    HomeWidget w
        = tile(data, "competitors_recent", QStringLiteral("Competitors"), 57764, "assets/icons/contacts.svg");
    w.priority = WidgetPriority::medium;
    w.color = blue;
    w.subtitle = n == 0 ? QStringLiteral("No competitors tracked yet")
        : n == 1
        ? QStringLiteral("What 1 competitor is talking about")
        : QStringLiteral("What ") + QString::number(n) + QStringLiteral(" competitors are talking about");
    return w;
}

bool truth(const Json& data, const char* key)
{
    const Json* value = at(data, key);
    if (!value)
        return false;
    if (!value->is_boolean())
        throw json::TypeError(key, "boolean", *value);
    return value->get<bool>();
}

bool dossierHas(const Row&, const Json& data)
{
    return truth(data, "hasReport") || object(data, "pendingReport");
}

QString dossierSummary(const Json* latest)
{
    if (!latest)
        return QStringLiteral("No dossier yet");
    const qint64 total = integer(*latest, "totalMentions");
    if (total == 0)
        return QStringLiteral("No mentions found in this period");
    const QString head = QString::number(total) + QStringLiteral(" mention")
        + (total == 1 ? QString() : QStringLiteral("s"));
    if (const Json* counters = object(*latest, "counters")) {
        const qint64 urgent = count(*counters, "urgent");
        const Json* sentiment = object(*counters, "bySentiment");
        const qint64 negative = sentiment ? count(*sentiment, "negative") : 0;
        const qint64 positive = sentiment ? count(*sentiment, "positive") : 0;
        QStringList parts { head };
        if (urgent > 0)
            parts << QString::number(urgent) + QStringLiteral(" urgent");
        if (negative > 0)
            parts << QString::number(negative) + QStringLiteral(" neg");
        if (positive > 0)
            parts << QString::number(positive) + QStringLiteral(" pos");
        if (parts.size() > 1)
            return parts.join(middleDot);
    }
    if (const Json* byPlatform = object(*latest, "byPlatform"); byPlatform && !byPlatform->empty()) {
        std::vector<std::pair<QString, Json>> entries;
        for (auto it = byPlatform->begin(); it != byPlatform->end(); ++it) {
            if (it.value().is_null())
                continue;
            if (!it.value().is_number())
                throw json::TypeError(it.key(), "number", it.value());
            if (it.value().get<double>() > 0)
                entries.emplace_back(json::toQString(it.key()), it.value());
        }
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.second.template get<double>() > b.second.template get<double>();
        });
        QStringList shown;
        for (std::size_t i = 0; i < entries.size() && i < 3; ++i)
            shown << entries[i].first + QLatin1Char(' ') + json::printed(entries[i].second);
        if (!shown.isEmpty())
            return head + QStringLiteral(" \u2022 ") + shown.join(middleDot);
    }
    return head;
}

std::optional<HomeWidget> dossierTile(const Row&, const Json& data)
{
    const bool hasReport = truth(data, "hasReport");
    const bool pending = object(data, "pendingReport") != nullptr;
    if (!hasReport && !pending)
        return std::nullopt;
    const Json* latest = object(data, "latestReport");
    QString title = pending ? QStringLiteral("Digital Mentions \u2014 In Progress")
                            : QStringLiteral("Digital Mentions");
    if (latest) {
        const std::optional<QString> completedAt = text(*latest, "completedAt");
        if (completedAt && !completedAt->isEmpty() && json::parseDateTime(*completedAt))
            title = QStringLiteral("Digital Mentions \u2014 ") + completedAt->left(10);
    }
    HomeWidget w = tile(data, "mentions_dossier_latest", title, 57422, "assets/icons/mentions.svg");
    w.priority = WidgetPriority::medium;
    w.color = blue;
    w.subtitle = pending && !hasReport ? QStringLiteral("Dossier in progress") : dossierSummary(latest);
    return w;
}

bool heatMapHas(const Row&, const Json& data)
{
    return !list(data, "previewItems").empty();
}

QString showingSubtitle(qint64 n, qint64 remainder, const QString& noun)
{
    if (remainder > 0)
        return QStringLiteral("Showing ") + QString::number(n) + QStringLiteral(" of ")
            + QString::number(n + remainder) + QLatin1Char(' ') + noun;
    return QString::number(n) + QLatin1Char(' ') + noun;
}

std::optional<HomeWidget> heatMapTile(const Row&, const Json& data)
{
    const qint64 n = qint64(list(data, "previewItems").size());
    if (n == 0)
        return std::nullopt;
    HomeWidget w = tile(data, "party_constituency_heat_map", QStringLiteral("Constituency Heat Map"), 57576,
        "assets/icons/region.svg");
    w.subtitle = showingSubtitle(n, count(data, "previewRemainder"), QStringLiteral("constituencies"));
    w.isDismissible = false;
    return w;
}

// --- Decision queues and business health ---------------------------------

qint64 queueCount(const Json& data)
{
    const Json* queue = at(data, "actionQueue");
    const qint64 items = queue && queue->is_object() ? qint64(list(*queue, "items").size()) : 0;
    return items >= 1 ? items : qint64(list(data, "previewItems").size());
}

bool rowsOrQueueHas(const Row&, const Json& data)
{
    return !list(data, "previewItems").empty() || isObject(data, "actionQueue");
}

std::optional<HomeWidget> queueTile(const Json& data, const char* id, const char* title, uint icon,
    const char* one, const char* many, const char* tail, bool needsQueue)
{
    const qint64 n = queueCount(data);
    if (needsQueue && n == 0 && !isObject(data, "actionQueue"))
        return std::nullopt;
    HomeWidget w = tile(data, id, QString::fromUtf8(title), icon);
    w.subtitle = n < 1
        ? QStringLiteral("All caught up")
        : QString::number(n) + QLatin1Char(' ') + plural(n, one, many) + QString::fromUtf8(tail);
    return w;
}

std::optional<HomeWidget> engagementTile(const Row&, const Json& data)
{
    return queueTile(data, "engagement_queue", "Public Comments", 57623, "comment", "comments",
        " \u00B7 proposed replies ready", true);
}

std::optional<HomeWidget> messagingTile(const Row&, const Json& data)
{
    return queueTile(data, "messaging_queue", "Direct Messages", 58381, "message", "messages",
        " \u00B7 proposed replies ready", true);
}

std::optional<HomeWidget> reviewsTile(const Row&, const Json& data)
{
    return queueTile(
        data, "reviews_queue", "Reviews", 57718, "review", "reviews", " \u00B7 drafted replies ready", false);
}

bool inboxHas(const Row&, const Json& data)
{
    return !list(data, "previewItems").empty() || isObject(data, "analysis");
}

std::optional<HomeWidget> inboxTile(const Row&, const Json& data)
{
    const std::optional<QString> headline = trimmedHeadline(data);
    const qint64 n = qint64(list(data, "previewItems").size());
    HomeWidget w = tile(data, "inbox_queue", QStringLiteral("Emails"), 57615);
    if (headline)
        w.subtitle = *headline;
    else if (n != 0)
        w.subtitle = QString::number(n) + QStringLiteral(" email")
            + (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" ready for your decision");
    else
        w.subtitle = QStringLiteral("Inbox is clear");
    return w;
}

std::optional<QString> overdueLabel(const Json* visual)
{
    if (!visual || !visual->is_object())
        return std::nullopt;
    const Json* kind = at(*visual, "kind");
    const Json* stats = at(*visual, "stats");
    if (!kind || *kind != "statGrid" || !stats || !stats->is_array())
        return std::nullopt;
    for (const Json& stat : *stats) {
        if (!stat.is_object())
            continue;
        const Json* label = at(stat, "label");
        if (!label || !label->is_string())
            continue;
        const QString labelText = json::toQString(label->get<std::string>());
        if (!labelText.toLower().startsWith(QLatin1String("overdue")) || !labelText.contains(QChar(0x00B7)))
            continue;
        const Json* value = at(stat, "value");
        if (value && value->is_string() && !value->get<std::string>().empty())
            return json::toQString(value->get<std::string>()) + QStringLiteral(" overdue");
        return labelText;
    }
    return std::nullopt;
}

std::optional<HomeWidget> invoicesTile(const Row&, const Json& data)
{
    const Json* queueValue = at(data, "actionQueue");
    const Json& queue = queueValue && queueValue->is_object() ? *queueValue : json::emptyObject();
    const qint64 q = qint64(list(queue, "items").size());
    const qint64 n = qint64(list(data, "previewItems").size());
    HomeWidget w = tile(data, "invoices", QStringLiteral("Invoices"), 58323);
    const std::optional<QString> overdue = overdueLabel(at(data, "previewVisual"));
    if (overdue && !overdue->isEmpty()) {
        w.subtitle = *overdue;
    } else if (q >= 1) {
        w.subtitle = QString::number(q) + QLatin1Char(' ') + plural(q, "invoice", "invoices")
            + QStringLiteral(" waiting for your decision");
    } else if (n < 1) {
        const QString synthesis = text(queue, "synthesisOnEmpty").value_or(QString()).trimmed();
        w.subtitle = synthesis.isEmpty() ? QStringLiteral("Nothing waiting on your decision here right now.")
                                         : synthesis;
    } else {
        w.subtitle = QString::number(n) + QStringLiteral(" due in the next 7 days");
    }
    return w;
}

std::optional<HomeWidget> cashTile(const Row&, const Json& data)
{
    HomeWidget w = tile(data, "cash_position", QStringLiteral("Cash Position"), 57860);
    const Json& items = list(data, "previewItems");
    if (!items.empty()) {
        const Json& first = element(items[0], "preview item");
        const std::optional<QString> subtitle = text(first, "subtitle");
        w.subtitle = subtitle ? subtitle : text(first, "title");
        return w;
    }
    const Json* visual = object(data, "previewVisual");
    const Json& stats = visual ? list(*visual, "stats") : list(json::emptyObject(), "stats");
    for (const Json& statValue : stats) {
        const Json& stat = element(statValue, "stat");
        const Json* label = at(stat, "label");
        const Json* value = at(stat, "value");
        if (label && *label == "Net position" && value && value->is_string()
            && json::toQString(value->get<std::string>()) != QStringLiteral("\u2014")) {
            w.subtitle = QStringLiteral("Net position ") + json::toQString(value->get<std::string>());
            break;
        }
    }
    return w;
}

bool vendorHas(const Row&, const Json& data)
{
    const Json* visual = at(data, "previewVisual");
    const Json* kind = visual && visual->is_object() ? at(*visual, "kind") : nullptr;
    return kind && *kind == "statGrid";
}

std::optional<HomeWidget> vendorTile(const Row& row, const Json& data)
{
    if (!vendorHas(row, data))
        return std::nullopt;
    qint64 healthy = 0, attention = 0, broken = 0;
    for (const Json& stat : list(*at(data, "previewVisual"), "stats")) {
        if (!stat.is_object())
            continue;
        const QString label = text(stat, "label").value_or(QString()).toLower();
        const Json* value = at(stat, "value");
        const QString valueText = value ? json::printed(*value) : QString();
        bool ok = false;
        qint64 parsed = valueText.toLongLong(&ok);
        if (!ok)
            parsed = 0;
        if (label == QLatin1String("healthy"))
            healthy = parsed;
        else if (label == QLatin1String("attention"))
            attention = parsed;
        else if (label == QLatin1String("broken"))
            broken = parsed;
    }
    const qint64 quiet = count(data, "trackingHealthCount");
    HomeWidget w = tile(
        data, "vendor_health", QStringLiteral("Vendor Health"), 58239, "assets/icons/social-media.svg");
    w.priority = WidgetPriority::medium;
    if (broken == 0 && attention == 0 && quiet == 0) {
        w.subtitle = healthy == 0 ? QStringLiteral("No connected accounts yet")
            : healthy == 1        ? QStringLiteral("1 account healthy")
                                  : QString::number(healthy) + QStringLiteral(" accounts healthy");
    } else {
        QStringList parts;
        if (broken > 0)
            parts << QString::number(broken) + QStringLiteral(" broken");
        if (attention > 0)
            parts << QString::number(attention)
                    + (attention == 1 ? QStringLiteral(" needs attention")
                                      : QStringLiteral(" need attention"));
        if (quiet > 0)
            parts << QString::number(quiet) + QStringLiteral(" gone quiet");
        w.subtitle = parts.join(middleDot);
    }
    w.color = broken >= 1 ? red : (attention > 0 || quiet > 0) ? amber : green;
    return w;
}

std::optional<HomeWidget> customersTile(const Row&, const Json& data)
{
    const qint64 renewal = count(data, "renewalCount");
    const qint64 atRisk = count(data, "atRiskCount");
    const qint64 active = count(data, "activeCount");
    HomeWidget w = tile(data, "customers", QStringLiteral("My customers"), 57442);
    if (renewal >= 1)
        w.subtitle = QString::number(renewal) + QLatin1Char(' ') + plural(renewal, "customer", "customers")
            + QStringLiteral(" coming up for renewal");
    else if (atRisk >= 1)
        w.subtitle = QString::number(atRisk) + QLatin1Char(' ') + plural(atRisk, "customer", "customers")
            + QStringLiteral(" worth a check-in");
    else if (active >= 1)
        w.subtitle
            = QString::number(active) + QStringLiteral(" active ") + plural(active, "customer", "customers");
    else
        w.subtitle = QStringLiteral("No customers tagged yet");
    return w;
}

std::optional<HomeWidget> leadsTile(const Row&, const Json& data)
{
    const qint64 attention = count(data, "needsAttentionCount");
    const qint64 closing = count(data, "closeToClosingCount");
    const qint64 total = count(data, "totalInFunnel");
    HomeWidget w = tile(data, "leads_funnel", QStringLiteral("Leads in my funnel"), 57764);
    if (attention >= 1)
        w.subtitle = QString::number(attention) + QLatin1Char(' ')
            + plural(attention, "lead needs", "leads need") + QStringLiteral(" your attention now");
    else if (closing >= 1)
        w.subtitle = QString::number(closing) + QLatin1Char(' ') + plural(closing, "lead is", "leads are")
            + QStringLiteral(" close to closing");
    else if (total >= 1)
        w.subtitle = QString::number(total) + QLatin1Char(' ') + plural(total, "lead", "leads")
            + QStringLiteral(" being nurtured");
    else
        w.subtitle = QStringLiteral("No leads in your funnel yet");
    return w;
}

// --- The generic list rows -----------------------------------------------

struct GenericShape {
    qint64 items = 0;
    qint64 stats = 0;
    bool analysis = false;
};

GenericShape genericShape(const Json& data)
{
    GenericShape shape;
    shape.items = qint64(list(data, "previewItems").size());
    const Json* visual = at(data, "previewVisual");
    if (visual && visual->is_object()) {
        const Json* kind = at(*visual, "kind");
        if (kind && *kind == "statGrid")
            shape.stats = qint64(list(*visual, "stats").size());
    }
    shape.analysis = isObject(data, "analysis");
    return shape;
}

bool genericHas(const Row&, const Json& data)
{
    const GenericShape shape = genericShape(data);
    return shape.items > 0 || shape.stats > 0 || shape.analysis;
}

std::optional<HomeWidget> genericTile(const Row& row, const Json& data)
{
    const GenericShape shape = genericShape(data);
    if (shape.items == 0 && shape.stats == 0 && !shape.analysis)
        return std::nullopt;
    const qint64 remainder = count(data, "previewRemainder");
    const QString noun = QString::fromUtf8(row.noun);
    HomeWidget w = tile(data, row.moduleId, QString::fromUtf8(row.title), row.icon);
    if (shape.items > 0)
        w.subtitle = showingSubtitle(shape.items, remainder, noun);
    else if (shape.stats > 0)
        w.subtitle = QString::number(shape.stats) + QStringLiteral(" signals");
    else
        w.subtitle = QStringLiteral("Synthesis");
    w.priority = row.priority >= 12 ? WidgetPriority::high
        : row.priority >= 7         ? WidgetPriority::medium
                                    : WidgetPriority::low;
    return w;
}

Row dedicated(const char* module, int priority, const char* tag, Row::Has has, Row::Build build)
{
    return Row { module, priority, tag, nullptr, 0, nullptr, has, build };
}

Row generic(const char* module, const char* title, int priority, uint icon, const char* noun)
{
    return Row { module, priority, nullptr, title, icon, noun, genericHas, genericTile };
}

} // namespace providerread

const std::vector<DashboardProviderRow>& dashboardProviderTable()
{
    using namespace providerread;
    static const std::vector<DashboardProviderRow> rows {
        dedicated("tasks", 12, "[TaskProvider]", always, tasksTile),
        dedicated("calendar", 11, "[TodayBriefingProvider]", calendarHas, calendarTile),
        dedicated("analytics", 10, "[AnalyticsProvider]", always, analyticsTile),
        dedicated("conversations", 9, "[ConversationsProvider]", always, conversationsTile),
        dedicated("goals", 10, "[GoalsProvider]", always, goalsTile),
        dedicated("competitors", 11, "[CompetitorsProvider]", always, competitorsTile),
        dedicated("mentions_dossier", 9, "[MentionsDossierProvider]", dossierHas, dossierTile),
        dedicated(
            "party_constituency_heat_map", 15, "[ConstituencyHeatMapProvider]", heatMapHas, heatMapTile),
        dedicated("leads_funnel", 14, "[LeadsFunnelWidgetProvider]", always, leadsTile),
        dedicated("customers", 13, "[CustomersWidgetProvider]", always, customersTile),
        generic("party_voter_concerns_inbox", "Voter Concerns Inbox", 14, 57591, "issue categories"),
        generic("party_issue_pulse", "Issue Pulse by Constituency", 13, 57554, "constituencies"),
        generic("marketing_signal", "Marketing Signal", 13, 57909, "campaigns"),
        generic("news_watch", "Stories to watch", 9, 57548, "stories"),
        generic("cloud_spend", "Cloud spend", 11, 57480, "things to look at"),
        dedicated("engagement_queue", 30, "[EngagementQueueProvider]", rowsOrQueueHas, engagementTile),
        dedicated("messaging_queue", 31, "[MessagingQueueProvider]", rowsOrQueueHas, messagingTile),
        dedicated("reviews_queue", 32, "[ReviewsWidgetProvider]", always, reviewsTile),
        dedicated("inbox_queue", 33, "[InboxQueueProvider]", inboxHas, inboxTile),
        dedicated("invoices", 34, "[InvoicesWidgetProvider]", always, invoicesTile),
        dedicated("cash_position", 12, "[CashPositionWidgetProvider]", always, cashTile),
        dedicated("vendor_health", 7, "[VendorHealthWidgetProvider]", vendorHas, vendorTile),
        generic("poultry_production", "Today's Production", 14, 57949, "updates"),
        generic("poultry_mortality", "Mortality & Health", 14, 58097, "updates"),
        generic("poultry_inventory", "Feed & Raw Materials", 12, 57641, "items"),
        generic("restaurant_staff", "Kitchen & Service Staff", 13, 58028, "staff"),
        generic("restaurant_inventory", "Inventory & Wastage", 12, 58235, "items"),
        generic("restaurant_revenue", "Revenue Today", 13, 57514, "updates"),
        generic("retail_bills", "Today's Bills & Avg Ticket", 14, 57548, "metrics"),
        generic("retail_inventory", "Inventory Health", 12, 58342, "items"),
        generic("retail_attendance", "Staff Attendance", 11, 58903, "updates"),
        generic("hospital_census", "Today's Census", 14, 58050, "signals"),
        generic("hospital_pharmacy_inventory", "Pharmacy Stock", 12, 57641, "items"),
        generic("salon_retail_shelf", "Retail Shelf", 12, 57691, "items"),
        generic("bookings", "Bookings", 14, 58039, "bookings"),
        generic("floor_pulse", "Camera Floor Pulse", 16, 57765, "updates"),
    };
    return rows;
}

bool TableWidgetProvider::hasWidgets(const Json* moduleData) const
{
    return moduleData && moduleData->is_object() && _row.has(_row, *moduleData);
}

QList<HomeWidget> TableWidgetProvider::getWidgets(const Json* moduleData) const
{
    if (!moduleData || !moduleData->is_object()) {
        // These two build their tile from empty values (their hasWidgets
        // answers false then, so the orchestrator never asks).
        const QLatin1String module(_row.moduleId);
        if (module != QLatin1String("analytics") && module != QLatin1String("conversations"))
            return {};
        const std::optional<HomeWidget> empty = _row.build(_row, json::emptyObject());
        return empty ? QList<HomeWidget> { *empty } : QList<HomeWidget> {};
    }
    std::optional<HomeWidget> widget = _row.build(_row, *moduleData);
    return widget ? QList<HomeWidget> { *widget } : QList<HomeWidget> {};
}

void TableWidgetProvider::onWidgetTapped(const QString& widgetId) const
{
    if (_row.logTag)
        debugPrint(QString::fromLatin1(_row.logTag) + QStringLiteral(" Widget tapped: ") + widgetId);
}

void TableWidgetProvider::onWidgetDismissed(const QString& widgetId) const
{
    if (_row.logTag)
        debugPrint(QString::fromLatin1(_row.logTag) + QStringLiteral(" Widget dismissed: ") + widgetId);
}

std::vector<std::unique_ptr<WidgetProvider>> makeDashboardProviders()
{
    std::vector<std::unique_ptr<WidgetProvider>> providers;
    for (const DashboardProviderRow& row : dashboardProviderTable())
        providers.push_back(std::make_unique<TableWidgetProvider>(row));
    return providers;
}
