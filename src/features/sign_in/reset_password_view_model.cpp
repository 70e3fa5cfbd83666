#include "features/sign_in/reset_password_view_model.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "features/sign_in/sign_in_errors.h"

#include <QPointer>

ResetPasswordViewModel::ResetPasswordViewModel(
    QString email, QString token, SignInServices services, QObject* parent)
    : StateViewModel(parent)
    , _email(std::move(email))
    , _token(std::move(token))
    , _services(std::move(services))
{ }

QString ResetPasswordViewModel::emailLine() const
{
    return QStringLiteral("Email: ") + _email;
}

QString ResetPasswordViewModel::successMessage() const
{
    return _state.done ? sign_in_errors::passwordResetDone : QString();
}

void ResetPasswordViewModel::setNewPassword(const QString& password)
{
    update(&ResetPasswordScreenState::newPassword, password);
}

void ResetPasswordViewModel::setConfirmation(const QString& confirmation)
{
    update(&ResetPasswordScreenState::confirmation, confirmation);
}

void ResetPasswordViewModel::setLoading(bool loading)
{
    update(&ResetPasswordScreenState::loading, loading);
}

void ResetPasswordViewModel::setError(const QString& message)
{
    update(&ResetPasswordScreenState::errorMessage, message);
}

void ResetPasswordViewModel::resetPassword()
{
    if (!_state.loading)
        runDetached(doReset());
}

QCoro::Task<> ResetPasswordViewModel::doReset()
{
    const QString password = _state.newPassword;
    if (password.isEmpty()) {
        setError(QStringLiteral("Please enter a new password"));
        co_return;
    }
    if (password.size() < minPasswordLength) {
        setError(QStringLiteral("Password must be at least 8 characters"));
        co_return;
    }
    if (_state.confirmation != password) {
        setError(QStringLiteral("Passwords do not match"));
        co_return;
    }
    QPointer<ResetPasswordViewModel> self(this);
    setLoading(true);
    setError({});
    AuthService& auth = _services.authService();
    try {
        QCoro::Task<AuthOutcome> reset = auth.resetPassword(_email, password, _token);
        const AuthOutcome outcome = co_await std::move(reset);
        if (!self)
            co_return;
        if (outcome.success) {
            _state.done = true;
            _state.errorMessage.clear();
            Q_EMIT changed();
        } else {
            setError(sign_in_errors::resetText(
                outcome, QStringLiteral("That reset link did not work. Please request a new one.")));
        }
    } catch (...) {
        if (self)
            self->setError(sign_in_errors::onOurSide);
    }
    if (self)
        self->setLoading(false);
}
