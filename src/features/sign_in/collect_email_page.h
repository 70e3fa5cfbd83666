#pragma once

#include "features/sign_in/sign_in_services.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class AuthLayout;
class AuthNotice;
class CleanButton;
class ElegantTextField;
class QStackedWidget;
class TextActionButton;

// "/collect-email?state=...": completes an outside-account sign-in that the
// server knows only as a temporary user. E-mail step (an address, "Send
// Verification Code") → code step (the six-digit code, "Verify Code") → the
// session context and the post-sign-in routing. When the context cannot be
// loaded the user is already signed in and the button reads "Continue",
// which retries only that completion.
class CollectEmailPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int codeLength = 6;

    explicit CollectEmailPage(QString stateKey, SignInServices services = {}, QWidget* parent = nullptr);

    // The e-mail field's validator: the error text, or none when valid.
    static std::optional<QString> validateEmail(const QString& text);

    bool isCodeStep() const { return _codeSent; }
    bool isLoading() const { return _loading; }
    bool continueNeeded() const { return _continueNeeded; }
    QString errorMessage() const;
    QString title() const;
    QString subtitle() const;
    std::optional<QString> verificationKey() const { return _verificationKey; }
    ElegantTextField* emailField() const { return _email; }
    ElegantTextField* codeField() const { return _code; }
    CleanButton* sendButton() const { return _send; }
    CleanButton* verifyButton() const { return _verify; }
    TextActionButton* changeEmailLink() const { return _change; }
    TextActionButton* backLink() const { return _back; }

    void sendOtp();
    void verifyOtp();
    void completeSignIn();
    void changeEmail();

private:
    QCoro::Task<> doSendOtp();
    QCoro::Task<> doVerifyOtp();
    QCoro::Task<> doCompleteSignIn();
    void refresh();
    void setError(const QString& message);

    QString _stateKey;
    SignInServices _services;
    AuthLayout* _layout = nullptr;
    QStackedWidget* _steps = nullptr;
    QWidget* _emailStep = nullptr;
    QWidget* _codeStep = nullptr;
    ElegantTextField* _email = nullptr;
    ElegantTextField* _code = nullptr;
    AuthNotice* _emailError = nullptr;
    AuthNotice* _codeError = nullptr;
    CleanButton* _send = nullptr;
    CleanButton* _verify = nullptr;
    TextActionButton* _change = nullptr;
    TextActionButton* _back = nullptr;
    bool _loading = false;
    bool _codeSent = false;
    bool _continueNeeded = false;
    std::optional<QString> _verificationKey;
};
