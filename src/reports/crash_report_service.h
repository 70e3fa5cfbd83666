#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

class DioClient;

// Delivers crash reports to "/diagnostics/crash-report" for a signed-in user:
// the native crash pairs (<stem>.dmp + <stem>.json) that the crash writer
// left in the crash folder, and uncaught application errors (at most one per
// error type per hour). Pairs are kept until delivered or rejected for good,
// at most 10 (the first stems in descending order) and at most 30 days.
// Every step logs to the file log under "[CRASH_FORWARDER]"; nothing is
// shown to the user and no failure reaches the caller.
class CrashReportService : public QObject {
    Q_OBJECT
public:
    static constexpr int maxPairs = 10;
    static constexpr qint64 maxAgeSeconds = 30LL * 24 * 3600;
    static constexpr qint64 maxReportBytes = 30720;
    static constexpr int maxErrorChars = 2000;
    static constexpr int maxStackChars = 8000;
    static constexpr qint64 appErrorIntervalSeconds = 3600;
    // The "type" of an application-error report (a native one is "native").
    static constexpr const char* appErrorType = "qt_app_error";

    explicit CrashReportService(QObject* parent = nullptr);
    static CrashReportService& instance();

    // Once per process: sweeps pairs older than 30 days, then flushes the
    // folder when signed in, or else trims it to 10 pairs and flushes at the
    // first sign-in. Later calls do nothing. Returns at once.
    void flushPending();

    // Reports an uncaught application error while signed in, at most once
    // per `errorType` per hour of this process. Returns at once.
    void reportAppError(const QString& errorType, const QString& error, const QString& stackTrace);
    // The same with the type and text taken from the exception.
    void reportAppError(std::exception_ptr error, const QString& stackTrace);
    // The printed (demangled) name of the exception's runtime type.
    static QString errorTypeOf(std::exception_ptr error);

    // "Nuvoro/crashes" under the local application data folder; empty when
    // there is none.
    static QString crashDir();

    // The size-safe JSON text of `report`: while its UTF-8 form is longer
    // than 30,720 bytes, "stackTrace" (else "errorDetail") is cut to its
    // first half; with neither left it is sent as it is. Changes `report`.
    static QByteArray encodeReportWithByteSafety(Json& report);

    // --- Seams.
    void setClient(DioClient* client) { _client = client; }
    void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }
    // Whole steps that tests and the flush itself await.
    QCoro::Task<> flushNow();
    QCoro::Task<> postAppError(QString errorType, QString error, QString stackTrace);
    void sweepAge();
    void enforceCap();
    bool isFlushing() const { return _flushing; }
    bool isListenerAttached() const { return _listenerAttached; }
    // Tests: a fresh process state.
    void resetForTesting();

Q_SIGNALS:
    // A flush of the crash folder ended (tests and the log).
    void flushFinished();
    // An application-error report was answered or failed.
    void appErrorPosted();

private:
    struct Pair {
        QString stem;
        std::optional<QString> dump;
        std::optional<QString> sidecar;
    };

    QCoro::Task<> flushImpl();
    QCoro::Task<bool> uploadPair(Pair pair, bool withDump);
    void attachOneShotAuthListener();
    QStringList pairStems(const QString& dir) const;
    QStringList sortedStems(const QString& dir) const;
    Pair pairFor(const QString& dir, const QString& stem) const;
    void deletePairBestEffort(const Pair& pair);
    Json minimalReport() const;
    DioClient& client() const;
    QDateTime now() const { return _clock ? _clock() : QDateTime::currentDateTime(); }

    QHash<QString, QDateTime> _lastReportPerType;
    bool _flushing = false;
    bool _listenerAttached = false;
    bool _pendingHandled = false;
    QMetaObject::Connection _authListener;
    DioClient* _client = nullptr;
    std::function<QDateTime()> _clock;
};
