#pragma once

#include "ui/kit/overlays/toast.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

// Steps that act only while the page that asks for them is still on screen
// ("mounted": the widget still exists); once it has gone they do nothing.
namespace ContextUtils {

bool isMounted(const QWidget* page);
// Goes (replaces) to `location` through the page's router, without an extra.
void safeNavigate(QWidget* page, const QString& location);
void safeExecute(QWidget* page, const std::function<void(QWidget* page)>& action);
// A toast titled `message` for 4 seconds, without actions.
void safeShowSnackBar(QWidget* page, const QString& message, ToastVariant variant = ToastVariant::info);

// Awaits `operation`; when it throws, hands the error's text to `onError`
// (only while the page is still mounted) and answers none.
template<typename T>
QCoro::Task<std::optional<T>> safeAsyncOperation(QWidget* page, std::function<QCoro::Task<T>()> operation,
    std::function<void(const QString& error)> onError)
{
    QPointer<QWidget> guard(page);
    QString error;
    try {
        co_return co_await operation();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    if (guard && onError)
        onError(error);
    co_return std::nullopt;
}

} // namespace ContextUtils
