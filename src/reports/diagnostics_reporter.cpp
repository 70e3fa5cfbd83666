#include "reports/diagnostics_reporter.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "logging/file_logger.h"
#include "logging/log_redaction.h"
#include "net/dio_client.h"
#include "platform/device_info.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "reports/build_platform.h"
#include "system/app_version.h"
#include "system/connectivity_service.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {
const QString kFailureEndpoint = QStringLiteral("/diagnostics/client-failure");
const QString kUserIdKey = QStringLiteral("user_id");

QString textOf(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

Json userIdJson(const std::optional<QString>& userId)
{
    return userId ? Json(json::toStd(*userId)) : Json();
}
} // namespace

QString toString(ReportOutcome outcome)
{
    return outcome == ReportOutcome::delivered ? QStringLiteral("ReportOutcome.delivered")
                                               : QStringLiteral("ReportOutcome.queued");
}

DiagnosticsReporter::DiagnosticsReporter(QObject* parent)
    : QObject(parent)
{ }

DiagnosticsReporter& DiagnosticsReporter::instance()
{
    static DiagnosticsReporter* reporter = new DiagnosticsReporter;
    return *reporter;
}

DioClient& DiagnosticsReporter::client() const
{
    return _client ? *_client : DioClient::instance();
}

QCoro::Task<ReportOutcome> DiagnosticsReporter::report(QString error)
{
    return instance().doReport(std::move(error));
}

QCoro::Task<ReportOutcome> DiagnosticsReporter::report(std::exception_ptr error)
{
    return instance().doReport(describeException(error));
}

QCoro::Task<std::optional<ReportOutcome>> DiagnosticsReporter::outcomeFor()
{
    return instance().doOutcomeFor();
}

QCoro::Task<> DiagnosticsReporter::flushQueued()
{
    DiagnosticsReporter& reporter = instance();
    if (!reporter._connectivity)
        reporter.watchConnectivity(ConnectivityService::instance());
    return reporter.doFlushQueued();
}

void DiagnosticsReporter::watchConnectivity(ConnectivityService& connectivity)
{
    if (_connectivity)
        disconnect(_connectivity, nullptr, this, nullptr);
    _connectivity = &connectivity;
    connect(&connectivity, &ConnectivityService::reconnected, this, [this] { runDetached(doFlushQueued()); });
}

QString DiagnosticsReporter::cooldownKey(
    const std::optional<QString>& userId, const QString& surface, const QString& errorClass)
{
    return (userId ? *userId : QStringLiteral("anon")) + QLatin1Char(':') + surface + QLatin1Char(':')
        + errorClass;
}

QCoro::Task<std::optional<QString>> DiagnosticsReporter::readUserId()
{
    try {
        auto read = SecureStore::instance().read(kUserIdKey);
        co_return co_await std::move(read);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[Diagnostics] user id unavailable: ") + textOf(e));
    }
    co_return std::nullopt;
}

QCoro::Task<ReportOutcome> DiagnosticsReporter::doReport(QString error)
{
    QPointer<DiagnosticsReporter> self(this);
    auto userIdTask = readUserId();
    const std::optional<QString> userId = co_await std::move(userIdTask);
    if (!self)
        co_return ReportOutcome::queued;
    const QString key = cooldownKey(userId, QString::fromLatin1(surface), QString::fromLatin1(errorClass));
    const auto last = _lastReportTime.constFind(key);
    if (last != _lastReportTime.constEnd() && last->secsTo(now()) < cooldownSeconds)
        co_return _lastOutcome.value(key, ReportOutcome::delivered);

    Json payload;
    try {
        auto build = buildPayload(error, userId);
        payload = co_await std::move(build);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[Diagnostics] degraded payload (") + textOf(e) + QLatin1Char(')'));
        payload = Json { { "surface", surface }, { "errorClass", errorClass },
            { "capturedForUserId", userIdJson(userId) },
            { "errorDetail",
                json::toStd(error + QStringLiteral(" | payload assembly failed: ") + textOf(e)) },
            { "occurredAt", json::toStd(utcTimestamp(now())) } };
    }
    if (!self)
        co_return ReportOutcome::queued;

    auto sending = send(payload);
    const bool delivered = co_await std::move(sending);
    if (!self)
        co_return delivered ? ReportOutcome::delivered : ReportOutcome::queued;
    const ReportOutcome outcome = delivered ? ReportOutcome::delivered : ReportOutcome::queued;
    if (!delivered)
        enqueue(payload);
    _lastReportTime.insert(key, now());
    _lastOutcome.insert(key, outcome);
    co_return outcome;
}

QCoro::Task<Json> DiagnosticsReporter::buildPayload(QString error, std::optional<QString> userId)
{
    QString deviceModel;
    try {
        deviceModel = DeviceInfo::productName();
        if (deviceModel.isEmpty())
            throw std::runtime_error("no product name");
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[Diagnostics] device model unavailable: ") + textOf(e));
        deviceModel = QStringLiteral("unknown");
    }
    auto deviceIdTask = FileLogger::getDeviceId();
    const QString deviceId = co_await std::move(deviceIdTask);

    QString tail;
    try {
        auto pathTask = FileLogger::getLogFilePath();
        const QString path = co_await std::move(pathTask);
        tail = logTail(path);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[Diagnostics] log tail unavailable: ") + textOf(e));
    }

    co_return Json { { "surface", surface }, { "errorClass", errorClass },
        { "capturedForUserId", userIdJson(userId) }, { "errorDetail", json::toStd(error) },
        { "appVersion", json::toStd(AppVersion::displayString()) },
        { "platform", json::toStd(reports::buildPlatformDisplayName()) },
        { "osVersion", json::toStd(DeviceInfo::osVersion()) }, { "deviceModel", json::toStd(deviceModel) },
        { "deviceId", json::toStd(deviceId) }, { "locale", json::toStd(DeviceInfo::localeName()) },
        { "logTail", json::toStd(tail) }, { "occurredAt", json::toStd(utcTimestamp(now())) } };
}

QString DiagnosticsReporter::logTail(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        debugPrint(QStringLiteral("[Diagnostics] log tail unavailable: ") + file.errorString());
        return {};
    }
    const qint64 length = file.size();
    const qint64 start = length <= logTailBytes ? 0 : length - logTailBytes;
    if (!file.seek(start)) {
        debugPrint(QStringLiteral("[Diagnostics] log tail unavailable: ") + file.errorString());
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (start != 0 && !lines.isEmpty())
        lines.removeFirst();
    if (lines.size() > logTailLines)
        lines = lines.mid(lines.size() - logTailLines);
    return redactSensitive(lines.join(QLatin1Char('\n')));
}

QString DiagnosticsReporter::utcTimestamp(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QCoro::Task<bool> DiagnosticsReporter::send(Json payload)
{
    try {
        auto request = client().post(kFailureEndpoint, RequestBody(std::move(payload)));
        const HttpResponse response = co_await std::move(request);
        const Json& body = response.body();
        if (body.is_object() && body.contains("data") && body["data"].is_object()) {
            const Json& data = body["data"];
            if (data.contains("notified") && data["notified"].is_boolean() && data["notified"].get<bool>())
                co_return true;
        }
        co_return false;
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[Diagnostics] report not delivered: ") + textOf(e));
    }
    co_return false;
}

Json DiagnosticsReporter::readQueue() const
{
    try {
        const std::optional<QString> text
            = PreferencesStore::instance().getString(QString::fromLatin1(queueKey));
        if (!text || text->isEmpty())
            return Json::array();
        const std::optional<Json> parsed = json::parse(*text);
        if (!parsed || !parsed->is_array())
            throw std::runtime_error("the stored queue is not a JSON array");
        for (const Json& item : *parsed) {
            if (!item.is_object())
                throw std::runtime_error("a queued report is not a JSON object");
        }
        return *parsed;
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[Diagnostics] could not read queue: ") + textOf(e));
    }
    return Json::array();
}

void DiagnosticsReporter::writeQueue(const Json& queue) const
{
    try {
        PreferencesStore& prefs = PreferencesStore::instance();
        if (queue.empty())
            prefs.remove(QString::fromLatin1(queueKey));
        else
            prefs.setString(QString::fromLatin1(queueKey), QString::fromUtf8(json::dump(queue)));
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[Diagnostics] could not write queue: ") + textOf(e));
    }
}

void DiagnosticsReporter::enqueue(const Json& payload) const
{
    try {
        const Json queue = readQueue();
        Json kept = Json::array();
        for (const Json& item : queue) {
            if (item.value("surface", Json()) == payload.value("surface", Json())
                && item.value("errorClass", Json()) == payload.value("errorClass", Json()))
                continue;
            kept.push_back(item);
        }
        kept.push_back(payload);
        while (kept.size() > size_t(maxQueued))
            kept.erase(kept.begin());
        writeQueue(kept);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[Diagnostics] could not queue report: ") + textOf(e));
    }
}

QCoro::Task<std::optional<ReportOutcome>> DiagnosticsReporter::doOutcomeFor()
{
    QPointer<DiagnosticsReporter> self(this);
    auto userIdTask = readUserId();
    const std::optional<QString> userId = co_await std::move(userIdTask);
    if (!self)
        co_return std::nullopt;
    const QString key = cooldownKey(userId, QString::fromLatin1(surface), QString::fromLatin1(errorClass));
    const auto it = _lastOutcome.constFind(key);
    if (it == _lastOutcome.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> DiagnosticsReporter::doFlushQueued()
{
    if (_flushing)
        co_return;
    _flushing = true;
    QPointer<DiagnosticsReporter> self(this);
    int delivered = 0;
    int total = 0;
    try {
        const Json queue = readQueue();
        total = int(queue.size());
        QList<Json> sent;
        for (const Json& payload : queue) {
            auto sending = send(payload);
            const bool ok = co_await std::move(sending);
            if (!self)
                co_return;
            if (!ok)
                continue;
            ++delivered;
            sent << payload;
            const Json uid = payload.value("capturedForUserId", Json());
            const std::optional<QString> userId = uid.is_string()
                ? std::optional<QString>(json::toQString(uid.get<std::string>()))
                : std::nullopt;
            _lastOutcome.insert(cooldownKey(userId, json::printed(payload.value("surface", Json(""))),
                                    json::printed(payload.value("errorClass", Json("")))),
                ReportOutcome::delivered);
        }
        if (total > 0) {
            // Re-read: a report queued while this flush was sending stays.
            Json kept = Json::array();
            for (const Json& item : readQueue()) {
                if (!sent.contains(item))
                    kept.push_back(item);
            }
            writeQueue(kept);
            debugPrint(QStringLiteral("[Diagnostics] flushed ") + QString::number(delivered)
                + QLatin1Char('/') + QString::number(total) + QStringLiteral(" queued reports"));
        }
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[Diagnostics] could not flush queue: ") + textOf(e));
    }
    if (!self)
        co_return;
    _flushing = false;
    Q_EMIT flushFinished(delivered, total - delivered);
}

void DiagnosticsReporter::resetForTesting()
{
    _lastReportTime.clear();
    _lastOutcome.clear();
    _flushing = false;
    if (_connectivity)
        disconnect(_connectivity, nullptr, this, nullptr);
    _connectivity = nullptr;
    _client = nullptr;
    _clock = {};
}
