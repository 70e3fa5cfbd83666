#include "features/sign_in/account_deletion_view_model.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "features/sign_in/sign_in_errors.h"

#include <QPointer>

const QString AccountDeletionViewModel::signOutReason = QStringLiteral("account_deletion");

AccountDeletionViewModel::AccountDeletionViewModel(SignInServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    // The code step names the signed-in user's address.
    connect(
        &_services.authService(), &AuthService::currentUserChanged, this, &AccountDeletionViewModel::changed);
}

QString AccountDeletionViewModel::codeSentText() const
{
    const std::optional<User>& user = _services.authService().currentUser();
    const QString email = user && !user->email.isEmpty() ? user->email : QStringLiteral("your email");
    return QStringLiteral("We sent a 6-digit code to ") + email
        + QStringLiteral(". Enter it below to confirm deletion.");
}

void AccountDeletionViewModel::setCode(const QString& code)
{
    const QString kept = code.left(codeLength);
    if (_state.code == kept)
        return;
    _state.code = kept;
    Q_EMIT changed();
}

void AccountDeletionViewModel::setLoading(bool loading)
{
    if (sign_in_errors::setRunning(_state.submission, loading))
        Q_EMIT changed();
}

void AccountDeletionViewModel::setError(const QString& message)
{
    update(&AccountDeletionPageState::errorMessage, message);
}

void AccountDeletionViewModel::requestDeletion()
{
    if (!_state.submission.isLoading())
        runDetached(doRequest());
}

void AccountDeletionViewModel::confirmDeletion()
{
    if (!_state.submission.isLoading())
        runDetached(doConfirm());
}

void AccountDeletionViewModel::goBack()
{
    if (_state.submission.isLoading())
        return;
    _state.codeSent = false;
    _state.code.clear();
    _state.errorMessage.clear();
    Q_EMIT changed();
}

QCoro::Task<> AccountDeletionViewModel::doRequest()
{
    QPointer<AccountDeletionViewModel> self(this);
    setLoading(true);
    setError({});
    AuthService& auth = _services.authService();
    try {
        co_await auth.requestAccountDeletion();
        if (self) {
            self->_state.codeSent = true;
            Q_EMIT self->changed();
        }
    } catch (...) {
        if (self)
            self->setError(QStringLiteral("Failed to send verification code. Please try again."));
    }
    if (self)
        self->setLoading(false);
}

QCoro::Task<> AccountDeletionViewModel::doConfirm()
{
    const QString code = _state.code.trimmed();
    if (code.isEmpty()) {
        setError(QStringLiteral("Please enter the verification code"));
        co_return;
    }
    QPointer<AccountDeletionViewModel> self(this);
    setLoading(true);
    setError({});
    AuthService& auth = _services.authService();
    try {
        co_await auth.revokeAppleToken();
    } catch (...) {
        // A failed revocation is not reported.
    }
    // Leaving the page before the code went out abandons the deletion.
    if (!self)
        co_return;
    bool confirmed = false;
    try {
        QCoro::Task<> confirm = auth.confirmAccountDeletion(code);
        co_await std::move(confirm);
        confirmed = true;
    } catch (...) {
        if (self)
            self->setError(QStringLiteral("Deletion failed. Please check the code and try again."));
    }
    // The account is gone on the server: the session ends even when the
    // page already has.
    if (confirmed) {
        QCoro::Task<> signOut = auth.signOut(signOutReason);
        co_await std::move(signOut);
    }
    if (self)
        self->setLoading(false);
}
