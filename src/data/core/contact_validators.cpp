#include "data/core/contact_validators.h"

#include <QRegularExpression>

namespace contact_validators {

bool isDialablePhone(const std::optional<QString>& phone)
{
    if (!phone || phone->isEmpty())
        return false;
    QString digits = *phone;
    static const QRegularExpression separators(QStringLiteral("[\\s\\-().]"));
    digits.remove(separators);
    static const QRegularExpression dialable(
        QStringLiteral("^(?:\\+91\\d{10}|91\\d{10}|0\\d{10}|[6-9]\\d{9}|\\+\\d{10,15})$"));
    return dialable.match(digits).hasMatch();
}

bool isValidRecipientEmail(const QString& email)
{
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty())
        return false;
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return shape.match(trimmed).hasMatch();
}

} // namespace contact_validators
