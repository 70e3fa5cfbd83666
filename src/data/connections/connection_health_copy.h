#pragma once

#include "data/connections/connection_records.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The words the user reads for connection health issues. Pure functions.

// Display words of a connector key: pieces split at "_" and "-", each
// capitalised ("META_ads" gives "Meta Ads"); "Connected account" for a key
// that is blank.
QString prettyConnectorName(const QString& key);

// Titles that occur at least twice, compared exactly.
QSet<QString> ambiguousConnectionTitles(const QStringList& titles);

// The sentence that tells what is wrong; it begins with `title`.
QString connectionProblemSentence(const ConnectionHealthIssue& issue, const QString& title);

// "45m", "2h", "1d": how long a source has been silent; none for absent, zero
// or negative minutes.
std::optional<QString> _silenceLabel(std::optional<qint64> minutes);

// The title of an issue: the catalogue's label for its product key (else
// provider), else prettyConnectorName() of that key.
QString connectionIssueTitle(const ConnectionHealthIssue& issue);
