#include "logging/console_log_service.h"

#include "base/debug_print.h"
#include "base/log_line.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

QString toString(LogLevel level)
{
    switch (level) {
    case LogLevel::info:
        return QStringLiteral("LogLevel.info");
    case LogLevel::warning:
        return QStringLiteral("LogLevel.warning");
    case LogLevel::error:
        return QStringLiteral("LogLevel.error");
    }
    return QStringLiteral("LogLevel.info");
}

ConsoleLogService& ConsoleLogService::instance()
{
    static ConsoleLogService* service = new ConsoleLogService;
    return *service;
}

ConsoleLogService::ConsoleLogService(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<ConsoleLogEntry>();
}

ConsoleLogService::~ConsoleLogService() = default;

void ConsoleLogService::initialize()
{
    {
        QMutexLocker lock(&_mutex);
        if (_installed)
            return;
        _installed = true;
    }
    DebugPrintFunction previous = currentDebugPrint();
    QPointer<ConsoleLogService> self(this);
    setDebugPrint([self, previous](const QString& line) {
        if (ConsoleLogService* console = self.data())
            console->record(line.isNull() ? QStringLiteral("") : line, LogLevel::info);
        if (previous)
            previous(line);
    });
}

bool ConsoleLogService::isInitialized() const
{
    QMutexLocker lock(&_mutex);
    return _installed;
}

void ConsoleLogService::log(const QString& message, LogLevel level, const QString& tag)
{
    record(tag.isEmpty() ? message : QStringLiteral("[") + tag + QStringLiteral("] ") + message, level);
}

void ConsoleLogService::info(const QString& message, const QString& tag)
{
    log(message, LogLevel::info, tag);
}

void ConsoleLogService::warn(const QString& message, const QString& tag)
{
    log(message, LogLevel::warning, tag);
}

void ConsoleLogService::error(const QString& message, const QString& tag)
{
    log(message, LogLevel::error, tag);
}

QList<ConsoleLogEntry> ConsoleLogService::logs() const
{
    QMutexLocker lock(&_mutex);
    return _entries;
}

void ConsoleLogService::clear()
{
    QMutexLocker lock(&_mutex);
    _entries.clear();
}

void ConsoleLogService::record(const QString& message, LogLevel level)
{
    // Shown to a person as one line: a line break would forge another entry,
    // a bidirectional control reorder how the line reads.
    ConsoleLogEntry entry { log_line::escaped(message), level, QDateTime::currentDateTime() };
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, entry] { append(entry); }, Qt::QueuedConnection);
        return;
    }
    append(entry);
}

void ConsoleLogService::append(const ConsoleLogEntry& entry)
{
    {
        QMutexLocker lock(&_mutex);
        _entries.append(entry);
        if (_entries.size() > maxEntries)
            _entries.remove(0, _entries.size() - maxEntries);
    }
    emit entryAdded(entry);
}
