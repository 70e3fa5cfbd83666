#include "auth/auth_exceptions.h"

const QString AccountNotProvisionedException::defaultDescription
    = QStringLiteral("Your account has not been provisioned yet. Please contact your organization "
                     "administrator to obtain access.");

AccountNotProvisionedException::AccountNotProvisionedException(QString description)
    : std::runtime_error(
        QString(QStringLiteral("AccountNotProvisionedException: ") + description).toStdString())
    , _description(std::move(description))
{ }

QString AccountNotProvisionedException::toString() const
{
    return QStringLiteral("AccountNotProvisionedException: ") + _description;
}

UserCanceledSignInException::UserCanceledSignInException()
    : std::runtime_error("UserCanceledSignInException")
{ }
