#pragma once

#include "features/sign_in/sign_in_services.h"

#include <QWidget>

#include <functional>

class AuthLayout;
class AuthNotice;
class CleanButton;
class ElegantTextField;
class ForgotPasswordViewModel;
class RevealingNotice;

// Password reset by an e-mailed code, shown by the sign-in page in place of
// its card: the request step, the code step and the done notice of its view
// model. "Back to Login" runs the back callback at any time.
class ForgotPasswordScreen : public QWidget {
    Q_OBJECT
public:
    ForgotPasswordScreen(
        std::function<void()> onBack, SignInServices services = {}, QWidget* parent = nullptr);

    ForgotPasswordViewModel* viewModel() const { return _model; }

    // The error notice of the step in view; the green notice.
    QString errorMessage() const;
    QString successMessage() const;

    ElegantTextField* emailField() const { return _email; }
    ElegantTextField* codeField() const { return _code; }
    ElegantTextField* newPasswordField() const { return _newPassword; }
    ElegantTextField* confirmField() const { return _confirm; }
    CleanButton* sendButton() const { return _send; }
    CleanButton* resetButton() const { return _reset; }
    QWidget* backLink() const { return _back; }

private:
    void render();

    std::function<void()> _onBack;
    ForgotPasswordViewModel* _model = nullptr;
    AuthLayout* _layout = nullptr;
    QWidget* _requestStep = nullptr;
    QWidget* _codeStep = nullptr;
    AuthNotice* _success = nullptr;
    RevealingNotice* _requestError = nullptr;
    RevealingNotice* _codeError = nullptr;
    ElegantTextField* _email = nullptr;
    ElegantTextField* _code = nullptr;
    ElegantTextField* _newPassword = nullptr;
    ElegantTextField* _confirm = nullptr;
    CleanButton* _send = nullptr;
    CleanButton* _reset = nullptr;
    QWidget* _back = nullptr;
};
