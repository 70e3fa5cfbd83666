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
    if (sign_in_errors::setRunning(_state.submission, loading))
        Q_EMIT changed();
}

void ResetPasswordViewModel::setError(const QString& message)
{
    update(&ResetPasswordScreenState::errorMessage, message);
}

void ResetPasswordViewModel::resetPassword()
{
    if (!_state.submission.isLoading())
        runDetached(doReset());
}

QCoro::Task<> ResetPasswordViewModel::doReset()
{
    const QString password = _state.newPassword;
    if (const std::optional<QString> problem
        = sign_in_errors::newPasswordText(password, _state.confirmation)) {
        setError(*problem);
        co_return;
    }
    QPointer<ResetPasswordViewModel> self(this);
    setLoading(true);
    setError({});
    const std::optional<QString> failure = co_await sign_in_errors::resetPassword(_services.authService(),
        _email, password, _token, QStringLiteral("That reset link did not work. Please request a new one."));
    if (!self)
        co_return;
    sign_in_errors::showResetOutcome(_state, failure);
    Q_EMIT changed();
}
