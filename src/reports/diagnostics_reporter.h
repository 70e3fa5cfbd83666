#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class ConnectivityService;
class DioClient;

// What became of a failure report.
enum class ReportOutcome {
    delivered, // support was notified
    queued, // kept and sent again later
};
QString toString(ReportOutcome outcome); // "ReportOutcome.delivered"

// Tells support when the dashboard could not fetch its tiles' data (surface
// "dashboard", error class "widget_fetch_failed"): POST
// "/diagnostics/client-failure" through the shared client, at most once per
// 30 minutes per user in a run. A report that is not delivered is kept in
// the preferences ("diagnostics.pending_reports", at most 20, the newest of a
// kind) and sent again by flushQueued() (after the first frame and whenever
// connectivity returns). No failure leaves the reporter.
class DiagnosticsReporter : public QObject {
    Q_OBJECT
public:
    static constexpr const char* queueKey = "diagnostics.pending_reports";
    static constexpr const char* surface = "dashboard";
    static constexpr const char* errorClass = "widget_fetch_failed";
    static constexpr qint64 cooldownSeconds = 30 * 60;
    static constexpr int maxQueued = 20;
    static constexpr qint64 logTailBytes = 65536;
    static constexpr int logTailLines = 100;

    explicit DiagnosticsReporter(QObject* parent = nullptr);
    static DiagnosticsReporter& instance();

    // The dashboard's tile data fetch failed with `error` (its text form).
    static QCoro::Task<ReportOutcome> report(QString error);
    static QCoro::Task<ReportOutcome> report(std::exception_ptr error);
    // The last outcome of the dashboard report of the current user in this
    // run; nothing before one.
    static QCoro::Task<std::optional<ReportOutcome>> outcomeFor();
    // Sends the queued reports again; one flush at a time. Starts following
    // the shared connectivity watch when none is followed yet.
    static QCoro::Task<> flushQueued();

    // Re-sends the queue whenever `connectivity` reports a reconnection.
    void watchConnectivity(ConnectivityService& connectivity);

    // The last lines of the file log at `path`, redacted (see the .cpp).
    static QString logTail(const QString& path);
    // "2024-03-05T07:08:09.012Z"
    static QString utcTimestamp(const QDateTime& time);

    // --- Seams.
    void setClient(DioClient* client) { _client = client; }
    void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }
    // Tests: a new run (in-memory state gone; the queue stays in the preferences).
    void resetForTesting();

Q_SIGNALS:
    // A flush of the queue ended.
    void flushFinished(int delivered, int queued);

private:
    QCoro::Task<ReportOutcome> doReport(QString error);
    QCoro::Task<std::optional<ReportOutcome>> doOutcomeFor();
    QCoro::Task<> doFlushQueued();
    QCoro::Task<std::optional<QString>> readUserId();
    QCoro::Task<Json> buildPayload(QString error, std::optional<QString> userId);
    QCoro::Task<bool> send(Json payload);
    Json readQueue() const;
    void writeQueue(const Json& queue) const;
    void enqueue(const Json& payload) const;
    static QString cooldownKey(
        const std::optional<QString>& userId, const QString& surface, const QString& errorClass);
    DioClient& client() const;
    QDateTime now() const { return _clock ? _clock() : QDateTime::currentDateTimeUtc(); }

    QHash<QString, QDateTime> _lastReportTime;
    QHash<QString, ReportOutcome> _lastOutcome;
    bool _flushing = false;
    QPointer<ConnectivityService> _connectivity;
    DioClient* _client = nullptr;
    std::function<QDateTime()> _clock;
};
