#pragma once

#include "features/sign_in/sign_in_services.h"

#include <QWidget>

#include <functional>

class AuthNotice;
class CleanButton;
class ElegantTextField;
class KitLabel;
class ResetPasswordViewModel;
class RevealingNotice;

// Password reset by a link ("/reset-password?email=...&token=..."): the new
// password twice, then a success notice. Escape (the desktop's back) runs
// the back callback, as does "Back to Login"; the page cannot be popped.
// Without a back callback both go to "/login".
class ResetPasswordScreen : public QWidget {
    Q_OBJECT
public:
    ResetPasswordScreen(QString email, QString token, std::function<void()> onBack,
        SignInServices services = {}, QWidget* parent = nullptr);

    ResetPasswordViewModel* viewModel() const { return _model; }

    QString errorMessage() const;
    QString emailLine() const;
    ElegantTextField* newPasswordField() const { return _newPassword; }
    ElegantTextField* confirmField() const { return _confirm; }
    CleanButton* resetButton() const { return _reset; }

    void goBack();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();

    std::function<void()> _onBack;
    SignInServices _services;
    ResetPasswordViewModel* _model = nullptr;
    QWidget* _form = nullptr;
    KitLabel* _emailLabel = nullptr;
    ElegantTextField* _newPassword = nullptr;
    ElegantTextField* _confirm = nullptr;
    RevealingNotice* _error = nullptr;
    AuthNotice* _success = nullptr;
    CleanButton* _reset = nullptr;
};
