#pragma once

#include "features/sign_in/sign_in_services.h"

#include <QPointer>
#include <QWidget>

class AuthLayout;
class CleanButton;
class ElegantTextField;
class ForgotPasswordScreen;
class LinkedTextLabel;
class LoginViewModel;
class QStackedLayout;
class RevealingNotice;
class SocialSignInTile;
class TextActionButton;

// The page at "/login": the sign-in card with e-mail and password, the row
// of outside accounts (X, Apple without action, Microsoft) and the password
// reset view in place of the card. State and actions are the view model's;
// the page shows them, hands the typed text to it and shows its dialogs and
// toasts with the kit's overlays. The e-mail field has the focus at start;
// Enter in the e-mail field moves to an empty password, else Enter in
// either field presses "Sign in with Email" when it is enabled.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(SignInServices services = {}, QWidget* parent = nullptr);
    ~LoginScreen() override;

    LoginViewModel* viewModel() const { return _model; }

    ElegantTextField* emailField() const { return _email; }
    ElegantTextField* passwordField() const { return _password; }
    CleanButton* signInButton() const { return _signIn; }
    TextActionButton* forgotPasswordButton() const { return _forgot; }
    SocialSignInTile* xTile() const { return _xTile; }
    SocialSignInTile* appleTile() const { return _appleTile; }
    SocialSignInTile* microsoftTile() const { return _microsoftTile; }
    AuthLayout* layoutFrame() const { return _layout; }
    RevealingNotice* errorNotice() const { return _error; }
    // The AI disclosure with its privacy-policy link.
    LinkedTextLabel* disclosure() const { return _disclosure; }
    // The reset view while it is shown.
    ForgotPasswordScreen* resetView() const;
    // The message the error notice shows (empty: none).
    QString errorMessage() const;

private:
    QWidget* buildForm();
    QWidget* buildFooter();
    void openContact();
    // Brings the widgets in line with the view model's state.
    void render();

    SignInServices _services;
    LoginViewModel* _model = nullptr;
    QStackedLayout* _stack = nullptr;
    AuthLayout* _layout = nullptr;
    QPointer<ForgotPasswordScreen> _resetView;
    ElegantTextField* _email = nullptr;
    ElegantTextField* _password = nullptr;
    TextActionButton* _cancelSignIn = nullptr;
    QWidget* _keyringWait = nullptr;
    TextActionButton* _forgot = nullptr;
    RevealingNotice* _error = nullptr;
    LinkedTextLabel* _disclosure = nullptr;
    CleanButton* _signIn = nullptr;
    SocialSignInTile* _xTile = nullptr;
    SocialSignInTile* _appleTile = nullptr;
    SocialSignInTile* _microsoftTile = nullptr;
};
