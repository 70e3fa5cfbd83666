#include "logging/qt_message_routing.h"

#include "base/debug_print.h"
#include "base/log_line.h"

#include <QtGlobal>

#include <atomic>
#include <cstdio>

namespace {
QtMessageHandler g_previousHandler = nullptr;
thread_local bool t_insideRouting = false;

void passToPrevious(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_previousHandler) {
        g_previousHandler(type, context, message);
        return;
    }
    const QByteArray bytes = log_line::escaped(qFormatLogMessage(type, context, message)).toLocal8Bit();
    fprintf(stderr, "%s\n", bytes.constData());
}

void routeQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (t_insideRouting) {
        passToPrevious(type, context, message);
        return;
    }
    t_insideRouting = true;
    debugPrint(qFormatLogMessage(type, context, message));
    t_insideRouting = false;
    // Qt aborts by itself after the handler returns from a fatal message.
}
} // namespace

void installQtMessageRouting()
{
    static std::atomic_bool installed = false;
    if (installed.exchange(true))
        return;
    g_previousHandler = qInstallMessageHandler(routeQtMessage);
}
