#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "features/sign_in/sign_in_errors.h"
#include "features/sign_in/sign_in_services.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

// What the password reset by code shows. Its fields start empty, apart from
// those of the sign-in form.
struct ForgotPasswordScreenState {
    QString email;
    QString code;
    QString newPassword;
    QString confirmation;
    // A code is being sent or the password reset: the buttons wait.
    LoadOnly submission;
    QString errorMessage; // empty: none
    bool codeSent = false;
    bool done = false;
};

// Password reset by an e-mailed code: request step (e-mail, "Send OTP") →
// code step (code, new password twice, "Reset Password") → done. It never
// signs the user in. Emits changed() after every change of state().
class ForgotPasswordViewModel : public StateViewModel<ForgotPasswordScreenState> {
    Q_OBJECT
public:
    enum class Step { request, code, done };
    static constexpr int minCodeLength = 4;
    static constexpr int minPasswordLength = sign_in_errors::minNewPasswordLength;

    explicit ForgotPasswordViewModel(SignInServices services, QObject* parent = nullptr);

    Step step() const;
    // The green notice: "OTP sent!..." on the code step, the success text
    // when done, else empty.
    QString successMessage() const;
    bool canRequestCode() const;
    bool canReset() const;

    void setEmail(const QString& email);
    void setCode(const QString& code);
    void setNewPassword(const QString& password);
    void setConfirmation(const QString& confirmation);

    // "Send OTP".
    void requestCode();
    // "Reset Password": checks the fields again, then sends the reset.
    void resetPassword();

private:
    QCoro::Task<> doRequest();
    QCoro::Task<> doReset();
    void setLoading(bool loading);
    void setError(const QString& message);

    SignInServices _services;
};
