#include "logging/file_logger.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/log_line.h"
#include "logging/log_redaction.h"
#include "platform/device_info.h"
#include "platform/hive_bootstrap.h"
#include "platform/platform_folders.h"
#include "platform/secure_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <chrono>
#include <exception>

namespace {

struct State {
    QMutex mutex;
    QString keptPath;
    MultipartPoster poster;
    quint64 rotations = 0; // how often the log was turned over in this process
};

State& state()
{
    static State value;
    return value;
}

std::string toStd(const QString& text)
{
    return text.toStdString();
}

QString resolveLocked(State& s)
{
    if (!s.keptPath.isEmpty())
        return s.keptPath;
    const QString documents = PlatformFolders::documents();
    if (documents.isEmpty())
        throw LogFileError("the documents folder is unknown");
    const QString folder = documents + QLatin1Char('/') + HiveBootstrap::subdirectory();
    if (!PlatformFolders::makePrivateFolder(folder))
        throw LogFileError(toStd(QStringLiteral("could not create ") + folder));
    s.keptPath = folder + QLatin1Char('/') + QLatin1String(FileLogger::logFileName);
    return s.keptPath;
}

// Turns the log over before `incoming` more bytes would pass the bound: the
// current file becomes the first older one, that one the second, and the
// second is deleted. A failure leaves the log growing, which beats losing it.
void rotateIfFullLocked(State& s, const QString& logPath, qint64 incoming)
{
    const qint64 size = QFileInfo(logPath).size();
    if (size == 0 || size + incoming <= FileLogger::maxFileBytes)
        return;
    const QString folder = QFileInfo(logPath).absolutePath() + QLatin1Char('/');
    const QString first = folder + QLatin1String(FileLogger::olderLogFileNames[0]);
    const QString second = folder + QLatin1String(FileLogger::olderLogFileNames[1]);
    QFile::remove(second);
    if (QFile::exists(first) && !QFile::rename(first, second))
        QFile::remove(first);
    if (QFile::rename(logPath, first))
        ++s.rotations;
}

// Copies the log to `copyPath` and gives the number of bytes copied.
qint64 copyLocked(const QString& logPath, const QString& copyPath)
{
    if (QFile::exists(copyPath) && !QFile::remove(copyPath))
        throw LogUploadError(toStd(QStringLiteral("Could not replace ") + copyPath));
    QFile source(logPath);
    if (!source.copy(copyPath))
        throw LogUploadError(toStd(QStringLiteral("Could not copy the log file: ") + source.errorString()));
    return QFileInfo(copyPath).size();
}

// Drops the first `sentBytes` bytes of the log, keeping what was appended
// while the copy was being uploaded.
void dropSentLocked(const QString& logPath, qint64 sentBytes)
{
    QFile log(logPath);
    QByteArray rest;
    if (log.open(QIODevice::ReadOnly)) {
        if (log.size() > sentBytes && log.seek(sentBytes))
            rest = log.readAll();
        log.close();
    }
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || (!rest.isEmpty() && log.write(rest) != rest.size()))
        throw LogUploadError(toStd(QStringLiteral("Could not clear the log file: ") + log.errorString()));
}

void removeQuietly(const QString& path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

} // namespace

QString FileLogger::formatTimestamp(const QDateTime& localTime, int microseconds)
{
    QString text = localTime.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    if (microseconds > 0)
        text += QStringLiteral("%1").arg(microseconds % 1000, 3, 10, QLatin1Char('0'));
    return text;
}

QString FileLogger::uploadFileName(const QString& userId, const QDateTime& localTime)
{
    QString safeId = userId;
    for (QChar& c : safeId) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'.' || c == u'_' || c == u'-';
        if (!allowed)
            c = u'_';
    }
    return safeId + QLatin1Char('-') + localTime.toString(QStringLiteral("ddMMyyHHmmss"))
        + QStringLiteral(".log");
}

QString FileLogger::logFilePath()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return resolveLocked(s);
}

QCoro::Task<QString> FileLogger::getLogFilePath()
{
    co_return logFilePath();
}

void FileLogger::logNow(const QString& message)
{
    appendLine(redactSensitive(message));
}

void FileLogger::logFixedText(const QString& message)
{
    appendLine(message);
}

void FileLogger::appendLine(const QString& text)
{
    try {
        const auto now = std::chrono::system_clock::now();
        const qint64 micros
            = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
        const QByteArray line = (QStringLiteral("[") + formatTimestamp(local, int(micros % 1000))
            + QStringLiteral("] ") + log_line::escaped(text) + QLatin1Char('\n'))
                                    .toUtf8();

        State& s = state();
        QMutexLocker lock(&s.mutex);
        QString fileSystemError;
        try {
            const QString path = resolveLocked(s);
            rotateIfFullLocked(s, path, line.size());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
                fileSystemError = file.errorString();
            else if (file.write(line) != line.size() || !file.flush())
                fileSystemError = file.errorString();
            else
                file.setPermissions(QFile::ReadOwner | QFile::WriteOwner); // the user's alone
        } catch (const LogFileError& e) {
            fileSystemError = QString::fromUtf8(e.what());
        }
        if (!fileSystemError.isNull()) {
            s.keptPath.clear();
            lock.unlock();
            debugPrint(QStringLiteral("[FileLogger] write failed, will re-resolve path: ") + fileSystemError);
        }
    } catch (...) {
        debugPrint(
            QStringLiteral("[FileLogger] write failed: ") + describeException(std::current_exception()));
    }
}

QCoro::Task<> FileLogger::log(QString message)
{
    logNow(message);
    co_return;
}

QCoro::Task<QString> FileLogger::getDeviceId()
{
    co_return DeviceInfo::deviceId();
}

void FileLogger::setUploadPoster(MultipartPoster post)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.poster = std::move(post);
}

QCoro::Task<> FileLogger::uploadLogFileToBackend()
{
    MultipartPoster post;
    {
        State& s = state();
        QMutexLocker lock(&s.mutex);
        post = s.poster;
    }
    if (!post)
        throw LogUploadError("Log upload is not available: no HTTP client is connected");
    co_await uploadLogFileToBackend(std::move(post));
}

QCoro::Task<> FileLogger::uploadLogFileToBackend(MultipartPoster post)
{
    if (!post)
        throw LogUploadError("Log upload is not available: no HTTP client is connected");
    const QString logPath = logFilePath();
    const QFileInfo logInfo(logPath);
    if (!logInfo.exists() || logInfo.size() == 0)
        throw LogUploadError("No log file found or file is empty");

    const QString deviceId = co_await getDeviceId();
    std::optional<QString> storedUserId = co_await SecureStore::instance().read(QStringLiteral("user_id"));
    const QString userId
        = storedUserId && !storedUserId->isEmpty() ? *storedUserId : QStringLiteral("unknown");
    const QString fileName = uploadFileName(userId, QDateTime::currentDateTime());

    const QString copyPath = logInfo.absolutePath() + QLatin1Char('/') + QLatin1String(uploadCopyFileName);
    qint64 copiedBytes = 0;
    quint64 rotationsAtCopy = 0;
    {
        State& s = state();
        QMutexLocker lock(&s.mutex);
        copiedBytes = copyLocked(logPath, copyPath);
        rotationsAtCopy = s.rotations;
    }

    MultipartUpload upload;
    upload.path = QStringLiteral("/upload/system-logs");
    upload.parts = {
        MultipartPart::file(QStringLiteral("file"), copyPath, fileName),
        MultipartPart::text(QStringLiteral("source"), deviceId),
        MultipartPart::text(QStringLiteral("userId"), userId),
        MultipartPart::text(QStringLiteral("logType"), QStringLiteral("debug")),
    };

    std::exception_ptr failure;
    try {
        const int status = co_await post(std::move(upload));
        if (status != 200)
            throw LogUploadError("Upload failed with status code: " + std::to_string(status));
        debugPrint(QStringLiteral("📤 Log file uploaded successfully"));
        {
            State& s = state();
            QMutexLocker lock(&s.mutex);
            // Turned over meanwhile: the sent lines are in the older file
            // now, and the current one holds only lines not sent.
            if (s.rotations == rotationsAtCopy)
                dropSentLocked(logPath, copiedBytes);
        }
        debugPrint(QStringLiteral("🧼 Log file cleared"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        debugPrint(QStringLiteral("🚨 Log upload failed: ") + describeException(failure));
    removeQuietly(copyPath);
    if (failure)
        std::rethrow_exception(failure);
}

void FileLogger::resetForTesting()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.keptPath.clear();
}
