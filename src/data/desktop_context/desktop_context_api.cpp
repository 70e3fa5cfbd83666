#include "data/desktop_context/desktop_context_api.h"

#include "base/debug_print.h"
#include "net/dio_client.h"
#include "net/http_error.h"

#include <QObject>
#include <QUrl>

#include <QCoro/QCoroSignal>

namespace {

QList<DesktopContextExclusion> entriesOf(const QStringList& texts, const QString& matchType)
{
    QList<DesktopContextExclusion> list;
    for (const QString& text : texts)
        list << DesktopContextExclusion::fromText(matchType, text);
    return list;
}

Json valuesOf(const QList<DesktopContextExclusion>& entries)
{
    Json list = Json::array();
    for (const DesktopContextExclusion& entry : entries)
        list.push_back(json::toStd(entry.value));
    return list;
}

const Json& dataObjectOr(const Json& body, const char* message)
{
    if (!body.is_object() || !body.contains("data") || !body["data"].is_object())
        throw std::runtime_error(message);
    return body["data"];
}

DesktopContextSettings settingsOfReply(const Json& body, const char* message)
{
    const Json& data = dataObjectOr(body, message);
    if (!data.contains("prefs") || !data["prefs"].is_object())
        throw std::runtime_error(message);
    return desktop_context::settingsFromPrefs(data["prefs"]);
}

// The one queue of read-modify-write changes: a change waits until the one
// before it has ended.
class ChangeQueue : public QObject {
    Q_OBJECT
public:
    static ChangeQueue& instance()
    {
        static ChangeQueue queue;
        return queue;
    }
    bool busy = false;
Q_SIGNALS:
    void released();
};

} // namespace

IngestBatchResult IngestBatchResult::fromJson(const Json& data)
{
    const json::Reader r(data);
    IngestBatchResult result;
    result.captureEnabled = r.boolean("captureEnabled");
    result.pausedUntil = r.optString("pausedUntil");
    result.retentionDays = int(r.truncatedInteger("retentionDays", 7));
    if (r.raw("excludedApps"))
        result.excludedApps = r.textList("excludedApps");
    if (r.raw("excludedDomains"))
        result.excludedDomains = r.textList("excludedDomains");
    result.watchMode = r.optString("watchMode");
    if (r.raw("allowedApps"))
        result.allowedApps = r.textList("allowedApps");
    if (r.raw("allowedDomains"))
        result.allowedDomains = r.textList("allowedDomains");
    for (const char* key :
        { "stored", "deduped", "skippedExcluded", "skippedDisabled", "redactedSpans", "prefsVersion" })
        r.optNumber(key);
    r.optBoolean("capped");
    return result;
}

namespace desktop_context {

DesktopContextSettings settingsFromPrefs(const Json& prefs)
{
    const json::Reader r(prefs);
    DesktopContextSettings s;
    s.enabled = r.boolean("captureEnabled", false);
    const Json* days = r.raw("retentionDays");
    s.retentionDays = days && days->is_number() ? int(days->get<double>()) : 7;
    s.captureVisibleText = r.boolean("captureVisibleText", true);
    s.excludedApps = entriesOf(r.lenientTextList("excludedApps"), QStringLiteral("application"));
    s.excludedDomains = entriesOf(r.lenientTextList("excludedDomains"), QStringLiteral("domain"));
    s.pausedUntil = r.lenientDateTime("pausedUntil");
    s.watchMode = r.string("watchMode", QStringLiteral("everything"));
    s.allowedApps = entriesOf(r.lenientTextList("allowedApps"), QStringLiteral("application"));
    s.allowedDomains = entriesOf(r.lenientTextList("allowedDomains"), QStringLiteral("domain"));
    return s;
}

Json prefsBody(const DesktopContextSettings& s)
{
    Json body = Json::object();
    body["captureEnabled"] = s.enabled;
    body["retentionDays"] = s.retentionDays;
    body["captureVisibleText"] = s.captureVisibleText;
    body["excludedApps"] = valuesOf(s.excludedApps);
    body["excludedDomains"] = valuesOf(s.excludedDomains);
    body["pausedUntil"] = json::orNull(s.pausedUntil);
    body["watchMode"] = json::toStd(s.watchMode);
    body["allowedApps"] = valuesOf(s.allowedApps);
    body["allowedDomains"] = valuesOf(s.allowedDomains);
    return body;
}

std::optional<QString> websiteHost(const QString& typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (!text.contains(QStringLiteral("://")))
        text = QStringLiteral("https://") + text;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    QString host = url.host().toLower();
    // "www.bank.example" means the bank's whole site (entries match subdomains).
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.isEmpty() || host.contains(QLatin1Char(' ')))
        return std::nullopt;
    return host;
}

} // namespace desktop_context

QCoro::Task<DesktopContextSettings> DesktopContextApi::setWatchMode(QString mode)
{
    const DesktopContextExclusion none;
    co_return co_await modify(Change::watchMode, none, mode);
}

QCoro::Task<DesktopContextSettings> DesktopContextApi::addExclusion(DesktopContextExclusion entry)
{
    const QString none;
    co_return co_await modify(Change::addExcluded, entry, none);
}

QCoro::Task<DesktopContextSettings> DesktopContextApi::removeExclusion(QString matchType, QString value)
{
    const DesktopContextExclusion entry { matchType, value, value, false };
    const QString none;
    co_return co_await modify(Change::removeExcluded, entry, none);
}

QCoro::Task<DesktopContextSettings> DesktopContextApi::addAllowlistEntry(DesktopContextExclusion entry)
{
    const QString none;
    co_return co_await modify(Change::addAllowed, entry, none);
}

QCoro::Task<DesktopContextSettings> DesktopContextApi::removeAllowlistEntry(QString matchType, QString value)
{
    const DesktopContextExclusion entry { matchType, value, value, false };
    const QString none;
    co_return co_await modify(Change::removeAllowed, entry, none);
}

QCoro::Task<DesktopContextSettings> DesktopContextApi::modify(
    Change change, DesktopContextExclusion entry, QString text)
{
    ChangeQueue& queue = ChangeQueue::instance();
    while (queue.busy)
        co_await qCoro(&queue, &ChangeQueue::released);
    queue.busy = true;
    try {
        DesktopContextSettings result = co_await modifyNow(change, entry, text);
        queue.busy = false;
        Q_EMIT queue.released();
        co_return result;
    } catch (...) {
        queue.busy = false;
        Q_EMIT queue.released();
        throw;
    }
}

QCoro::Task<DesktopContextSettings> DesktopContextApi::modifyNow(
    Change change, DesktopContextExclusion entry, QString text)
{
    DesktopContextSettings settings = co_await getSettings();
    if (change == Change::watchMode) {
        if (settings.watchMode == text)
            co_return settings;
        settings.watchMode = text;
        co_return co_await putSettings(settings);
    }
    const bool excluded = change == Change::addExcluded || change == Change::removeExcluded;
    const bool apps = entry.matchType == QLatin1String("application");
    QList<DesktopContextExclusion>& list = excluded
        ? (apps ? settings.excludedApps : settings.excludedDomains)
        : (apps ? settings.allowedApps : settings.allowedDomains);
    const QString value = entry.value.toLower();
    if (change == Change::addExcluded || change == Change::addAllowed) {
        for (const DesktopContextExclusion& existing : list) {
            if (existing.value.toLower() == value)
                co_return settings;
        }
        list << entry;
    } else {
        const qsizetype before = list.size();
        list.removeIf([&value](const DesktopContextExclusion& e) { return e.value.toLower() == value; });
        if (list.size() == before)
            co_return settings;
    }
    co_return co_await putSettings(settings);
}

DioDesktopContextApi::DioDesktopContextApi(DioClient* client)
    : _client(client)
{ }

QCoro::Task<IngestOutcome> DioDesktopContextApi::postEvents(
    QString agentVersion, QList<DesktopContextEvent> events)
{
    Json list = Json::array();
    for (const DesktopContextEvent& event : events)
        list.push_back(event.toJson());
    const Json body { { "agentVersion", json::toStd(agentVersion) }, { "events", std::move(list) } };
    RequestOptions options;
    options.suppressErrorToast = true;
    try {
        const HttpResponse response
            = co_await _client->post(QStringLiteral("/desktop-context/events"), body, options);
        const Json& reply = response.body();
        if (reply.is_object() && reply.contains("data") && reply["data"].is_object())
            co_return IngestSuccess { IngestBatchResult::fromJson(reply["data"]) };
        co_return IngestNetworkError {};
    } catch (const HttpError& e) {
        const std::optional<int> status = e.status();
        if (status == 401)
            co_return IngestUnauthorized {};
        if (status == 413)
            co_return IngestPayloadTooLarge {};
        if (status && *status >= 400 && *status <= 499)
            co_return IngestRejected { *status };
        co_return IngestNetworkError {};
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[DesktopContextApi] postEvents unexpected error: ")
            + QString::fromUtf8(e.what()));
        co_return IngestNetworkError {};
    }
}

QCoro::Task<DesktopContextSummary> DioDesktopContextApi::getSummary()
{
    const HttpResponse response = co_await _client->get(QStringLiteral("/desktop-context/summary"));
    co_return DesktopContextSummary::fromJson(
        dataObjectOr(response.body(), "Unexpected desktop-context/summary shape"));
}

QCoro::Task<DesktopContextSettings> DioDesktopContextApi::getSettings()
{
    const HttpResponse response = co_await _client->get(QStringLiteral("/user/desktop-context-preferences"));
    co_return settingsOfReply(response.body(), "Unexpected desktop-context-preferences GET shape");
}

QCoro::Task<DesktopContextSettings> DioDesktopContextApi::putSettings(DesktopContextSettings settings)
{
    const Json body = desktop_context::prefsBody(settings);
    const HttpResponse response
        = co_await _client->put(QStringLiteral("/user/desktop-context-preferences"), body);
    co_return settingsOfReply(response.body(), "Unexpected desktop-context-preferences PUT shape");
}

QCoro::Task<qint64> DioDesktopContextApi::deleteAll(bool includeSummaries)
{
    RequestOptions options;
    options.query << qMakePair(QStringLiteral("includeSummaries"),
        includeSummaries ? QStringLiteral("true") : QStringLiteral("false"));
    const HttpResponse response
        = co_await _client->del(QStringLiteral("/desktop-context/events"), RequestBody {}, options);
    const Json& reply = response.body();
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object())
        co_return 0;
    const Json* deleted = json::find(reply["data"], "deleted");
    if (!deleted || !deleted->is_number())
        co_return 0;
    co_return qint64(deleted->get<double>());
}

#include "desktop_context_api.moc"
