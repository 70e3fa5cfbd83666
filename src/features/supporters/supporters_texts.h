#pragma once

#include "data/supporters/supporter_records.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The wording and small rules the supporter pages share, one copy each.
namespace supporters {

// The slug of a pasted support link or bare slug. Path segments are taken
// from the encoded path and decoded one by one; only [A-Za-z0-9_-]{1,128}
// counts, anything else is no slug.
std::optional<QString> extractSlug(const QString& text);

// Whether the supporter's name or e-mail, in lower case, contains `query`
// in lower case (not trimmed); an empty query matches everyone.
bool matchesSearch(const EnrichedSupporter& supporter, const QString& query);

// "3 days ago" (whole days, "1 days ago" too), "5 hours ago", else "Just
// now" (also for a time after `now`).
QString joinedAge(const QDateTime& since, const QDateTime& now);
// "Mar 5, 2024" of the instant in UTC.
QString joinedDate(const QDateTime& when);

// The first characters of the first two blank-separated parts, case kept;
// "?" when none.
QString initials(const QString& name);
// The name's first character in upper case; "?" for an empty name.
QString firstLetter(const QString& name);

// The edit page's starting level of a relation's category ("I"/"FULL" full,
// "II"/"REGULAR" regular, "SENSITIVE" sensitive, anything else regular).
SupportLevel levelForCategory(const QString& category);
// "Sensitive", "Regular", "Full (Office)".
QString editLevelLabel(SupportLevel level);

} // namespace supporters
