#pragma once

#include "logging/multipart_upload.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <stdexcept>

// A failure of the log upload; what() is the message shown to the user
// ("No log file found or file is empty", "Upload failed with status code: 500").
class LogUploadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure to resolve or create the log file's folder.
class LogFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The append-only text log "http_logs.txt" in the data folder. Every line is
// passed through log redaction before it is written. log() never fails to
// its caller.
//
// The log is bounded: a line that would take it past maxFileBytes first
// turns it into "http_logs.1.txt" (the one before that becomes
// "http_logs.2.txt", the oldest is deleted), so at most three files of
// maxFileBytes each are kept. The upload and the report's log tail read
// the current file.
//
// The data folder is the documents folder joined with the per-brand folder
// name ("vesk-" + brand key + "-production"). Its path is kept after the first
// resolution and forgotten after a file-system failure, so that the next
// write resolves it (and creates the folder) again.
class FileLogger {
public:
    // Appends "[" + local time + "] " + redacted message + "\n", the message
    // written as one line (log_line::escaped()). Never throws; a line that
    // cannot be written is dropped with a debug line.
    static QCoro::Task<> log(QString message);
    // The same, synchronously (the file is opened, appended and closed).
    static void logNow(const QString& message);
    // Appends a line made only of this program's own words (no value that
    // came from outside or from a store), as it is: redaction would mask
    // "access_token=present" although it names no secret. It is escaped
    // as every line is.
    static void logFixedText(const QString& message);

    // The log file's path, resolving it and creating its folder when needed.
    // Throws LogFileError when the folder cannot be created.
    static QCoro::Task<QString> getLogFilePath();
    static QString logFilePath();

    // The machine's device identifier as the platform reports it.
    static QCoro::Task<QString> getDeviceId();

    // Uploads a copy of the log to "/upload/system-logs" as the form fields
    // "file", "source" (device id), "userId" (secure-store "user_id" or
    // "unknown") and "logType" ("debug"). On a 200 answer the uploaded
    // lines are removed from the log (lines appended while the upload ran
    // stay). The copy "http_logs_upload.txt" is removed in every outcome once
    // made. Throws LogUploadError for an empty or missing log and for another
    // status; transport failures of `post` pass through.
    static QCoro::Task<> uploadLogFileToBackend(MultipartPoster post);
    // The same through the poster installed by setUploadPoster(); without one
    // it throws LogUploadError.
    static QCoro::Task<> uploadLogFileToBackend();
    // The application's HTTP client installs its multipart poster here.
    static void setUploadPoster(MultipartPoster post);

    // "2024-03-05T07:08:09.012", followed by three digits of microseconds
    // when they are not zero; local time, no zone.
    static QString formatTimestamp(const QDateTime& localTime, int microseconds);
    // user id + "-" + ddMMyyHHmmss + ".log"; characters of the user id other
    // than letters, digits, ".", "_" and "-" become "_".
    static QString uploadFileName(const QString& userId, const QDateTime& localTime);

    static constexpr const char* logFileName = "http_logs.txt";
    static constexpr const char* olderLogFileNames[] = { "http_logs.1.txt", "http_logs.2.txt" };
    static constexpr qint64 maxFileBytes = 10 * 1000 * 1000;
    static constexpr const char* uploadCopyFileName = "http_logs_upload.txt";

    // Tests only: forget the kept path.
    static void resetForTesting();

private:
    static void appendLine(const QString& text);
};
