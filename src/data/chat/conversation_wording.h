#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// How a conversation's title and creation date are written wherever the
// conversation is named (the conversation page's header, the narrow home's
// conversation mode).
namespace conversation_wording {

// A title of more than 25 characters cut to 25 and "...".
QString truncateTitle(const QString& title);
// "Today at 9:05", "Yesterday at 14:30", "3 days ago", "5/3/2026", "Unknown".
QString formatDate(const std::optional<QDateTime>& date, const QDateTime& now);

} // namespace conversation_wording
