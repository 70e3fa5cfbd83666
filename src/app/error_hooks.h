#pragma once

#include <QApplication>
#include <QString>

// The application object. Errors thrown out of event handlers (building,
// laying out or painting a widget) reach the toolkit error hook here instead
// of ending the process.
class VeskApplication : public QApplication {
    Q_OBJECT
public:
    VeskApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

namespace error_hooks {

// The first 12 lines of a stack trace, or "<no stack>" when there is none.
QString firstStackLines(const QString& stack);

// Logs a toolkit error: four debug lines and one file-log line.
void reportToolkitError(
    const QString& error, const QString& library, const QString& context, const QString& stack);

// Installs the asynchronous error hook (debug output, file log and, while a
// user is signed in, the crash reporter).
void installAsyncErrorHook();

} // namespace error_hooks
