#pragma once

#include "auth/navigation_context.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "features/sign_in/sign_in_services.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

class RequestCanceller;

// What the sign-in page shows and what it is doing.
struct LoginScreenState {
    QString email;
    QString password;
    // The password reset view stands in place of the form.
    bool resetViewShown = false;
    // The sign-in: while it loads, every control that starts one is
    // disabled; its tickets tell the attempts apart.
    LoadOnly submission;
    // Shown in the notice above "Sign in with Email"; empty: none.
    QString errorMessage;
    // The "Sign-in stopped" prompt is on screen; a second one is not opened.
    bool xPromptOpen = false;
    // The system keyring has not answered for a while (its own password
    // prompt may be open): said under the button while a sign-in runs.
    bool waitingForKeyring = false;
};

// The sign-in page's state and actions: e-mail and password, or an X or
// Microsoft account through the web sign-in window. After a sign-in it loads
// the session context, sets postAuthInProgress, marks the user signed in,
// opens the first page through the navigation context and clears the flag
// again. A temporary outside account continues on "/collect-email".
// Dialogs and toasts go through the presenter. Emits changed() after every
// change of state().
class LoginViewModel : public StateViewModel<LoginScreenState> {
    Q_OBJECT
public:
    static constexpr int minPasswordLength = 6;
    static const QString xProvider; // "twitter"
    static const QString microsoftProvider; // "microsoft-signin"

    LoginViewModel(SignInServices services, NavigationContext navigation, FeaturePresenter presenter,
        QObject* parent = nullptr);

    // "Sign in with Email" may be pressed: an e-mail with "@", a password of
    // six characters or more, and nothing running.
    bool canSubmit() const;

    void setEmail(const QString& email);
    void setPassword(const QString& password);

    // "Sign in with Email": says which field is empty, else signs in.
    void signInWithEmail();
    // Enter in a field: signs in when the button could be pressed. Returns
    // whether it started.
    bool submit();
    // Stops an e-mail sign-in that is running (a server that does not
    // answer): its request is ended, loading clears and no error shows.
    void cancelSignIn();
    // An e-mail sign-in is running and can be stopped.
    bool canCancel() const { return _emailCanceller != nullptr; }
    void signInWithMicrosoft();
    void signInWithX();
    // "Forgot password?" (usable at any time) and the reset view's "Back to
    // Login", which also clears the error.
    void showResetView();
    void backToLogin();
    void openPrivacyPolicy();

private:
    QCoro::Task<> doEmailSignIn();
    QCoro::Task<> doProviderSignIn(QString provider);
    QCoro::Task<> doXSignIn(LoadState::Ticket attempt);
    QCoro::Task<> promptXAccountSwitch();
    // Session context, postAuthInProgress, signed in, routing: the common end
    // of every way in.
    QCoro::Task<> finishSignIn(bool logFetch);
    void setLoading(bool loading);
    void setError(const QString& message);
    void openCollectEmail();
    // Starts a new attempt (the submission's next ticket, loading not yet
    // shown); an older one that resumes afterwards drops its answer.
    LoadState::Ticket beginAttempt() { return _state.submission.begin(LoadRun::quiet); }

    SignInServices _services;
    NavigationContext _navigation;
    FeaturePresenter _presenter;
    std::shared_ptr<RequestCanceller> _emailCanceller;
};
