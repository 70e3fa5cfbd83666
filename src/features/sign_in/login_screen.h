#pragma once

#include "features/sign_in/sign_in_services.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class AuthLayout;
class AuthNotice;
class CleanButton;
class ElegantTextField;
class ForgotPasswordScreen;
class QStackedLayout;
class SocialSignInTile;
class TextActionButton;

// The page at "/login": e-mail and password, or an X or Microsoft account
// through the web sign-in window; the Apple tile has no action. After a
// sign-in the page loads the session context, sets postAuthInProgress, marks
// the user signed in and opens the first page itself, then clears the flag.
// A temporary outside account continues on "/collect-email". The password
// reset view replaces the form in place ("Forgot password?").
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int minPasswordLength = 6;

    explicit LoginScreen(SignInServices services = {}, QWidget* parent = nullptr);
    ~LoginScreen() override;

    ElegantTextField* emailField() const { return _email; }
    ElegantTextField* passwordField() const { return _password; }
    CleanButton* signInButton() const { return _signIn; }
    TextActionButton* forgotPasswordButton() const { return _forgot; }
    SocialSignInTile* xTile() const { return _xTile; }
    SocialSignInTile* appleTile() const { return _appleTile; }
    SocialSignInTile* microsoftTile() const { return _microsoftTile; }
    AuthLayout* layoutFrame() const { return _layout; }
    ForgotPasswordScreen* resetView() const;

    bool isLoading() const { return _loading; }
    QString errorMessage() const;
    bool isResetViewShown() const;
    // Whether "Sign in with Email" may be pressed now.
    bool canSubmit() const;

    // What the controls run.
    void handleEmailSignIn();
    void handleMicrosoftSignIn();
    void handleXSignIn();
    void navigateToForgotPassword();
    void backToLogin();
    void openPrivacyPolicy();

private:
    QCoro::Task<> doEmailSignIn();
    QCoro::Task<> doProviderSignIn(QString provider);
    QCoro::Task<> doXSignIn();
    QCoro::Task<> promptXAccountSwitch();
    // Session context, postAuthInProgress, signed in, routing: the common end
    // of every way in. Throws what routing throws.
    QCoro::Task<> finishSignIn(bool logFetch);
    QWidget* buildForm();
    QWidget* buildFooter();
    void setLoading(bool loading);
    void setError(const QString& message);
    void refreshControls();
    bool tempUserPending() const;
    void openCollectEmail();

    SignInServices _services;
    QStackedLayout* _stack = nullptr;
    AuthLayout* _layout = nullptr;
    QPointer<ForgotPasswordScreen> _resetView;
    ElegantTextField* _email = nullptr;
    ElegantTextField* _password = nullptr;
    TextActionButton* _forgot = nullptr;
    AuthNotice* _error = nullptr;
    CleanButton* _signIn = nullptr;
    SocialSignInTile* _xTile = nullptr;
    SocialSignInTile* _appleTile = nullptr;
    SocialSignInTile* _microsoftTile = nullptr;
    bool _loading = false;
    bool _xPromptOpen = false;
};
