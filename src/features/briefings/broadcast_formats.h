#pragma once

#include "base/json.h"
#include "features/briefings/briefings_colours.h"
#include "ui/kit/kit_icons.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The readings and wordings the broadcast pages share.
namespace broadcast_formats {

using briefings_colours::green;
using briefings_colours::indigo;
using briefings_colours::orange;
using briefings_colours::red;
using briefings_colours::violet;

// A badge: the text as received with "_" read as blanks, a tone (none: the
// secondary text colour) and an icon.
struct Badge {
    QString text;
    std::optional<QColor> tone;
    KitIcon icon = KitIcon::none;
};
// The run status badge ("COMPLETED", "IN_PROGRESS", "FAILED", else neutral).
Badge runStatus(const QString& status);
// The post status badge ("SUCCESS", "EXECUTING", "FAILED", "PENDING_APPROVAL").
Badge postStatus(const QString& status);

// The status filter: "ALL", "IN_PROGRESS", "COMPLETED", "FAILED".
QStringList filterValues();
QString filterLabel(const QString& value);
KitIcon filterIcon(const QString& value);

// A member in its text form (a number as its digits), or `fallback`.
QString textOf(const Json& object, const char* key, const QString& fallback = {});
// The "name" of the object under `key`, else "Unknown User".
QString personName(const Json& object, const char* key);
qint64 countOf(const Json& object, const char* key);

// A run summary as its card shows it.
struct RunSummary {
    QString sagaId;
    QString title;
    QString starter;
    QString status;
    qint64 totalPosts = 0;
    qint64 completedPosts = 0;
    qint64 successfulPosts = 0;
    qint64 failedPosts = 0;
    qint64 pendingApprovalPosts = 0;
    QString createdAt;
    static RunSummary fromJson(const Json& run);
};

// The count chips of a run card, in order: posts always, the others when
// above 0.
struct CountChip {
    QString text;
    std::optional<QColor> tone;
    KitIcon icon = KitIcon::none;
};
QList<CountChip> countChips(const RunSummary& run);

// "Just now", "5m ago", "3h ago", "2d ago", else d/M/yyyy of the time as
// parsed; empty text stays empty, text that is no time is shown unchanged.
QString relativeTime(const QString& text, const QDateTime& now);
// d/M/yyyy HH:mm of the time as parsed; the same rules for empty and odd text.
QString runDate(const QString& text);

// A platform key's name and colour.
QString platformName(const QString& key);
QColor platformColour(const QString& key);

struct PostMedia {
    QString url;
    QString type;
};
// A post of a run as its card shows it.
struct RunPost {
    QString platform;
    QString action;
    QString user;
    QString status;
    QString text;
    QList<PostMedia> media; // the media objects; empty "media" falls back to "mediaUrl"
    QString mediaUrl;
    QString postUrl;
    QString error;
    static RunPost fromJson(const Json& post);
    // The pictures and blocks the card shows: "media", else "mediaUrl" as
    // one image.
    QList<PostMedia> shownMedia() const;
};
QList<RunPost> postsOf(const Json& run);

// The first character of `name` in upper case; empty for an empty name.
QString initialOf(const QString& name);

} // namespace broadcast_formats
