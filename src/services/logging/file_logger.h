#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The append-only text log "http_logs.txt" in the data folder. Every line is
// passed through log redaction before it is written. log() never fails to
// its caller.
class FileLogger {
public:
    static QCoro::Task<> log(QString message);
    static QCoro::Task<QString> getLogFilePath();
    static QCoro::Task<QString> getDeviceId();
};
