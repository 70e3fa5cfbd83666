#include "app/app_http_ui.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "navigation/router.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/toast.h"

#include <QDesktopServices>

namespace {
ToastVariant variantFor(HttpClientUi::Tone tone)
{
    switch (tone) {
    case HttpClientUi::Tone::info:
        return ToastVariant::info;
    case HttpClientUi::Tone::success:
        return ToastVariant::success;
    case HttpClientUi::Tone::warning:
        return ToastVariant::warning;
    case HttpClientUi::Tone::error:
        return ToastVariant::error;
    }
    return ToastVariant::info;
}

const QWidget* host()
{
    return OverlayHost::application();
}

QCoro::Task<> askWrongApp(HttpClientUi::WrongAppPrompt prompt)
{
    ElegantConfirmOptions options;
    options.body = prompt.message;
    options.cancelLabel = prompt.okLabel;
    // Only OK or the store button closes it; a stray click beside it does not.
    options.dismissible = false;
    options.warningIcon = true;
    const std::optional<bool> get
        = co_await showElegantConfirm(host(), prompt.title, prompt.getLabel, options);
    if (get.value_or(false) && url_utils::isExternallyOpenable(prompt.storeLink))
        QDesktopServices::openUrl(prompt.storeLink);
}
} // namespace

bool AppHttpClientUi::hasApplicationContext() const
{
    return OverlayHost::application() != nullptr;
}

bool AppHttpClientUi::hasRootNavigator() const
{
    return appRouter() != nullptr && host() != nullptr;
}

void AppHttpClientUi::showNetworkToast(Tone tone, const QString& title)
{
    ToastOptions options;
    options.variant = variantFor(tone);
    showToast(host(), title, options);
}

void AppHttpClientUi::showReconnectToast(const ReconnectPrompt& prompt)
{
    // The reconnect action belongs to the connections hub's connect flow;
    // until that flow is part of the application the toast only informs.
    ToastOptions options;
    options.variant = ToastVariant::warning;
    options.message = prompt.message;
    options.duration = prompt.duration;
    showToast(host(), prompt.title, options);
}

void AppHttpClientUi::showAccessDenied(const QString& title)
{
    showError(host(), title);
}

void AppHttpClientUi::showWrongAppDialog(const WrongAppPrompt& prompt)
{
    runDetached(askWrongApp(prompt));
}

void AppHttpClientUi::showWrongAppSession(const QString& title, const QString& message)
{
    showWarning(host(), title, message);
}

QCoro::Task<> AppHttpClientUi::navigateTo(QString location)
{
    if (Router* router = appRouter())
        router->go(location);
    co_return;
}

void AppHttpClientUi::showSessionExpired(
    const QString& title, const QString& message, std::chrono::milliseconds duration)
{
    ToastOptions options;
    options.variant = ToastVariant::warning;
    options.message = message;
    options.duration = duration;
    showToast(host(), title, options);
}
