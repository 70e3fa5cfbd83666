#pragma once

#include "logging/console_log_entry.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <utility>

// The in-app console: keeps the most recent `maxEntries` debug lines of the
// process and announces each new one. Once initialize() has run, every line
// printed through debugPrint() is also recorded at level info; log() and its
// shorthands record lines of their own that do not reach the debug output.
//
// Lines are recorded on the thread the service lives on (the user-interface
// thread); a line from another thread is handed over to it first.
class ConsoleLogService : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype maxEntries = 2000;

    // The shared console, created on first use and kept for the process.
    static ConsoleLogService& instance();

    // A console of its own (tests); the application uses instance().
    explicit ConsoleLogService(QObject* parent = nullptr);
    ~ConsoleLogService() override;

    // Wraps the application's debug-print function once: each line is
    // recorded here and then passed unchanged to the function it replaced.
    // Later calls do nothing.
    void initialize();
    bool isInitialized() const;

    // Records "[" + tag + "] " + message when a tag is given, else the message.
    void log(const QString& message, LogLevel level, const QString& tag = {});
    void info(const QString& message, const QString& tag = {});
    void warn(const QString& message, const QString& tag = {});
    void error(const QString& message, const QString& tag = {});

    // A copy of the kept entries, oldest first; later changes do not alter it.
    QList<ConsoleLogEntry> logs() const;

    // Drops every kept entry; announces nothing.
    void clear();

    // The stream of new entries: `fn(const ConsoleLogEntry&)` is called for
    // every entry recorded from now on, asynchronously (through the event
    // loop) and in the order of recording, until `context` is destroyed or
    // the returned connection is disconnected.
    template<typename Fn> QMetaObject::Connection subscribe(const QObject* context, Fn&& fn)
    {
        return connect(
            this, &ConsoleLogService::entryAdded, context, std::forward<Fn>(fn), Qt::QueuedConnection);
    }

signals:
    // Emitted as an entry is recorded, to the receivers connected at that
    // moment. Connect with Qt::QueuedConnection (subscribe() does) so that a
    // receiver runs outside the code that printed the line.
    void entryAdded(const ConsoleLogEntry& entry);

private:
    void record(const QString& message, LogLevel level);
    void append(const ConsoleLogEntry& entry);

    mutable QMutex _mutex;
    QList<ConsoleLogEntry> _entries;
    bool _installed = false;
};
