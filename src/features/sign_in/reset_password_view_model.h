#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "features/sign_in/sign_in_errors.h"
#include "features/sign_in/sign_in_services.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

// What the password reset by link shows.
struct ResetPasswordScreenState {
    QString newPassword;
    QString confirmation;
    // The new password is being saved: the button waits.
    LoadOnly submission;
    QString errorMessage; // empty: none
    bool done = false;
};

// Password reset by a link: the e-mail and token come from the link (empty
// when missing; the server then answers), the user types the new password
// twice. The checks run only when "Reset Password" is pressed. Emits
// changed() after every change of state().
class ResetPasswordViewModel : public StateViewModel<ResetPasswordScreenState> {
    Q_OBJECT
public:
    static constexpr int minPasswordLength = sign_in_errors::minNewPasswordLength;

    ResetPasswordViewModel(QString email, QString token, SignInServices services, QObject* parent = nullptr);

    QString email() const { return _email; }
    // "Email: " followed by the link's address.
    QString emailLine() const;
    QString successMessage() const;

    void setNewPassword(const QString& password);
    void setConfirmation(const QString& confirmation);
    void resetPassword();

private:
    QCoro::Task<> doReset();
    void setLoading(bool loading);
    void setError(const QString& message);

    QString _email;
    QString _token;
    SignInServices _services;
};
