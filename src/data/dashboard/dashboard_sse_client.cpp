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
#include <QTime>
#include <QUrl>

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

// The "Module update received" lines of one stream, bounded: the first
// update of a module in each interval is logged as it comes, the others of
// that interval are counted and told in one line when the interval is over
// (or the stream ends), so a flooding server adds at most two lines per
// module per interval.
class UpdateLogThrottle {
public:
    void received(const QString& module)
    {
        rollOver();
        auto it = _repeats.find(module);
        if (it == _repeats.end()) {
            _repeats.insert(module, 0);
            logStreamLine(kReceived + dashboard_log::serverText(module));
        } else {
            ++it.value();
        }
    }

    // Tells the counted repeats and starts a new interval.
    void flush()
    {
        for (auto it = _repeats.cbegin(); it != _repeats.cend(); ++it) {
            if (it.value() > 0)
                logStreamLine(kReceived + dashboard_log::serverText(it.key()) + QStringLiteral(" (")
                    + QString::number(it.value()) + QStringLiteral(" more in ")
                    + QString::number(qMax<qint64>(1, (_since.elapsed() + 999) / 1000))
                    + QStringLiteral(" s)"));
        }
        _repeats.clear();
        _since.start();
    }

private:
    void rollOver()
    {
        if (!_since.isValid())
            _since.start();
        else if (_since.elapsed() >= kIntervalMs)
            flush();
    }

    static constexpr qint64 kIntervalMs = 5000;
    inline static const QString kReceived = QStringLiteral("[DashboardSSE] Module update received: ");
    QHash<QString, qint64> _repeats; // module: updates not logged in this interval
    QElapsedTimer _since;
};

// The "Failed to parse module-update" lines of one stream, bounded the same
// way: the first failure of a run is logged in full, the ones after it are
// counted and told in one line per interval and when the run ends (a good
// update arrives or the stream ends), so a server that sends nothing but
// broken updates cannot rotate the rest of the log away.
class ParseFailureLog {
public:
    void failed(const QString& reason)
    {
        if (!_since.isValid()) {
            logStreamLine(kFailed + reason);
            restart();
            return;
        }
        ++_repeats;
        _lastReason = reason;
        if (_since.elapsed() >= kIntervalMs)
            tell();
    }

    // The run is over: tells the failures still counted.
    void flush()
    {
        tell();
        _since.invalidate();
    }

private:
    void tell()
    {
        if (_repeats > 0)
            logStreamLine(kFailed + _lastReason + QStringLiteral(" (") + QString::number(_repeats)
                + QStringLiteral(" more like this since ") + _sinceClock + QStringLiteral(")"));
        restart();
    }
    void restart()
    {
        _repeats = 0;
        _since.start();
        _sinceClock = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    }

    static constexpr qint64 kIntervalMs = 5000;
    inline static const QString kFailed = QStringLiteral("[DashboardSSE] Failed to parse module-update: ");
    qint64 _repeats = 0; // failures not logged since _sinceClock
    QString _lastReason;
    QString _sinceClock;
    QElapsedTimer _since; // invalid between runs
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

DashboardSseClient::DashboardSseClient(DioClient* client)
    : _client(client)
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
    UpdateLogThrottle updateLog;
    ParseFailureLog parseFailures;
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
                        parseFailures.failed(dashboard_log::serverText(QString::fromUtf8(e.what())));
                        continue;
                    }
                    parseFailures.flush();
                    updateLog.received(update->module);
                    if (!onUpdate(*update)) {
                        updateLog.flush();
                        stream->abort();
                        co_return;
                    }
                } else if (event.event == QLatin1String("module-error")) {
                    logStreamLine(QStringLiteral("[DashboardSSE] Module error: ")
                        + dashboard_log::serverText(event.data));
                    publishDashboardModuleFailure(event.data);
                } else if (event.event == QLatin1String("error")) {
                    logStreamLine(QStringLiteral("[DashboardSSE] Server error: ")
                        + dashboard_log::serverText(event.data));
                } else if (event.event == QLatin1String("complete")) {
                    parseFailures.flush();
                    updateLog.flush();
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
        parseFailures.flush();
        updateLog.flush();
        logStreamLine(QStringLiteral("[DashboardSSE] Stream ended normally"));
    } catch (const std::exception& e) {
        parseFailures.flush();
        updateLog.flush();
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
