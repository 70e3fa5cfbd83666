#pragma once

#include "auth/navigation_context.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "features/sign_in/sign_in_services.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// What the e-mail collection page shows.
struct CollectEmailPageState {
    QString email;
    QString code;
    // A code is being sent or checked: the fields and buttons wait.
    LoadOnly submission;
    QString errorMessage; // empty: none
    // The e-mail field's own text from the last check; set only when the
    // code is asked for, never while typing.
    std::optional<QString> emailFieldError;
    bool codeSent = false;
    // From the answer to the code request; sent back with the code.
    std::optional<QString> verificationKey;
    // Verified and signed in, but the session context could not be loaded:
    // the main button reads "Continue" and retries only that.
    bool continueNeeded = false;
};

// Completes an outside-account sign-in that the server knows only as a
// temporary user: e-mail step (an address, "Send Verification Code") → code
// step (the six-digit code, "Verify Code") → the session context and the
// post-sign-in routing through the navigation context. Emits changed()
// after every change of state().
class CollectEmailViewModel : public StateViewModel<CollectEmailPageState> {
    Q_OBJECT
public:
    static constexpr int codeLength = 6;

    CollectEmailViewModel(
        QString stateKey, SignInServices services, NavigationContext navigation, QObject* parent = nullptr);

    // The e-mail field's rule: the text to show, or none when valid.
    static std::optional<QString> validateEmail(const QString& text);

    QString title() const;
    QString subtitle() const;
    // "Verify Code", or "Continue" when only the completion is left.
    QString mainButtonLabel() const;

    void setEmail(const QString& email);
    void setCode(const QString& code);

    // "Send Verification Code" (and Enter in the e-mail field).
    void sendCode();
    // The code step's main button and Enter in the code field: verifies the
    // code, or retries the completion when that is all that is left.
    void submitCode();
    void verifyCode();
    void completeSignIn();
    // "Change Email or Resend Code": back to the e-mail step, which keeps
    // the address.
    void changeEmail();
    // "Back to Login".
    void backToLogin();

private:
    QCoro::Task<> doSendCode();
    QCoro::Task<> doVerifyCode();
    QCoro::Task<> doCompleteSignIn();
    void setLoading(bool loading);
    void setError(const QString& message);

    QString _stateKey;
    SignInServices _services;
    NavigationContext _navigation;
};
