#pragma once

#include "data/insights/competitor_service.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// How the competitor pages present a person, an account and an activity
// item: one copy of each rule for the page, its detail and the hub's section.
namespace competitor_presentation {

// The first letter of the first word and, with two words or more, of the
// last, upper-cased; "?" for a blank name.
QString initials(const QString& name);
// The handle without LinkedIn's "in/" or "company/" path; other handles as
// stored. (The hub's section shows handles raw.)
QString shownHandle(const QString& handle);
// "X", "LinkedIn", ... by the upper-cased key; other keys as given.
QString platformLabel(const QString& platform);
// The accent of a platform; `withNews` is the detail page's table, which
// has a grey for NEWS that the list's table lacks.
QColor platformAccent(const QString& platform, bool withNews = false);
// The provider icon key of a platform ("x", "linkedin", ...); empty when the
// kit has none.
QString platformIcon(const QString& platform);
// The public profile address of an account on a platform with a fixed
// host; nothing for the others (Facebook, news...). The handle is
// percent-encoded as one path segment; LinkedIn's "in/" or "company/" stay
// a segment of their own.
std::optional<QUrl> profileUrl(const QString& platform, const QString& handle);
// The account row's title: display name, else platform username, else handle.
QString accountTitle(const CompetitorAccount& account);
// The first present, non-empty label of the accounts.
std::optional<QString> firstLabel(const QList<CompetitorAccount>& accounts);
// "3 channels tracked"; with platforms: "3 channels tracked across 2 platforms".
QString channelsLine(int channels);
QString channelsAcrossLine(int channels, int platforms);

// Activity: the age of an item ("just now", "5m ago", "2w ago", "1mo ago").
QString relativeTime(const QDateTime& createdAt, const QDateTime& now);
QString sourceLabel(const QString& source); // "Tweet", "News mention", ...
QString filterLabel(const QString& option); // "All", "X", "YouTube", ...
// The window in days, rounded half away from zero.
qint64 windowDays(qint64 hours);
QString windowLine(qint64 hours); // "· last 30 days"
QString emptyActivityText(int total, qint64 hours);
// Whether a filter with this many options is a segmented control (at most
// four) rather than a select.
inline bool filterIsSegmented(int options)
{
    return options <= 4;
}

} // namespace competitor_presentation
