#include "app/error_hooks.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "logging/file_logger.h"
#include "reports/crash_report_service.h"

#include <QEvent>
#include <QMetaEnum>
#include <QStringList>

namespace {
const QString kToolkitTag = QStringLiteral("[UI_ERROR]");
}

VeskApplication::VeskApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{ }

bool VeskApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const QString error = describeException(std::current_exception());
        const QString eventName = QString::fromLatin1(
            QMetaEnum::fromType<QEvent::Type>().valueToKey(event ? event->type() : QEvent::None));
        const QString target
            = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString();
        error_hooks::reportToolkitError(error, QStringLiteral("widgets"),
            QStringLiteral("while handling %1 for %2").arg(eventName, target), captureStackTrace());
        return false;
    }
}

namespace error_hooks {

QString firstStackLines(const QString& stack)
{
    if (stack.trimmed().isEmpty())
        return QStringLiteral("<no stack>");
    return stack.split(QLatin1Char('\n')).mid(0, 12).join(QLatin1Char('\n'));
}

void reportToolkitError(
    const QString& error, const QString& library, const QString& context, const QString& stack)
{
    const QString kept = firstStackLines(stack);
    // The toolkit's own presentation of the error on the console.
    qWarning().noquote() << "Exception caught by" << library << "-" << error;
    debugPrint(kToolkitTag + QLatin1Char(' ') + error);
    debugPrint(kToolkitTag + QStringLiteral(" library=") + library);
    debugPrint(kToolkitTag + QStringLiteral(" context=") + context);
    debugPrint(kToolkitTag + QStringLiteral(" stack:\n") + kept);
    runDetached(FileLogger::log(kToolkitTag + QLatin1Char(' ') + error + QStringLiteral(" | library=")
        + library + QStringLiteral(" | context=") + context + QLatin1Char('\n') + kept));
}

void installAsyncErrorHook()
{
    setAsyncErrorHook([](const QString& error, const QString& stack, std::exception_ptr exception) {
        const QString kept = firstStackLines(stack);
        debugPrint(QStringLiteral("[ASYNC_ERROR] ") + error);
        debugPrint(QStringLiteral("[ASYNC_ERROR] stack:\n") + kept);
        runDetached(FileLogger::log(QStringLiteral("[ASYNC_ERROR] ") + error + QLatin1Char('\n') + kept));
        // Reported only while a user is signed in, once per error type an hour.
        if (exception)
            CrashReportService::instance().reportAppError(exception, stack);
        else
            CrashReportService::instance().reportAppError(QStringLiteral("Error"), error, stack);
    });
}

} // namespace error_hooks
