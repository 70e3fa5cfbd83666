#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>

// The user-interface effects of the HTTP client. The client runs outside any
// page and never creates a widget; the application implements this with the
// kit's toasts and dialogs and the router, and installs it on the client.
// Every text is passed in as it is to be shown.
class HttpClientUi {
public:
    enum class Tone { info, success, warning, error };

    // An outside account that the user connected has expired.
    struct ReconnectPrompt {
        QString provider; // the provider key as the server sent it
        QString title; // "<Provider> connection expired"
        QString message; // "Reconnect to continue."
        QString actionLabel; // "Reconnect"
        QString successTitle; // "Reconnected": shown after a successful reconnect
        std::chrono::milliseconds duration;
    };

    // The account belongs to the other brand's application.
    struct WrongAppPrompt {
        QString correctBrand; // the brand key the server named ("unknown" when none)
        QString title; // "Wrong App"
        QString message;
        QString okLabel; // "OK": closes the dialog
        QString getLabel; // "Get <Name>": closes the dialog, then opens storeLink
        QUrl storeLink;
    };

    virtual ~HttpClientUi() = default;

    // Whether the application frame is up, so that toasts and navigation have
    // a place. The client asks for toasts and navigation only while it is.
    virtual bool hasApplicationContext() const = 0;
    // Whether the root navigator can show a dialog now.
    virtual bool hasRootNavigator() const = 0;

    // A toast with a title only, for the default 4 seconds.
    virtual void showNetworkToast(Tone tone, const QString& title) = 0;
    // A warning toast with one action. When the action is taken and the page
    // that showed the toast is still there, the implementation runs the
    // link hand-off guard and the provider's connect flow and, on success,
    // shows `successTitle` as a success toast; failures of the connect are
    // swallowed.
    virtual void showReconnectToast(const ReconnectPrompt& prompt) = 0;
    // An error toast with a title only.
    virtual void showAccessDenied(const QString& title) = 0;
    // A dialog that a click outside does not close. Opens the store link only
    // when it may be opened outside the app.
    virtual void showWrongAppDialog(const WrongAppPrompt& prompt) = 0;
    // A warning toast with a title and a message, for the default duration.
    virtual void showWrongAppSession(const QString& title, const QString& message) = 0;
    // Replaces the whole location stack with `location`.
    virtual QCoro::Task<> navigateTo(QString location) = 0;
    // A warning toast with a title and a message.
    virtual void showSessionExpired(
        const QString& title, const QString& message, std::chrono::milliseconds duration)
        = 0;
};
