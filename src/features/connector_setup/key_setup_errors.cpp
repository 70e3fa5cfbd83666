#include "features/connector_setup/key_setup_errors.h"

#include "net/http_error.h"

QString withoutExceptionPrefix(const QString& text)
{
    static const QString prefix = QStringLiteral("Exception: ");
    QString out = text;
    const qsizetype at = out.indexOf(prefix);
    if (at >= 0)
        out.remove(at, prefix.size());
    return out;
}

QString keySetupFailureText(const std::exception& failure)
{
    if (const auto* http = dynamic_cast<const HttpError*>(&failure)) {
        if (const std::optional<int> status = http->status()) {
            const QString message = http->message();
            if (!message.isEmpty())
                return withoutExceptionPrefix(message);
            return QStringLiteral("The server answered HTTP %1").arg(*status);
        }
        if (http->isTimeout())
            return QStringLiteral("The request timed out");
        const QString detail = http->detail();
        return detail.isEmpty() ? QStringLiteral("The server could not be reached")
                                : withoutExceptionPrefix(detail);
    }
    return withoutExceptionPrefix(QString::fromUtf8(failure.what()));
}
