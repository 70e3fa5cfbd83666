#pragma once

#include "ui/kit/overlays/overlay_styles.h"

#include <QColor>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

class QWidget;

// The kind of a toast: its accent colour and icon.
enum class ToastVariant {
    success,
    error,
    info,
    warning,
};

// The fixed accent colour of a variant (stripe, icon, action labels).
QColor toastAccentColor(ToastVariant variant);

// An action button of a toast: it runs `onPressed`, then the toast leaves.
struct ToastAction {
    QString label;
    std::function<void()> onPressed;
};

// Builds a toast's whole face in place of the default card; it is given the
// toast's dismiss function, which animates the toast out.
using ToastBuilder = std::function<QWidget*(std::function<void()> dismiss)>;

struct ToastOptions {
    QString message;
    ToastVariant variant = ToastVariant::success;
    std::chrono::milliseconds duration = OverlayStyles::toast.defaultDuration;
    // Stays until the user acts on it or closes it: the duration is not
    // counted, and toasts raised meanwhile show alongside it instead of
    // waiting for it to leave.
    bool persistent = false;
    QList<ToastAction> actions;
    ToastBuilder builder;
};

// Queues a toast in the toast stack of `context`'s window (a null context:
// the application host). Every call adds one toast; toasts never block input.
// Without a window to show it in, the toast is dropped silently.
void showToast(const QWidget* context, const QString& title, const ToastOptions& options = {});

void showSuccess(const QWidget* context, const QString& title, const QString& message = {});
void showError(const QWidget* context, const QString& title, const QString& message = {});
void showInfo(const QWidget* context, const QString& title, const QString& message = {});
void showWarning(const QWidget* context, const QString& title, const QString& message = {});
