#pragma once

#include <QString>

#include <stdexcept>

// The provider answered that the account has not been provisioned
// ("account_not_found"). Its text is
// "AccountNotProvisionedException: " + description.
class AccountNotProvisionedException : public std::runtime_error {
public:
    static const QString defaultDescription;

    explicit AccountNotProvisionedException(QString description);
    const QString& description() const { return _description; }
    QString toString() const;

private:
    QString _description;
};

// The user cancelled the provider's sign-in ("access_denied" from X).
class UserCanceledSignInException : public std::runtime_error {
public:
    UserCanceledSignInException();
};
