#pragma once

#include "data/planning/playbook.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The wording and grouping rules the playbook pages share.
namespace playbook_presentation {

inline const QString generalBucket = QStringLiteral("__playbook:general__");
// "growth", "restaurant", "retail", "poultry", "politics", then the general bucket.
const QStringList& bucketKeys();
// The entry's line of work when it is one of the bucket keys, else the general bucket.
QString bucketFor(const PlaybookNoteEntry& entry);
QString sectionTitle(const QString& key); // "Growth" ... "General"

// The row's second line: "3 chapters · First line", the summary alone, or empty.
QString summaryLine(const Note& note);
// The first non-blank line, trimmed, cut to 120 characters with "…".
QString firstLineSummary(const QString& text);
QString rowTitle(const Note& note); // "(untitled playbook)" for a blank title
// "Linked to a person or topic" when the name is blank; none without a subject.
std::optional<QString> subjectLabel(const PlaybookNoteEntry& entry);

// "3 Mar 2025", in the time zone the value carries.
QString formatDate(const QDateTime& date);
// The row's validity line: "Valid from A until B", "Valid from A", "Valid until B", or empty.
QString validityLine(const std::optional<QDateTime>& from, const std::optional<QDateTime>& until);
// The reader's chip: "Valid A – B", "Valid from A", "Valid until B", or empty.
QString validityLabel(const std::optional<QDateTime>& from, const std::optional<QDateTime>& until);
// Only temporary playbooks show their window.
QString rowValidity(const PlaybookNoteEntry& entry);
// The reader's meta chips: line of work, platforms, origin, validity.
QStringList metaChips(const PlaybookNoteEntry& entry);

// "real_estate" reads "Real Estate", "" reads "Other".
QString verticalLabel(const QString& key);

} // namespace playbook_presentation
