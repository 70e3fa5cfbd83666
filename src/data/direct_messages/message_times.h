#pragma once

#include <QDateTime>
#include <QString>

// The relative times the message lists show, each worked out against the
// given "now" (the caller's clock), so that a list reads the same for one
// drawing and tests can fix the time.
namespace message_times {

// Direct-message inbox: "Just now" (also for a future time), "5m ago",
// "3h ago", "2d ago", from 7 days on the two-digit day and the short English
// month of `time` as it is held ("05 Mar").
QString inboxAge(const QDateTime& time, const QDateTime& now);

// Mail rows: "now", "5m", "3h", "6d", from 7 days on whole weeks ("1w").
QString mailAge(const QDateTime& time, const QDateTime& now);

} // namespace message_times
