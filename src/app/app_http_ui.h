#pragma once

#include "net/http_client_ui.h"

// The HTTP client's user-interface effects, drawn with the kit's toasts and
// dialogs in the application's overlay host and navigated with the
// application router.
class AppHttpClientUi : public HttpClientUi {
public:
    bool hasApplicationContext() const override;
    bool hasRootNavigator() const override;
    void showNetworkToast(Tone tone, const QString& title) override;
    void showReconnectToast(const ReconnectPrompt& prompt) override;
    void showAccessDenied(const QString& title) override;
    void showWrongAppDialog(const WrongAppPrompt& prompt) override;
    void showWrongAppSession(const QString& title, const QString& message) override;
    QCoro::Task<> navigateTo(QString location) override;
    void showSessionExpired(
        const QString& title, const QString& message, std::chrono::milliseconds duration) override;
};
