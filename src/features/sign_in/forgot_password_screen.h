#pragma once

#include "features/sign_in/sign_in_services.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class AuthLayout;
class AuthNotice;
class CleanButton;
class ElegantTextField;
class KitLabel;
class QStackedWidget;

// Password reset by an e-mailed code, shown by the sign-in page in place of
// its form: request step (e-mail, "Send OTP") → code step (code, new password
// twice, "Reset Password") → done. "Back to Login" runs the back callback at
// any time. It never signs the user in.
class ForgotPasswordScreen : public QWidget {
    Q_OBJECT
public:
    enum class Step { request, code, done };
    static constexpr int minCodeLength = 4;
    static constexpr int minPasswordLength = 8;

    ForgotPasswordScreen(
        std::function<void()> onBack, SignInServices services = {}, QWidget* parent = nullptr);

    Step step() const;
    bool isLoading() const { return _loading; }
    QString errorMessage() const;
    QString successMessage() const;

    ElegantTextField* emailField() const { return _email; }
    ElegantTextField* codeField() const { return _code; }
    ElegantTextField* newPasswordField() const { return _newPassword; }
    ElegantTextField* confirmField() const { return _confirm; }
    CleanButton* sendButton() const { return _send; }
    CleanButton* resetButton() const { return _reset; }
    QWidget* backLink() const;

    void handlePasswordReset();
    void handleResetPassword();

private:
    QCoro::Task<> doRequest();
    QCoro::Task<> doReset();
    void refresh();
    void setError(const QString& message);

    std::function<void()> _onBack;
    SignInServices _services;
    AuthLayout* _layout = nullptr;
    QWidget* _requestStep = nullptr;
    QWidget* _codeStep = nullptr;
    AuthNotice* _success = nullptr;
    AuthNotice* _requestError = nullptr;
    AuthNotice* _codeError = nullptr;
    ElegantTextField* _email = nullptr;
    ElegantTextField* _code = nullptr;
    ElegantTextField* _newPassword = nullptr;
    ElegantTextField* _confirm = nullptr;
    CleanButton* _send = nullptr;
    CleanButton* _reset = nullptr;
    QWidget* _back = nullptr;
    bool _loading = false;
    bool _codeSent = false;
    bool _done = false;
};
