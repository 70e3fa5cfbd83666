#include "features/sign_in/login_view_model.h"

#include "account_state/auth_state.h"
#include "auth/auth_exceptions.h"
#include "auth/auth_service.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "features/sign_in/sign_in_errors.h"
#include "features/sign_in/sign_in_routing.h"
#include "net/request_canceller.h"
#include "platform/fallback_secure_store.h"

#include <QPointer>
#include <QUrl>

const QString LoginViewModel::xProvider = QStringLiteral("twitter");
const QString LoginViewModel::microsoftProvider = QStringLiteral("microsoft-signin");

LoginViewModel::LoginViewModel(
    SignInServices services, NavigationContext navigation, FeaturePresenter presenter, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _navigation(std::move(navigation))
    , _presenter(std::move(presenter))
{
    connect(&KeyringWait::instance(), &KeyringWait::waitingChanged, this,
        [this](bool waiting) { update(&LoginScreenState::waitingForKeyring, waiting); });
}

bool LoginViewModel::canSubmit() const
{
    return !_state.email.trimmed().isEmpty() && _state.email.contains(QLatin1Char('@'))
        && _state.password.size() >= minPasswordLength && !_state.submission.isLoading();
}

void LoginViewModel::setEmail(const QString& email)
{
    update(&LoginScreenState::email, email);
}

void LoginViewModel::setPassword(const QString& password)
{
    update(&LoginScreenState::password, password);
}

void LoginViewModel::setLoading(bool loading)
{
    if (sign_in_errors::setRunning(_state.submission, loading))
        Q_EMIT changed();
}

void LoginViewModel::setError(const QString& message)
{
    update(&LoginScreenState::errorMessage, message);
}

void LoginViewModel::signInWithEmail()
{
    if (_state.submission.isLoading())
        return;
    beginAttempt();
    runDetached(doEmailSignIn());
}

bool LoginViewModel::submit()
{
    if (!canSubmit())
        return false;
    signInWithEmail();
    return true;
}

void LoginViewModel::signInWithMicrosoft()
{
    if (_state.submission.isLoading())
        return;
    beginAttempt();
    runDetached(doProviderSignIn(microsoftProvider));
}

void LoginViewModel::signInWithX()
{
    if (_state.submission.isLoading())
        return;
    runDetached(doXSignIn(beginAttempt()));
}

void LoginViewModel::showResetView()
{
    if (_state.resetViewShown)
        return;
    _state.resetViewShown = true;
    Q_EMIT changed();
}

void LoginViewModel::backToLogin()
{
    _state.resetViewShown = false;
    _state.errorMessage.clear();
    Q_EMIT changed();
}

void LoginViewModel::openPrivacyPolicy()
{
    bool opened = false;
    try {
        opened = _services.open(SignInServices::privacyPolicyUrl());
    } catch (...) {
        opened = false;
    }
    if (!opened)
        _presenter.error(QStringLiteral("Could not open link"));
}

void LoginViewModel::openCollectEmail()
{
    const QString state = _services.authService().pendingSignInState().value_or(QString());
    _navigation.navigate(QStringLiteral("/collect-email?state=")
        + QString::fromLatin1(QUrl::toPercentEncoding(state)) + QStringLiteral("&isTemporary=true"));
}

QCoro::Task<> LoginViewModel::finishSignIn(bool logFetch)
{
    QPointer<LoginViewModel> self(this);
    AuthService& auth = _services.authService();
    const NavigationContext navigation = _navigation;
    if (logFetch)
        debugPrint(QStringLiteral("[LoginScreen] Fetching session context"));
    std::function<bool()> stillWanted = [self] { return !self.isNull(); };
    QCoro::Task<std::optional<SessionContext>> fetch
        = sign_in_routing::fetchSessionContextWithRetry(auth, _services.sessionRetryPause, stillWanted);
    std::optional<SessionContext> session = co_await std::move(fetch);
    if (!self)
        co_return;
    authState().postAuthInProgress = true;
    authState().setAuthenticated(true);
    QCoro::Task<> route = sign_in_routing::routeAfterSignIn(navigation, std::move(session), auth);
    co_await std::move(route);
    authState().postAuthInProgress = false;
}

QCoro::Task<> LoginViewModel::doEmailSignIn()
{
    const QString email = _state.email.trimmed();
    // Sent as typed: spaces belong to a password.
    const QString password = _state.password;
    if (email.isEmpty()) {
        setError(QStringLiteral("Please enter your email address"));
        co_return;
    }
    if (password.isEmpty()) {
        setError(QStringLiteral("Please enter your password"));
        co_return;
    }
    QPointer<LoginViewModel> self(this);
    auto canceller = std::make_shared<RequestCanceller>();
    _emailCanceller = canceller;
    setLoading(true);
    setError({});
    AuthService& auth = _services.authService();
    try {
        QCoro::Task<User> signIn = auth.signInWithEmail(email, password, canceller);
        co_await std::move(signIn);
        if (!self)
            co_return;
        if (_emailCanceller == canceller)
            _emailCanceller.reset();
        co_await finishSignIn(true);
    } catch (...) {
        authState().postAuthInProgress = false;
        const std::optional<QString> text = sign_in_errors::emailSignInText(std::current_exception());
        if (self && text && !canceller->isCancelled())
            self->setError(*text);
    }
    if (!self)
        co_return;
    if (_emailCanceller == canceller)
        _emailCanceller.reset();
    // A cancelled attempt already cleared loading; a newer one may be running.
    if (!canceller->isCancelled())
        setLoading(false);
}

void LoginViewModel::cancelSignIn()
{
    std::shared_ptr<RequestCanceller> canceller = std::exchange(_emailCanceller, nullptr);
    if (!canceller)
        return;
    debugPrint(QStringLiteral("[LoginScreen] Sign-in cancelled by the user"));
    canceller->cancel();
    setLoading(false);
}

QCoro::Task<> LoginViewModel::doProviderSignIn(QString provider)
{
    QPointer<LoginViewModel> self(this);
    const bool isX = provider == xProvider;
    bool cancelledByUser = false;
    setLoading(true);
    setError({});
    AuthService& auth = _services.authService();
    try {
        QCoro::Task<bool> signIn = auth.signInWithProvider(provider);
        const bool signedIn = co_await std::move(signIn);
        if (!self)
            co_return;
        if (!signedIn) {
            setError(isX
                    ? QStringLiteral("X did not finish signing you in. Tap Authenticate once and wait. Extra "
                                     "taps restart the attempt and lose the first one.")
                    : QStringLiteral("Microsoft sign-in failed."));
            setLoading(false);
            co_return;
        }
        if (auth.pendingSignInState()) {
            if (isX)
                debugPrint(
                    QStringLiteral("[LoginScreen] Temporary user detected, navigating to collect-email"));
            openCollectEmail();
            setLoading(false);
            co_return;
        }
        if (isX)
            debugPrint(QStringLiteral("[LoginScreen] OAuth successful, fetching session context"));
        co_await finishSignIn(false);
    } catch (const AccountNotProvisionedException&) {
        authState().postAuthInProgress = false;
        if (self)
            runDetached(self->_presenter.tell(QStringLiteral("Account Not Found"),
                QStringLiteral(
                    "Your account has not been provisioned yet.\n\nPlease contact your organization "
                    "administrator to obtain access.")));
    } catch (const UserCanceledSignInException&) {
        if (isX) {
            cancelledByUser = true;
        } else {
            authState().postAuthInProgress = false;
            if (self)
                self->setError(QStringLiteral("Microsoft sign-in failed. Please try again."));
        }
    } catch (...) {
        authState().postAuthInProgress = false;
        if (self)
            self->setError(isX ? QStringLiteral("X sign-in failed. Please try again.")
                               : QStringLiteral("Microsoft sign-in failed. Please try again."));
    }
    if (cancelledByUser && self) {
        self->setLoading(false);
        co_await self->promptXAccountSwitch();
    }
    if (self)
        self->setLoading(false);
}

QCoro::Task<> LoginViewModel::doXSignIn(LoadState::Ticket attempt)
{
    QPointer<LoginViewModel> self(this);
    QCoro::Task<bool> guard = _services.guardProvider(xProvider);
    const bool proceed = co_await std::move(guard);
    // Another sign-in started while the guard was asking: this answer is stale.
    if (!proceed || !self || !self->_state.submission.isCurrent(attempt)
        || self->_state.submission.isLoading())
        co_return;
    QCoro::Task<> signIn = self->doProviderSignIn(xProvider);
    co_await std::move(signIn);
}

QCoro::Task<> LoginViewModel::promptXAccountSwitch()
{
    if (_state.xPromptOpen)
        co_return;
    QPointer<LoginViewModel> self(this);
    _state.xPromptOpen = true;
    Q_EMIT changed();
    std::optional<bool> confirmed;
    try {
        FeaturePresenter::Confirm request;
        request.title = QStringLiteral("Sign-in stopped");
        request.body = QStringLiteral("If X showed the wrong account, switch accounts and try again.");
        request.confirmLabel = QStringLiteral("Switch account");
        request.cancelLabel = QStringLiteral("Not now");
        QCoro::Task<std::optional<bool>> dialog = _presenter.ask(std::move(request));
        confirmed = co_await std::move(dialog);
    } catch (...) {
        if (self) {
            self->_state.xPromptOpen = false;
            Q_EMIT self->changed();
        }
        co_return;
    }
    if (!self)
        co_return;
    _state.xPromptOpen = false;
    Q_EMIT changed();
    if (!confirmed.value_or(false)) {
        setError(QStringLiteral("X sign-in failed."));
        co_return;
    }
    co_await _services.clearWebData();
    if (!self)
        co_return;
    _presenter.info(QStringLiteral("Switching X account"),
        QStringLiteral("Opening X sign-in so you can pick a different account."));
    co_await doXSignIn(beginAttempt());
}
