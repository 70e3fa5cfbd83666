#include "base/async.h"

#include "base/debug_print.h"

#include <QStringList>

#include <execinfo.h>

#include <cstdlib>
#include <typeinfo>

namespace {
AsyncErrorHook& hookSlot()
{
    static AsyncErrorHook hook;
    return hook;
}
} // namespace

void setAsyncErrorHook(AsyncErrorHook hook)
{
    hookSlot() = std::move(hook);
}

void reportAsyncError(const QString& error, const QString& stack, std::exception_ptr exception)
{
    if (const AsyncErrorHook& hook = hookSlot())
        hook(error, stack, exception);
    else
        debugPrint(QStringLiteral("[ASYNC_ERROR] ") + error);
}

QString describeException(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
    return {};
}

QString captureStackTrace()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return {};
    QStringList lines;
    // Skip this function itself.
    for (int i = 1; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i - 1).arg(QString::fromLocal8Bit(symbols[i]));
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
}

namespace detail {
QCoro::Task<> runGuarded(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportAsyncError(
            describeException(std::current_exception()), captureStackTrace(), std::current_exception());
    }
}
} // namespace detail
