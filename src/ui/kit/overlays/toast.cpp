#include "ui/kit/overlays/toast.h"

#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/toast_stack.h"

void showToast(const QWidget* context, const QString& title, const ToastOptions& options)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        return;
    ToastItem item;
    item.title = title;
    item.message = options.message;
    item.variant = options.variant;
    item.duration = options.duration;
    item.persistent = options.persistent;
    item.actions = options.actions;
    item.builder = options.builder;
    host->toastStack()->add(std::move(item));
    host->updateInputRegion();
}

namespace {
void showVariant(const QWidget* context, const QString& title, const QString& message, ToastVariant variant)
{
    ToastOptions options;
    options.message = message;
    options.variant = variant;
    showToast(context, title, options);
}
} // namespace

void showSuccess(const QWidget* context, const QString& title, const QString& message)
{
    showVariant(context, title, message, ToastVariant::success);
}

void showError(const QWidget* context, const QString& title, const QString& message)
{
    showVariant(context, title, message, ToastVariant::error);
}

void showInfo(const QWidget* context, const QString& title, const QString& message)
{
    showVariant(context, title, message, ToastVariant::info);
}

void showWarning(const QWidget* context, const QString& title, const QString& message)
{
    showVariant(context, title, message, ToastVariant::warning);
}
