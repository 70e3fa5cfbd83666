#include "data/dashboard/dashboard_sse_client.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/dashboard/dashboard_log.h"
#include "logging/file_logger.h"
#include "net/dio_client.h"
#include "net/http_stream.h"

#include <QElapsedTimer>
#include <QHash>
#include <QUrl>

#include <optional>
#include <vector>

namespace {

RequestOptions eventStreamOptions()
{
    RequestOptions options;
    options.headers.append({ QByteArrayLiteral("Accept"), QByteArrayLiteral("text/event-stream") });
    options.headers.append({ QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache") });
    // A background read: the dashboard shows its own failure state.
    options.suppressErrorToast = true;
    return options;
}

QString queryComponent(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Both the file log and the debug output; server text goes through the
// dashboard's loggable form.
void logStreamLine(const QString& line)
{
    debugPrint(line);
    runDetached(FileLogger::log(line));
}

// The lines of one kind that a stream logs, bounded. In each 5 s window the
// first event of a key (a module, a message) is logged as it comes and the
// later ones of that key are counted; at most kMaxKeys keys are told apart,
// the events of any further key are counted together. The counts are told
// when the window is over (at the next event of the kind) or the stream
// ends. A flooding server, or one broken module among healthy ones, thus
// adds at most 2 × kMaxKeys + 1 lines of a kind per window, and the table
// never holds more than kMaxKeys keys.
class StreamLogLimiter {
public:
    // `others` ends the line of the keys not told apart ("for other modules").
    StreamLogLimiter(QString prefix, QString others, DashboardSseClient::LogClock clock)
        : _prefix(std::move(prefix))
        , _others(std::move(others))
        , _clock(std::move(clock))
    { }

    // `text` is what the line tells (server text already made loggable).
    void note(const QString& key, const QString& text)
    {
        const qint64 now = _clock();
        if (_windowStart && now - *_windowStart >= kWindowMs)
            flush();
        if (!_windowStart)
            _windowStart = now;
        for (Seen& seen : _seen) {
            if (seen.key == key) {
                seen.lastText = text;
                ++seen.repeats;
                return;
            }
        }
        if (_seen.size() < kMaxKeys) {
            _seen.push_back({ key, text, 0 });
            logStreamLine(_prefix + text);
            return;
        }
        ++_otherEvents;
    }

    // Tells what was counted and starts a new window.
    void flush()
    {
        if (!_windowStart)
            return;
        const QString in = QStringLiteral(" in ")
            + QString::number(qMax<qint64>(1, (_clock() - *_windowStart + 999) / 1000))
            + QStringLiteral(" s");
        for (const Seen& seen : _seen) {
            if (seen.repeats > 0)
                logStreamLine(_prefix + seen.lastText + QStringLiteral(" (") + QString::number(seen.repeats)
                    + QStringLiteral(" more") + in + QLatin1Char(')'));
        }
        if (_otherEvents > 0)
            logStreamLine(_prefix + QString::number(_otherEvents) + QStringLiteral(" more ") + _others + in);
        _seen.clear();
        _otherEvents = 0;
        _windowStart.reset();
    }

private:
    struct Seen {
        QString key;
        QString lastText;
        qint64 repeats = 0; // events not logged in this window
    };

    static constexpr qint64 kWindowMs = 5000;
    static constexpr std::size_t kMaxKeys = 10;
    QString _prefix;
    QString _others;
    DashboardSseClient::LogClock _clock;
    std::vector<Seen> _seen;
    qint64 _otherEvents = 0;
    std::optional<qint64> _windowStart; // none until the window's first event
};

// The limited lines of one stream, one limiter a kind.
struct StreamLogs {
    explicit StreamLogs(const DashboardSseClient::LogClock& clock)
        : received(QStringLiteral("[DashboardSSE] Module update received: "),
            QStringLiteral("for other modules"), clock)
        , parseFailures(QStringLiteral("[DashboardSSE] Failed to parse module-update: "),
              QStringLiteral("for other reasons"), clock)
        , moduleErrors(
              QStringLiteral("[DashboardSSE] Module error: "), QStringLiteral("for other modules"), clock)
        , serverErrors(
              QStringLiteral("[DashboardSSE] Server error: "), QStringLiteral("with other messages"), clock)
    { }

    void flush()
    {
        received.flush();
        parseFailures.flush();
        moduleErrors.flush();
        serverErrors.flush();
    }

    StreamLogLimiter received; // by module
    StreamLogLimiter parseFailures; // all under one key: the last reason is told
    StreamLogLimiter moduleErrors; // by the event's data
    StreamLogLimiter serverErrors; // by the event's data
};

} // namespace

QList<SseEvent> SseEventReader::feed(QByteArrayView bytes)
{
    QList<SseEvent> out;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end && !_overflowed) {
        if (_afterCarriageReturn) {
            _afterCarriageReturn = false;
            if (*p == '\n') {
                ++p;
                continue;
            }
        }
        // CR and LF never occur inside a UTF-8 sequence: the cut is safe on bytes.
        const char* stop = p;
        while (stop < end && *stop != '\n' && *stop != '\r')
            ++stop;
        if (_line.size() + (stop - p) + _dataBytes > maxLineBytes) {
            overflow();
            break;
        }
        if (stop == end) {
            _line.append(p, stop - p);
            break;
        }
        if (_line.isEmpty()) {
            takeLine(QByteArrayView(p, stop - p), out);
        } else {
            _line.append(p, stop - p);
            const QByteArray line = std::exchange(_line, {});
            takeLine(line, out);
        }
        _afterCarriageReturn = *stop == '\r';
        p = stop + 1;
    }
    return out;
}

void SseEventReader::overflow()
{
    _overflowed = true;
    _line.clear();
    _line.squeeze();
    _data.clear();
    _data.squeeze();
    _dataBytes = 0;
    _name.reset();
    _dataSeen = false;
}

void SseEventReader::finish()
{
    _line.clear();
    _name.reset();
    _data.clear();
    _dataBytes = 0;
    _dataSeen = false;
    _afterCarriageReturn = false;
}

void SseEventReader::takeLine(QByteArrayView line, QList<SseEvent>& out)
{
    if (line.isEmpty()) {
        if (_name && _dataSeen)
            out << SseEvent { *_name, _data };
        _name.reset();
        _data.clear();
        _dataBytes = 0;
        _dataSeen = false;
        return;
    }
    if (line.startsWith("event:")) {
        _name = QString::fromUtf8(line.sliced(6)).trimmed();
    } else if (line.startsWith("data:")) {
        if (_dataSeen)
            _data.append(QLatin1Char('\n'));
        const QString value = QString::fromUtf8(line.sliced(5)).trimmed();
        if (!value.isEmpty())
            _data.append(value);
        _dataBytes += line.size() - 5 + 1;
        _dataSeen = true;
    }
}

QList<SseEvent> readSseEvents(const QByteArray& body)
{
    SseEventReader reader;
    QList<SseEvent> events = reader.feed(body);
    reader.finish();
    return events;
}

DashboardModuleUpdate DashboardModuleUpdate::fromJson(const Json& json)
{
    const json::Reader read(json::requireObject(json, "module-update"));
    DashboardModuleUpdate update;
    update.module = read.requiredString("module");
    update.shapeId = read.optString("shapeId");
    const Json* data = read.raw("data");
    if (!data || !data->is_object())
        throw json::TypeError("data", "object", data ? *data : Json());
    update.data = *data;
    update.hash = read.string("hash");
    update.computedAt = read.requiredDateTime("computedAt");
    const Json* fromCache = read.raw("fromCache");
    update.fromCache = fromCache && fromCache->is_boolean() && fromCache->get<bool>();
    return update;
}

DashboardSseClient::DashboardSseClient(DioClient* client, LogClock logClock)
    : _client(client)
    , _logClock(logClock ? std::move(logClock) : LogClock([] {
        static QElapsedTimer clock = [] {
            QElapsedTimer started;
            started.start();
            return started;
        }();
        return clock.elapsed();
    }))
{ }

QString DashboardSseClient::streamPath(
    const std::optional<QString>& subjectId, const std::optional<QStringList>& modules, bool fullRefresh)
{
    QStringList parts;
    if (fullRefresh)
        parts << QStringLiteral("full=true");
    if (subjectId && !subjectId->isEmpty())
        parts << QStringLiteral("subject_id=") + queryComponent(*subjectId);
    if (modules && !modules->isEmpty()) {
        QStringList ids;
        for (const QString& id : *modules)
            ids << queryComponent(id);
        parts << QStringLiteral("modules=") + ids.join(QLatin1Char(','));
    }
    const QString path = QStringLiteral("/dashboard/stream");
    return parts.isEmpty() ? path : path + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

QString DashboardSseClient::refreshPath(const QString& module, const std::optional<QString>& subjectId)
{
    QString path = QStringLiteral("/dashboard/refresh/") + url_utils::pathSegment(module);
    if (subjectId && !subjectId->isEmpty())
        path += QStringLiteral("?subject_id=") + queryComponent(*subjectId);
    return path;
}

QCoro::Task<> DashboardSseClient::streamAllModules(std::optional<QString> subjectId,
    std::optional<QStringList> modules, bool fullRefresh, UpdateSink onUpdate) const
{
    const QString path = streamPath(subjectId, modules, fullRefresh);
    logStreamLine(QStringLiteral("[DashboardSSE] Opening ") + path + QStringLiteral(" connection"));
    std::shared_ptr<HttpStream> stream;
    StreamLogs logs(_logClock);
    try {
        stream = co_await _client->openStream(
            QByteArrayLiteral("GET"), path, RequestBody(), eventStreamOptions());
        SseEventReader reader;
        while (true) {
            const std::optional<QByteArray> chunk = co_await stream->next();
            if (!chunk)
                break;
            for (const SseEvent& event : reader.feed(*chunk)) {
                if (event.event == QLatin1String("module-update")) {
                    std::optional<DashboardModuleUpdate> update;
                    try {
                        const std::optional<Json> parsed = json::parse(event.data);
                        if (!parsed)
                            throw std::runtime_error("the data is not JSON");
                        update = DashboardModuleUpdate::fromJson(*parsed);
                    } catch (const std::exception& e) {
                        logs.parseFailures.note(
                            QString(), dashboard_log::serverText(QString::fromUtf8(e.what())));
                        continue;
                    }
                    logs.received.note(update->module, dashboard_log::serverText(update->module));
                    if (!onUpdate(*update)) {
                        logs.flush();
                        stream->abort();
                        co_return;
                    }
                } else if (event.event == QLatin1String("module-error")) {
                    const QString text = dashboard_log::serverText(event.data);
                    logs.moduleErrors.note(text, text);
                    publishDashboardModuleFailure(event.data);
                } else if (event.event == QLatin1String("error")) {
                    const QString text = dashboard_log::serverText(event.data);
                    logs.serverErrors.note(text, text);
                } else if (event.event == QLatin1String("complete")) {
                    logs.flush();
                    logStreamLine(QStringLiteral("[DashboardSSE] Stream complete"));
                    stream->abort();
                    co_return;
                }
            }
            if (reader.overflowed()) {
                // The server answered, but with more than any module holds: a
                // refused answer, not a lost connection.
                const HttpResponse head = stream->head();
                stream->abort();
                throw HttpError::malformedBody(head,
                    QStringLiteral("a line of the stream is longer than ")
                        + QString::number(SseEventReader::maxLineBytes / (1024 * 1024))
                        + QStringLiteral(" MiB"));
            }
        }
        reader.finish();
        logs.flush();
        logStreamLine(QStringLiteral("[DashboardSSE] Stream ended normally"));
    } catch (const std::exception& e) {
        logs.flush();
        logStreamLine(QStringLiteral("[DashboardSSE] Stream error: ")
            + dashboard_log::serverText(QString::fromUtf8(e.what())));
        throw;
    }
}

QCoro::Task<std::optional<DashboardModuleUpdate>> DashboardSseClient::refreshModule(
    QString module, std::optional<QString> subjectId) const
{
    try {
        std::shared_ptr<HttpStream> stream = co_await _client->openStream(
            QByteArrayLiteral("GET"), refreshPath(module, subjectId), RequestBody(), eventStreamOptions());
        SseEventReader reader;
        while (true) {
            const std::optional<QByteArray> chunk = co_await stream->next();
            if (!chunk)
                break;
            for (const SseEvent& event : reader.feed(*chunk)) {
                if (event.event == QLatin1String("module-update")) {
                    stream->abort();
                    const std::optional<Json> parsed = json::parse(event.data);
                    if (!parsed)
                        co_return std::nullopt;
                    co_return DashboardModuleUpdate::fromJson(*parsed);
                }
                if (event.event == QLatin1String("module-error")) {
                    publishDashboardModuleFailure(event.data);
                    stream->abort();
                    co_return std::nullopt;
                }
            }
            if (reader.overflowed()) {
                stream->abort();
                debugPrint(QStringLiteral("[DashboardSSE] Refresh of ") + dashboard_log::serverText(module)
                    + QStringLiteral(" refused: a line longer than ")
                    + QString::number(SseEventReader::maxLineBytes / (1024 * 1024)) + QStringLiteral(" MiB"));
                co_return std::nullopt;
            }
        }
        debugPrint(QStringLiteral("[DashboardSSE] Refresh of ") + dashboard_log::serverText(module)
            + QStringLiteral(" ended without an update"));
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[DashboardSSE] Refresh of ") + dashboard_log::serverText(module)
            + QStringLiteral(" failed: ") + dashboard_log::serverText(QString::fromUtf8(e.what())));
    }
    co_return std::nullopt;
}

void publishDashboardModuleFailure(const QString& data)
{
    try {
        const std::optional<Json> parsed = json::parse(data);
        if (!parsed || !parsed->is_object())
            return;
        Q_EMIT DashboardStreamNotices::instance().moduleFailed(WidgetFailure::fromJson(*parsed));
    } catch (...) {
        // The event is lost, as an unreadable failure report.
    }
}

namespace {

// A JSON value as text: strings as they are, other scalars in their JSON
// spelling; none for a missing or null value.
std::optional<QString> textOf(const Json& json, const char* key)
{
    if (!json.is_object() || !json.contains(key))
        return std::nullopt;
    const Json& value = json[key];
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

} // namespace

WidgetFailure WidgetFailure::fromJson(const Json& json)
{
    WidgetFailure failure;
    failure.module = textOf(json, "module").value_or(QString());
    failure.shapeId = textOf(json, "shapeId");
    failure.title = textOf(json, "title");
    auto message = textOf(json, "error");
    if (!message)
        message = textOf(json, "message");
    if (message && !message->trimmed().isEmpty())
        failure.message = *message;
    return failure;
}

QString WidgetFailure::displayName() const
{
    if (title && !title->trimmed().isEmpty())
        return title->trimmed();
    QString spaced = module.trimmed();
    if (spaced.isEmpty())
        return QStringLiteral("A card");
    spaced.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    QStringList words = spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words)
        word[0] = word.at(0).toUpper();
    return words.isEmpty() ? QStringLiteral("A card") : words.join(QLatin1Char(' '));
}

DashboardStreamNotices& DashboardStreamNotices::instance()
{
    static DashboardStreamNotices* notices = new DashboardStreamNotices;
    return *notices;
}
