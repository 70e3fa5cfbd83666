#include "features/sign_in/collect_email_view_model.h"

#include "account_state/auth_state.h"
#include "auth/auth_service.h"
#include "auth/post_auth_navigation.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "features/sign_in/sign_in_errors.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

const QString workspaceUnavailable = QStringLiteral(
    "You're signed in, but I couldn't load your workspace just yet. Check your connection and tap Continue.");

} // namespace

CollectEmailViewModel::CollectEmailViewModel(
    QString stateKey, SignInServices services, NavigationContext navigation, QObject* parent)
    : StateViewModel(parent)
    , _stateKey(std::move(stateKey))
    , _services(std::move(services))
    , _navigation(std::move(navigation))
{ }

std::optional<QString> CollectEmailViewModel::validateEmail(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[\w\-\.]+@([\w-]+\.)+[\w-]{2,4}$)"));
    if (text.trimmed().isEmpty())
        return QStringLiteral("Please enter your email address");
    if (!pattern.match(text.trimmed()).hasMatch())
        return QStringLiteral("Please enter a valid email address");
    return std::nullopt;
}

QString CollectEmailViewModel::title() const
{
    return _state.codeSent ? QStringLiteral("Verify Your Email") : QStringLiteral("Complete Your Sign-In");
}

QString CollectEmailViewModel::subtitle() const
{
    return _state.codeSent
        ? QStringLiteral("Enter the verification code sent to ") + _state.email.trimmed()
        : QStringLiteral("Please provide your email address to complete the sign-in process.");
}

QString CollectEmailViewModel::mainButtonLabel() const
{
    return _state.continueNeeded ? QStringLiteral("Continue") : QStringLiteral("Verify Code");
}

void CollectEmailViewModel::setEmail(const QString& email)
{
    update(&CollectEmailPageState::email, email);
}

void CollectEmailViewModel::setCode(const QString& code)
{
    // The field takes six characters; so does the state.
    const QString kept = code.left(codeLength);
    if (_state.code == kept)
        return;
    _state.code = kept;
    Q_EMIT changed();
}

void CollectEmailViewModel::setLoading(bool loading)
{
    if (sign_in_errors::setRunning(_state.submission, loading))
        Q_EMIT changed();
}

void CollectEmailViewModel::setError(const QString& message)
{
    update(&CollectEmailPageState::errorMessage, message);
}

void CollectEmailViewModel::sendCode()
{
    if (!_state.submission.isLoading())
        runDetached(doSendCode());
}

void CollectEmailViewModel::submitCode()
{
    if (_state.continueNeeded)
        completeSignIn();
    else
        verifyCode();
}

void CollectEmailViewModel::verifyCode()
{
    if (!_state.submission.isLoading())
        runDetached(doVerifyCode());
}

void CollectEmailViewModel::completeSignIn()
{
    if (!_state.submission.isLoading())
        runDetached(doCompleteSignIn());
}

void CollectEmailViewModel::changeEmail()
{
    if (_state.submission.isLoading())
        return;
    _state.codeSent = false;
    _state.continueNeeded = false;
    _state.code.clear();
    _state.errorMessage.clear();
    Q_EMIT changed();
}

void CollectEmailViewModel::backToLogin()
{
    if (!_state.submission.isLoading())
        _navigation.navigate(QStringLiteral("/login"));
}

QCoro::Task<> CollectEmailViewModel::doSendCode()
{
    _state.emailFieldError = validateEmail(_state.email);
    Q_EMIT changed();
    if (_state.emailFieldError)
        co_return;
    QPointer<CollectEmailViewModel> self(this);
    const QString email = _state.email.trimmed();
    const QString stateKey = _stateKey;
    setLoading(true);
    setError({});
    AuthService& auth = _services.authService();
    try {
        QCoro::Task<AuthOutcome> request = auth.initiateEmailVerification(email, stateKey);
        const AuthOutcome outcome = co_await std::move(request);
        if (!self)
            co_return;
        if (outcome.success) {
            // A new request replaces the key of an earlier one.
            _state.verificationKey.reset();
            if (outcome.data && outcome.data->is_object() && outcome.data->contains("verificationKey")
                && (*outcome.data)["verificationKey"].is_string())
                _state.verificationKey
                    = json::toQString((*outcome.data)["verificationKey"].get<std::string>());
            _state.codeSent = true;
            _state.errorMessage.clear();
            Q_EMIT changed();
        } else {
            setError(sign_in_errors::codeRequestText(outcome, false));
        }
    } catch (...) {
        debugPrint(QStringLiteral("Error sending OTP: ") + describeException(std::current_exception()));
        if (self)
            self->setError(sign_in_errors::onOurSide);
    }
    if (self)
        self->setLoading(false);
}

QCoro::Task<> CollectEmailViewModel::doVerifyCode()
{
    const QString code = _state.code.trimmed();
    if (code.isEmpty()) {
        setError(QStringLiteral("Please enter the verification code"));
        co_return;
    }
    if (!_state.verificationKey) {
        setError(QStringLiteral("Verification session expired. Please try again."));
        co_return;
    }
    QPointer<CollectEmailViewModel> self(this);
    const QString stateKey = _stateKey;
    const QString verificationKey = *_state.verificationKey;
    setLoading(true);
    setError({});
    AuthService& auth = _services.authService();
    bool accepted = false;
    try {
        QCoro::Task<bool> verify = auth.verifyOTPAndCreateAccount(code, stateKey, verificationKey);
        accepted = co_await std::move(verify);
        if (self && !accepted)
            self->setError(QStringLiteral("Invalid verification code. Please try again."));
    } catch (...) {
        debugPrint(QStringLiteral("Error verifying OTP: ") + describeException(std::current_exception()));
        if (self)
            self->setError(QStringLiteral("Verification failed. Please try again."));
    }
    if (accepted && self) {
        // The completion sets loading itself.
        self->_state.submission.set({});
        co_await self->doCompleteSignIn();
    }
    if (self)
        self->setLoading(false);
}

QCoro::Task<> CollectEmailViewModel::doCompleteSignIn()
{
    QPointer<CollectEmailViewModel> self(this);
    setLoading(true);
    setError({});
    AuthService& auth = _services.authService();
    const NavigationContext navigation = _navigation;
    bool failed = false;
    try {
        std::optional<SessionContext> session = co_await auth.fetchSessionContextWithRetry();
        authState().postAuthInProgress = true;
        authState().setAuthenticated(true);
        if (!session || !self) {
            authState().postAuthInProgress = false;
            debugPrint(QStringLiteral("[CollectEmailPage] Session context unavailable, holding for retry"));
            if (self) {
                self->_state.continueNeeded = true;
                self->_state.errorMessage = workspaceUnavailable;
                self->_state.submission.set({});
                Q_EMIT self->changed();
            }
            co_return;
        }
        PostAuthNavigation::handlePostAuth(navigation, *session);
        authState().postAuthInProgress = false;
    } catch (...) {
        debugPrint(
            QStringLiteral("Error fetching session context: ") + describeException(std::current_exception()));
        failed = true;
    }
    if (failed) {
        authState().postAuthInProgress = false;
        authState().setAuthenticated(true);
        if (self) {
            self->_state.continueNeeded = true;
            self->_state.errorMessage = workspaceUnavailable;
        }
    }
    if (self) {
        self->_state.submission.set({});
        Q_EMIT self->changed();
    }
}
