#pragma once

#include "features/sign_in/sign_in_services.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class AuthNotice;
class CleanButton;
class ElegantTextField;

// Password reset by a link ("/reset-password?email=...&token=..."): the new
// password twice, then a success notice. Escape (the desktop's back) runs
// the back callback, as does "Back to Login"; the page cannot be popped.
// Without a back callback both go to "/login".
class ResetPasswordScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int minPasswordLength = 8;

    ResetPasswordScreen(QString email, QString token, std::function<void()> onBack,
        SignInServices services = {}, QWidget* parent = nullptr);

    bool isLoading() const { return _loading; }
    bool isDone() const { return _done; }
    QString errorMessage() const;
    QString emailLine() const;
    ElegantTextField* newPasswordField() const { return _newPassword; }
    ElegantTextField* confirmField() const { return _confirm; }
    CleanButton* resetButton() const { return _reset; }

    void handleResetPassword();
    void goBack();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCoro::Task<> doReset();
    void setLoading(bool loading);

    QString _emailInput;
    QString _token;
    std::function<void()> _onBack;
    SignInServices _services;
    QWidget* _form = nullptr;
    class KitLabel* _emailLabel = nullptr;
    ElegantTextField* _newPassword = nullptr;
    ElegantTextField* _confirm = nullptr;
    AuthNotice* _error = nullptr;
    AuthNotice* _success = nullptr;
    CleanButton* _reset = nullptr;
    bool _loading = false;
    bool _done = false;
};
