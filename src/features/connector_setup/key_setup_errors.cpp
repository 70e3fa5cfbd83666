#include "features/connector_setup/key_setup_errors.h"

#include "features/connector_setup/key_setup_submit.h"
#include "net/error_translator.h"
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
            return friendlyErrorMessage(*http);
        }
        if (http->isTimeout())
            return QStringLiteral("The request timed out");
        return friendlyErrorMessage(*http);
    }
    return withoutExceptionPrefix(QString::fromUtf8(failure.what()));
}

QString KeySetupErrorTable::sentenceForCode(const std::optional<QString>& code) const
{
    if (!code)
        return general;
    for (const auto& [exactCode, text] : exact)
        if (*code == exactCode)
            return text;
    if (exactOnly)
        return general;
    for (const QString& suffix : transportSuffixes)
        if (!providerWord.isEmpty() && code->startsWith(providerWord + suffix) && !unreachable.isEmpty())
            return unreachable;
    if (*code == missingCredentialsCode && !missingCredentials.isEmpty())
        return missingCredentials;
    if (!providerWord.isEmpty() && *code == providerWord + QLatin1String("_persist_failed")
        && !persistFailed.isEmpty())
        return persistFailed;
    return general;
}

QString KeySetupErrorTable::sentence(const KeySetupOutcome& outcome) const
{
    switch (style) {
    case KeySetupErrorStyle::codeFromReply:
        return sentenceForCode(outcome.code);
    case KeySetupErrorStyle::codeInText:
        for (const auto& [code, text] : exact)
            if (outcome.searchText.contains(code))
                return text;
        return outcome.failure;
    case KeySetupErrorStyle::noTable:
        break;
    }
    return outcome.failure;
}
