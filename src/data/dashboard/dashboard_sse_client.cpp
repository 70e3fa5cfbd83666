#include "data/dashboard/dashboard_sse_client.h"

#include "app_state/buses/widget_failure_bus.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/dashboard/dashboard_log.h"
#include "logging/file_logger.h"
#include "net/dio_client.h"
#include "net/http_stream.h"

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

} // namespace

QList<SseEvent> SseEventReader::feed(const QByteArray& bytes)
{
    QList<SseEvent> out;
    const QString text = _decoder.decode(bytes);
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            if (_afterCarriageReturn) {
                _afterCarriageReturn = false;
                continue;
            }
            takeLine(_line, out);
            _line.clear();
        } else if (c == QLatin1Char('\r')) {
            takeLine(_line, out);
            _line.clear();
            _afterCarriageReturn = true;
        } else {
            _afterCarriageReturn = false;
            _line.append(c);
        }
    }
    return out;
}

void SseEventReader::finish()
{
    _line.clear();
    _name.reset();
    _data.clear();
    _dataSeen = false;
    _afterCarriageReturn = false;
}

void SseEventReader::takeLine(const QString& line, QList<SseEvent>& out)
{
    if (line.isEmpty()) {
        if (_name && _dataSeen)
            out << SseEvent { *_name, _data };
        _name.reset();
        _data.clear();
        _dataSeen = false;
        return;
    }
    if (line.startsWith(QLatin1String("event:"))) {
        _name = line.mid(6).trimmed();
    } else if (line.startsWith(QLatin1String("data:"))) {
        if (_dataSeen)
            _data.append(QLatin1Char('\n'));
        const QString value = line.mid(5).trimmed();
        if (!value.isEmpty())
            _data.append(value);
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
    : _client(client ? client : &DioClient::instance())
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
                        logStreamLine(QStringLiteral("[DashboardSSE] Failed to parse module-update: ")
                            + dashboard_log::serverText(QString::fromUtf8(e.what())));
                        continue;
                    }
                    logStreamLine(QStringLiteral("[DashboardSSE] Module update received: ")
                        + dashboard_log::serverText(update->module));
                    if (!onUpdate(*update)) {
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
                    logStreamLine(QStringLiteral("[DashboardSSE] Stream complete"));
                    stream->abort();
                    co_return;
                }
            }
        }
        reader.finish();
        logStreamLine(QStringLiteral("[DashboardSSE] Stream ended normally"));
    } catch (const std::exception& e) {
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
        WidgetFailureBus::instance().publish(WidgetFailure::fromJson(*parsed));
    } catch (...) {
        // The event is lost, as an unreadable failure report.
    }
}
