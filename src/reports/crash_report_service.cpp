#include "reports/crash_report_service.h"

#include "account_state/auth_state.h"
#include "base/async.h"
#include "logging/file_logger.h"
#include "net/dio_client.h"
#include "platform/crash_writer.h"
#include "reports/build_platform.h"
#include "system/app_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cxxabi.h>
#include <typeinfo>

using namespace std::chrono_literals;

namespace {
const QString kTag = QStringLiteral("[CRASH_FORWARDER] ");
const QString kEndpoint = QStringLiteral("/diagnostics/crash-report");

void logLine(const QString& line)
{
    FileLogger::logNow(line);
}

QString truncated(const QString& text, int limit)
{
    return text.size() > limit ? text.left(limit) : text;
}

bool halveString(Json& report, const char* key)
{
    auto it = report.find(key);
    if (it == report.end() || !it->is_string())
        return false;
    const QString text = json::toQString(it->get<std::string>());
    if (text.isEmpty())
        return false;
    *it = json::toStd(text.left(text.size() / 2));
    return true;
}
} // namespace

CrashReportService::CrashReportService(QObject* parent)
    : QObject(parent)
{ }

CrashReportService& CrashReportService::instance()
{
    static CrashReportService* service = new CrashReportService;
    return *service;
}

DioClient& CrashReportService::client() const
{
    return _client ? *_client : DioClient::instance();
}

QString CrashReportService::crashDir()
{
    try {
        return CrashWriter::crashFolder();
    } catch (const std::exception& e) {
        logLine(kTag + QStringLiteral("crash dir unavailable: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

void CrashReportService::flushPending()
{
    if (_pendingHandled)
        return;
    _pendingHandled = true;
    sweepAge();
    if (authState().isAuthenticated()) {
        runDetached(flushNow());
    } else {
        enforceCap();
        attachOneShotAuthListener();
    }
}

void CrashReportService::attachOneShotAuthListener()
{
    if (_listenerAttached)
        return;
    _listenerAttached = true;
    _authListener = connect(&authState(), &AuthState::changed, this, [this] {
        if (!authState().isAuthenticated())
            return;
        disconnect(_authListener);
        _listenerAttached = false;
        runDetached(flushNow());
    });
}

QCoro::Task<> CrashReportService::flushNow()
{
    if (_flushing)
        co_return;
    _flushing = true;
    QPointer<CrashReportService> self(this);
    try {
        auto flush = flushImpl();
        co_await std::move(flush);
    } catch (const std::exception& e) {
        logLine(kTag + QStringLiteral("flush failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        logLine(kTag + QStringLiteral("flush failed: unknown error"));
    }
    if (!self)
        co_return;
    enforceCap();
    _flushing = false;
    Q_EMIT flushFinished();
}

QStringList CrashReportService::pairStems(const QString& dir) const
{
    QStringList stems;
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        QString stem;
        if (name.endsWith(QLatin1String(".dmp")) || name.endsWith(QLatin1String(".json")))
            stem = name.left(name.lastIndexOf(QLatin1Char('.')));
        else
            continue;
        if (!stems.contains(stem))
            stems << stem;
    }
    return stems;
}

QStringList CrashReportService::sortedStems(const QString& dir) const
{
    QStringList stems = pairStems(dir);
    std::sort(stems.begin(), stems.end(), [](const QString& a, const QString& b) { return a > b; });
    return stems;
}

CrashReportService::Pair CrashReportService::pairFor(const QString& dir, const QString& stem) const
{
    Pair pair;
    pair.stem = stem;
    const QString dump = QDir(dir).filePath(stem + QStringLiteral(".dmp"));
    const QString sidecar = QDir(dir).filePath(stem + QStringLiteral(".json"));
    if (QFileInfo(dump).isFile())
        pair.dump = dump;
    if (QFileInfo(sidecar).isFile())
        pair.sidecar = sidecar;
    return pair;
}

namespace {
bool holdsFiles(const QString& dir)
{
    return !dir.isEmpty() && QDir(dir).exists()
        && !QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}
} // namespace

QCoro::Task<> CrashReportService::flushImpl()
{
    const QString dir = crashDir();
    if (!holdsFiles(dir))
        co_return;
    QPointer<CrashReportService> self(this);
    const QStringList stems = sortedStems(dir);
    for (const QString& stem : stems) {
        const Pair pair = pairFor(dir, stem);
        if (!pair.dump && !pair.sidecar)
            continue;
        auto upload = uploadPair(pair, true);
        const bool remove = co_await std::move(upload);
        if (!self)
            co_return;
        if (remove)
            deletePairBestEffort(pair);
    }
}

Json CrashReportService::minimalReport() const
{
    return Json { { "schemaVersion", 1 }, { "type", "native" },
        { "appVersion", json::toStd(AppVersion::version()) },
        { "buildNumber", json::toStd(AppVersion::buildNumber()) } };
}

QCoro::Task<bool> CrashReportService::uploadPair(Pair pair, bool withDump)
{
    const QString& stem = pair.stem;
    const bool sendsDump = withDump && pair.dump.has_value();
    try {
        Json report;
        if (!pair.sidecar) {
            report = minimalReport();
        } else {
            QString failure;
            QFile file(*pair.sidecar);
            if (!file.open(QIODevice::ReadOnly)) {
                failure = file.errorString();
            } else {
                std::optional<Json> parsed = json::parse(file.readAll());
                if (!parsed)
                    failure = QStringLiteral("invalid JSON");
                else if (!parsed->is_object())
                    failure = QStringLiteral("not a JSON object");
                else
                    report = std::move(*parsed);
            }
            if (!failure.isEmpty()) {
                logLine(kTag + stem + QStringLiteral(": corrupt sidecar, uploading minimal metadata (")
                    + failure + QLatin1Char(')'));
                report = minimalReport();
            }
        }
        report["platform"] = json::toStd(reports::buildPlatformName());
        if (!report.contains("type"))
            report["type"] = "native";
        if (report["type"] == "native")
            report["clientReference"] = json::toStd(stem);

        MultipartForm form;
        form.addField(QStringLiteral("report"), QString::fromUtf8(encodeReportWithByteSafety(report)));
        if (sendsDump)
            form.addFileFromPath(QStringLiteral("dump"), *pair.dump, stem + QStringLiteral(".dmp"));
        RequestOptions options;
        options.suppressErrorToast = true;
        options.sendTimeout = 30s;
        options.receiveTimeout = 30s;

        QPointer<CrashReportService> self(this);
        std::optional<HttpResponse> response;
        std::optional<HttpError> failure;
        try {
            auto request = client().post(kEndpoint, RequestBody::multipart(std::move(form)), options);
            response = co_await std::move(request);
        } catch (const HttpError& e) {
            failure = e;
        }
        if (!self)
            co_return false;

        if (response) {
            const int status = response->statusCode();
            const bool ok = status >= 200 && status <= 299;
            if (ok && sendsDump) {
                const Json& body = response->body();
                if (body.is_object() && body.contains("dumpStored") && body["dumpStored"] == false) {
                    logLine(kTag + stem
                        + QStringLiteral(" upload succeeded but dumpStored=false — keeping pair for retry"));
                    co_return false;
                }
            }
            logLine(kTag + stem + QStringLiteral(" upload ")
                + (ok ? QStringLiteral("delivered")
                      : QStringLiteral("unexpected status=") + QString::number(status)));
            co_return ok;
        }

        const std::optional<int> status = failure->status();
        if (status == 413 && sendsDump) {
            logLine(kTag + stem + QStringLiteral(": dump rejected (413), retrying report-only"));
            auto reportOnly = uploadPair(pair, false);
            co_return co_await std::move(reportOnly);
        }
        const bool permanent = status && *status >= 400 && *status <= 499 && *status != 401 && *status != 403
            && *status != 408 && *status != 429;
        logLine(kTag + stem + QStringLiteral(" upload failed status=")
            + (status ? QString::number(*status) : QStringLiteral("null")) + QStringLiteral(" permanent=")
            + (permanent ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(": ")
            + QString::fromUtf8(failure->what()));
        co_return permanent;
    } catch (const std::exception& e) {
        logLine(kTag + stem + QStringLiteral(" upload error: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        logLine(kTag + stem + QStringLiteral(" upload error: unknown error"));
    }
    co_return false;
}

QByteArray CrashReportService::encodeReportWithByteSafety(Json& report)
{
    QByteArray text = json::dump(report);
    while (text.size() > maxReportBytes) {
        if (!halveString(report, "stackTrace") && !halveString(report, "errorDetail"))
            break;
        text = json::dump(report);
    }
    return text;
}

void CrashReportService::enforceCap()
{
    try {
        const QString dir = crashDir();
        if (!holdsFiles(dir))
            return;
        int kept = 0;
        for (const QString& stem : sortedStems(dir)) {
            const Pair pair = pairFor(dir, stem);
            if (!pair.dump && !pair.sidecar)
                continue;
            if (kept < maxPairs) {
                ++kept;
                continue;
            }
            logLine(kTag + QStringLiteral("cap delete ") + stem);
            deletePairBestEffort(pair);
        }
    } catch (const std::exception& e) {
        logLine(kTag + QStringLiteral("cap enforcement failed: ") + QString::fromUtf8(e.what()));
    }
}

void CrashReportService::sweepAge()
{
    try {
        const QString dir = crashDir();
        if (!holdsFiles(dir))
            return;
        const QDateTime current = now();
        for (const QString& stem : pairStems(dir)) {
            const Pair pair = pairFor(dir, stem);
            if (!pair.dump && !pair.sidecar)
                continue;
            const QDateTime modified = QFileInfo(pair.dump ? *pair.dump : *pair.sidecar).lastModified();
            if (modified.secsTo(current) > maxAgeSeconds) {
                logLine(kTag + QStringLiteral("age sweep delete ") + stem);
                deletePairBestEffort(pair);
            }
        }
    } catch (const std::exception& e) {
        logLine(kTag + QStringLiteral("age sweep failed: ") + QString::fromUtf8(e.what()));
    }
}

void CrashReportService::deletePairBestEffort(const Pair& pair)
{
    if (pair.dump) {
        QFile dump(*pair.dump);
        if (dump.exists() && !dump.remove())
            logLine(kTag + QStringLiteral("delete dump failed: ") + dump.errorString());
    }
    if (pair.sidecar) {
        QFile sidecar(*pair.sidecar);
        if (sidecar.exists() && !sidecar.remove())
            logLine(kTag + QStringLiteral("delete sidecar failed: ") + sidecar.errorString());
    }
}

void CrashReportService::reportAppError(
    const QString& errorType, const QString& error, const QString& stackTrace)
{
    if (!authState().isAuthenticated())
        return;
    const QDateTime current = now();
    const auto last = _lastReportPerType.constFind(errorType);
    if (last != _lastReportPerType.constEnd() && last->secsTo(current) < appErrorIntervalSeconds)
        return;
    _lastReportPerType.insert(errorType, current);
    runDetached(postAppError(errorType, error, stackTrace));
}

void CrashReportService::reportAppError(std::exception_ptr error, const QString& stackTrace)
{
    reportAppError(errorTypeOf(error), describeException(error), stackTrace);
}

QString CrashReportService::errorTypeOf(std::exception_ptr error)
{
    if (!error)
        return QStringLiteral("Null");
    const std::type_info* type = nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        type = &typeid(e);
    } catch (...) {
        type = abi::__cxa_current_exception_type();
    }
    if (!type)
        return QStringLiteral("unknown");
    int status = 0;
    char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    const QString name
        = status == 0 && demangled ? QString::fromUtf8(demangled) : QString::fromUtf8(type->name());
    std::free(demangled);
    return name;
}

QCoro::Task<> CrashReportService::postAppError(QString errorType, QString error, QString stackTrace)
{
    Json report { { "schemaVersion", 1 }, { "type", appErrorType },
        { "platform", json::toStd(reports::buildPlatformName()) },
        { "appVersion", json::toStd(AppVersion::version()) },
        { "buildNumber", json::toStd(AppVersion::buildNumber()) }, { "errorClass", json::toStd(errorType) },
        { "errorDetail", json::toStd(truncated(error, maxErrorChars)) },
        { "stackTrace", json::toStd(truncated(stackTrace, maxStackChars)) },
        { "timestampUtc", json::toStd(now().toUTC().toString(Qt::ISODateWithMs)) } };
    MultipartForm form;
    form.addField(QStringLiteral("report"), QString::fromUtf8(encodeReportWithByteSafety(report)));
    RequestOptions options;
    options.suppressErrorToast = true;
    QPointer<CrashReportService> self(this);
    try {
        auto request = client().post(kEndpoint, RequestBody::multipart(std::move(form)), options);
        co_await std::move(request);
    } catch (const std::exception& e) {
        logLine(kTag + QStringLiteral("application-error report failed: ") + QString::fromUtf8(e.what()));
    }
    if (self)
        Q_EMIT appErrorPosted();
}

void CrashReportService::resetForTesting()
{
    if (_listenerAttached)
        disconnect(_authListener);
    _lastReportPerType.clear();
    _flushing = false;
    _listenerAttached = false;
    _pendingHandled = false;
    _client = nullptr;
    _clock = {};
}
