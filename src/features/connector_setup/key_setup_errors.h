#pragma once

#include <QString>

#include <QList>
#include <QStringList>

#include <exception>
#include <optional>
#include <utility>

// The sentence a setup page shows for a save that threw. Built from the
// reply's status and the server's message only (never from the request's
// address, body or headers, which can hold typed secrets); a failure with no
// reply gives the transport's own description. The first "Exception: " is
// removed.
QString keySetupFailureText(const std::exception& failure);

// `text` without its first "Exception: ".
QString withoutExceptionPrefix(const QString& text);

struct KeySetupOutcome;

// How a page turns a failed save into its sentence.
enum class KeySetupErrorStyle {
    // The server's code of an error reply, matched against the table.
    codeFromReply,
    // The table's codes searched, in order, inside the failure text.
    codeInText,
    // No table: the failure's text.
    noTable,
};

// One page's rows of the error-sentence table. The code is matched in this
// order (codeFromReply): the exact codes; "<provider>_unreachable",
// "_upstream_error" or "_unexpected_response"; the missing-credentials
// code; "<provider>_persist_failed"; anything else, or no code, gives the
// general sentence. codeInText looks for the exact codes inside the failure
// text and otherwise shows the failure's text. The cloud pages use
// `exactOnly` (exact codes, else the general sentence).
struct KeySetupErrorTable {
    KeySetupErrorStyle style = KeySetupErrorStyle::noTable;
    QString providerWord;
    QList<std::pair<QString, QString>> exact;
    // The reasons matched by prefix after the provider word.
    QStringList transportSuffixes { QStringLiteral("_unreachable"), QStringLiteral("_upstream_error"),
        QStringLiteral("_unexpected_response") };
    QString unreachable;
    QString missingCredentialsCode = QStringLiteral("missing_credentials");
    QString missingCredentials;
    QString persistFailed;
    QString general;
    bool exactOnly = false;

    QString sentence(const KeySetupOutcome& outcome) const;
    // The sentence of a code (codeFromReply); none gives the general one.
    QString sentenceForCode(const std::optional<QString>& code) const;
};
