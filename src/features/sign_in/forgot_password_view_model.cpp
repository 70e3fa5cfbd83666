#include "features/sign_in/forgot_password_view_model.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "features/sign_in/sign_in_errors.h"

#include <QPointer>

ForgotPasswordViewModel::ForgotPasswordViewModel(SignInServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

ForgotPasswordViewModel::Step ForgotPasswordViewModel::step() const
{
    if (_state.done)
        return Step::done;
    return _state.codeSent ? Step::code : Step::request;
}

QString ForgotPasswordViewModel::successMessage() const
{
    switch (step()) {
    case Step::code:
        return QStringLiteral("OTP sent! Please check your email inbox.");
    case Step::done:
        return sign_in_errors::passwordResetDone;
    case Step::request:
        break;
    }
    return {};
}

bool ForgotPasswordViewModel::canRequestCode() const
{
    return !_state.email.trimmed().isEmpty() && _state.email.contains(QLatin1Char('@'))
        && !_state.submission.isLoading();
}

bool ForgotPasswordViewModel::canReset() const
{
    return _state.code.trimmed().size() >= minCodeLength && _state.newPassword.size() >= minPasswordLength
        && _state.confirmation == _state.newPassword && !_state.submission.isLoading();
}

void ForgotPasswordViewModel::setEmail(const QString& email)
{
    update(&ForgotPasswordScreenState::email, email);
}

void ForgotPasswordViewModel::setCode(const QString& code)
{
    update(&ForgotPasswordScreenState::code, code);
}

void ForgotPasswordViewModel::setNewPassword(const QString& password)
{
    update(&ForgotPasswordScreenState::newPassword, password);
}

void ForgotPasswordViewModel::setConfirmation(const QString& confirmation)
{
    update(&ForgotPasswordScreenState::confirmation, confirmation);
}

void ForgotPasswordViewModel::setLoading(bool loading)
{
    if (sign_in_errors::setRunning(_state.submission, loading))
        Q_EMIT changed();
}

void ForgotPasswordViewModel::setError(const QString& message)
{
    update(&ForgotPasswordScreenState::errorMessage, message);
}

void ForgotPasswordViewModel::requestCode()
{
    if (!_state.submission.isLoading())
        runDetached(doRequest());
}

void ForgotPasswordViewModel::resetPassword()
{
    if (!_state.submission.isLoading())
        runDetached(doReset());
}

QCoro::Task<> ForgotPasswordViewModel::doRequest()
{
    const QString email = _state.email.trimmed();
    if (email.isEmpty()) {
        setError(QStringLiteral("Please enter your email address"));
        co_return;
    }
    QPointer<ForgotPasswordViewModel> self(this);
    setLoading(true);
    setError({});
    AuthService& auth = _services.authService();
    try {
        QCoro::Task<AuthOutcome> request = auth.requestPasswordReset(email);
        const AuthOutcome outcome = co_await std::move(request);
        if (!self)
            co_return;
        if (outcome.success) {
            _state.codeSent = true;
            _state.errorMessage.clear();
            Q_EMIT changed();
        } else {
            setError(sign_in_errors::codeRequestText(outcome, true));
        }
    } catch (...) {
        if (self)
            self->setError(sign_in_errors::onOurSide);
    }
    if (self)
        self->setLoading(false);
}

QCoro::Task<> ForgotPasswordViewModel::doReset()
{
    const QString code = _state.code.trimmed();
    const QString password = _state.newPassword;
    if (code.isEmpty()) {
        setError(QStringLiteral("Please enter the OTP"));
        co_return;
    }
    if (const std::optional<QString> problem
        = sign_in_errors::newPasswordText(password, _state.confirmation)) {
        setError(*problem);
        co_return;
    }
    QPointer<ForgotPasswordViewModel> self(this);
    setLoading(true);
    setError({});
    const std::optional<QString> failure
        = co_await sign_in_errors::resetPassword(_services.authService(), _state.email.trimmed(), password,
            code, QStringLiteral("That code did not work. Please request a new one."));
    if (!self)
        co_return;
    sign_in_errors::showResetOutcome(_state, failure);
    Q_EMIT changed();
}
